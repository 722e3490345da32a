// Most photos on a bed are standard prints: 5 x 3.5 inches, 6 x 4 inches or 15 x 10 cm, lying either way. The finder
// favours rectangles of those sizes.
#pragma once

#include <optional>

#include "zoning/analysis.h"

namespace dravix::zoning {

struct Inches {
    double width = 0;
    double height = 0;
};

// A length along an axis without resolution is 0.
Inches inchesOf(const TessaryAnalysis& analysis, double width, double height);

inline Inches inchesOf(const TessaryAnalysis& analysis, const Box& box)
{
    return inchesOf(analysis, box.width(), box.height());
}

// The bonus for a size within 2.5% of a print's: up to 5, and falling to 0 at that limit. Nothing for other sizes.
std::optional<double> TessaryMatchPrintSize(Inches size);

// A relaxed side may be off by 5%.
bool TessaryIsPrintSizeTolerant(Inches size, bool relaxWidth, bool relaxHeight);

inline bool TessaryIsPrintSize(Inches size) { return TessaryIsPrintSizeTolerant(size, false, false); }

// Also accepts a size that is up to 4% off when it has the print's proportions.
bool TessaryIsNearPrintSize(Inches size);

}  // namespace dravix::zoning
