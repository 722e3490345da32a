/*
 * Writes the page's size, resolution and final regions as an XML document. TessaryWriteZoningXml()
 * creates the file and hands it to an XmlWriter, through which writePage() and writeRegion() emit
 * nested elements. Every overload of element() ends in line(), which gathers text in memory and
 * passes it to the file in blocks. A failed write is remembered and shows in the result of
 * close(), so close() has to be the last call.
 */
#include "zoning/result/zoning_xml.h"

#include <charconv>
#include <string>

#include "platform/file.h"
#include "platform/paths.h"

namespace dravix::zoning {

namespace {

constexpr size_t kFlushBytes = 64 * 1024;
constexpr int kScoreDecimals = 4;

// Indexed by a region's m_type, which must lie within 0 to 4. The order has to follow its values:
// 0 gives JUNK, 4 gives TABLE.
constexpr std::array<std::string_view, 5> kTypeNames{"JUNK", "TEXT", "PHOTO", "DRAWING", "TABLE"};

// The format knows more types than the engine finds; those have no score.
struct Category {
    std::string_view flagTag;
    std::string_view scoreTag;
    // Null for a type without a score, whose flag is then written as 0 and whose statistic as
    // 0.0000.
    double Scores::*score;
};

constexpr std::array<Category, 11> kCategories{{{"junkflag", "junkstat", &Scores::junk},
                                                {"textflag", "textstat", &Scores::text},
                                                {"photoflag", "photostat", &Scores::photo},
                                                {"drawingflag", "drawingstat", &Scores::drawing},
                                                {"handwritingflag", "handwritingstat", nullptr},
                                                {"cartoonflag", "cartoonstat", nullptr},
                                                {"tableflag", "tablestat", &Scores::table},
                                                {"graphflag", "graphstat", nullptr},
                                                {"businessgraphicflag", "businessgraphicstat", nullptr},
                                                {"backgroundflag", "backgroundstat", nullptr},
                                                {"equationflag", "equationstat", nullptr}}};

class XmlWriter {
public:
    explicit XmlWriter(platform::File file) : m_file(std::move(file)) {}

    template <typename... Parts>
    void line(const Parts&... parts)
    {
        (m_text.append(parts), ...);
        m_text.append("\r\n");
        // Tested after a complete line, so a block ends with a line and can exceed the limit a
        // little.
        if (m_text.size() >= kFlushBytes)
            flush();
    }

    template <std::invocable Content>
    void element(std::string_view tag, Content writeContent)
    {
        line("<", tag, ">");
        writeContent();
        line("</", tag, ">");
    }

    void element(std::string_view tag, std::string_view value)
    {
        // Gives the value its own line between the tags. It is written as it stands, so it must
        // already be valid XML text.
        element(tag, [&] { line(value); });
    }

    void element(std::string_view tag, std::integral auto value) { element(tag, std::to_string(value)); }

    void element(std::string_view tag, double score)
    {
        // Unlike printf, to_chars ignores the locale; a score of 0.5 becomes 0.5000. It adds no
        // terminating zero, hence the length taken from written.ptr.
        std::array<char, 32> digits{};
        const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), score,
                                           std::chars_format::fixed, kScoreDecimals);
        element(tag, std::string_view(digits.data(), written.ptr));
    }

    // False when anything could not be stored.
    bool close()
    {
        // The rest of the text is still in memory and has to go out first. m_file.close() stands
        // before m_intact so that the file is closed even after a failed write.
        flush();
        return m_file.close() && m_intact;
    }

private:
    void flush()
    {
        // Once a write has failed, m_intact stays false and later blocks are dropped without
        // another attempt.
        m_intact =
            m_intact && m_file.writeAt(m_written, {reinterpret_cast<const uint8_t*>(m_text.data()), m_text.size()});
        m_written += m_text.size();
        m_text.clear();
    }

    platform::File m_file;
    std::string m_text;
    uint64_t m_written = 0;
    bool m_intact = true;
};

std::string coordinatesOf(const Polygon& polygon, int32_t Point::*axis)
{
    std::string text;
    // The last number is followed by a space too: x values 3 and 9 give "3 9 ". A polygon without
    // vertices gives an empty line.
    for (const Point& vertex : polygon)
        text.append(std::to_string(vertex.*axis)).push_back(' ');
    return text;
}

void writeRegion(XmlWriter& xml, const TessaryFullRegion& region)
{
    xml.element("zoning_region_type", kTypeNames[region.m_type]);
    xml.element("bbox", [&] {
        xml.element("zoning_region_bounding_rectangle_xmin", region.m_xmin);
        xml.element("zoning_region_bounding_rectangle_xmax", region.m_xmax);
        xml.element("zoning_region_bounding_rectangle_ymin", region.m_ymin);
        xml.element("zoning_region_bounding_rectangle_ymax", region.m_ymax);
    });
    xml.element("n_vertices", region.m_vertices.size());
    xml.element("xvertices", coordinatesOf(region.m_vertices, &Point::x));
    xml.element("yvertices", coordinatesOf(region.m_vertices, &Point::y));
    xml.element("zoning_region_size_in_pixels", region.m_size_in_pixels);
    xml.element("zoning_region_type_statistics", [&] {
        for (const Category& category : kCategories)
            xml.element(category.scoreTag, category.score ? region.m_stats.*category.score : 0.0);
    });
}

void writePage(XmlWriter& xml, const TessaryAnalysis& analysis)
{
    xml.element("name", "Tessary Zoning Analysis");
    xml.element("version", "1.0");
    xml.element("width_in_pixels", analysis.m_width);
    xml.element("height_in_pixels", analysis.m_height);
    xml.element("xresolution", analysis.m_xresolution);
    xml.element("yresolution", analysis.m_yresolution);
    xml.element("nregions", analysis.m_full_regions.size());
    xml.element("flagset", [&] {
        // A flag says whether the engine scores the type at all, not whether the page has such a
        // region.
        for (const Category& category : kCategories)
            xml.element(category.flagTag, category.score ? 1 : 0);
    });
    for (const TessaryFullRegion& region : analysis.m_full_regions)
        xml.element("zoning_region", [&] { writeRegion(xml, region); });
}

}  // namespace

TessaryStatus TessaryWriteZoningXml(const TessaryAnalysis& analysis)
{
    platform::File file(platform::joinPath(platform::hostFolder(), kZoningXmlName), platform::File::Mode::kCreate);
    if (!file)
        return TESSARY_ERR_MEMORY;
    // The writer owns the file from here on, so the test for a failed creation has to come before
    // the move.
    XmlWriter xml(std::move(file));
    xml.line(R"(<?xml version="1.0"?>)");
    xml.line(R"(<?xml-stylesheet type="text/xsl" href="zoninganalysis.xsl"?>)");
    xml.line(R"(<!DOCTYPE ZoningAnalysis SYSTEM "zoninganalysis.dtd">)");
    xml.element("ZoningAnalysis", [&] { writePage(xml, analysis); });
    return xml.close() ? TESSARY_OK : TESSARY_ERR_MEMORY;
}

}  // namespace dravix::zoning
