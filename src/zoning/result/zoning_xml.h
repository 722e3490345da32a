// Describes the final regions in an XML file beside the host program: every tag and every value on a line of its own,
// with CR LF and a decimal point whatever the platform and its locale.
#pragma once

#include <string_view>

#include "zoning/analysis.h"

namespace dravix::zoning {

inline constexpr std::string_view kZoningXmlName = "TessaryZoningAnalysisXMLOutput.xml";

// Replaces the file. TESSARY_ERR_MEMORY when it cannot be created or written.
TessaryStatus TessaryWriteZoningXml(const TessaryAnalysis& analysis);

}  // namespace dravix::zoning
