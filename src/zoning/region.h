// The records of what was found on a page: working regions, which the steps of an analysis reshape and score, and the
// final regions that its callers read. Both are plain values.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "zoning/toolkit/histogram.h"
#include "zoning/toolkit/mask.h"

namespace dravix::zoning {

enum TessaryRegionType : int32_t { TESSARY_JUNK, TESSARY_TEXT, TESSARY_PHOTO, TESSARY_DRAWING, TESSARY_TABLE };

enum class Structure : int32_t {
    kRegular,     // rows like those of text
    kRuleColumn,  // rebuilt from a group of rules
    kIrregular,   // large or uneven lines
    kRefined,     // holds white areas whose content became regions of its own
};

// How much a region looks like each type.
struct Scores {
    double junk = 0;
    double text = 0;
    double photo = 0;
    double drawing = 0;
    double table = 0;

    bool operator==(const Scores&) const = default;
};

struct TessaryRegion {
    // Nothing when the polygon's outline crosses no row of the page.
    static std::optional<TessaryRegion> fromPolygon(Polygon polygon, const Box& page);

    // Gives the region that polygon with its runs, size and box; where fromPolygon fails, false and no change.
    [[nodiscard]] bool setPolygon(Polygon polygon, const Box& page);

    // Takes over the other's polygon, runs, size and box.
    void takeShape(TessaryRegion&& other);

    Box box() const { return {m_xmin, m_xmax, m_ymin, m_ymax}; }
    void setBox(const Box& box);

    bool isTextLike() const { return !m_solid && m_structure == Structure::kRegular; }

    // Makes the scores sum to 1; they become equal when none says anything.
    void normalizeStats();

    // The share of the ends of the region's rows and columns that have a pixel of that code on or next to them. Ends at
    // the edge of the mask, which must cover the page, do not count.
    double contourContactRatio(const Mask& mask, uint8_t code) const;

    int32_t m_xmin = 0;
    int32_t m_xmax = 0;
    int32_t m_ymin = 0;
    int32_t m_ymax = 0;
    Polygon m_vertices;
    RunTable m_runs;
    int32_t m_size_in_pixels = 0;

    bool m_solid = false;  // a dense block: a photo or a drawing
    Structure m_structure = Structure::kRegular;
    int32_t m_n_rows = 0;
    int32_t m_row_height = 0;
    int32_t m_n_columns = 0;
    int32_t m_column_width = 0;
    Scores m_stats;
};

struct TessaryFullRegion : TessaryRegion {
    TessaryFullRegion() = default;
    explicit TessaryFullRegion(TessaryRegion region) : TessaryRegion(std::move(region)) {}

    // Takes the type with the highest score, the earlier one of equals; keeps its type when no score is above 0.
    void chooseType();

    bool m_hidden = false;  // junk, or swallowed by another region
    bool m_has_colour = false;
    TessaryRegionType m_type = TESSARY_TEXT;
    double m_confidence = 0;
    double m_skew = 0;  // radians
};

// The number of pixels that both regions cover.
inline int32_t sharedPixels(const TessaryRegion& a, const TessaryRegion& b)
{
    return TessaryRectsOverlap(a.box(), b.box()) ? TessaryRegionsOverlap(a.m_runs, b.m_runs) : 0;
}

template <std::derived_from<TessaryRegion> Region>
std::vector<Box> boxesOf(const std::vector<Region>& regions)
{
    std::vector<Box> boxes(regions.size());
    std::ranges::transform(regions, boxes.begin(), &TessaryRegion::box);
    return boxes;
}

// Keeps the order of the others.
void removeSmallerThan(std::vector<TessaryRegion>& regions, int32_t pixels);

// Removes the items whose positions are flagged, keeping the order of the others.
template <typename Item>
void removeFlagged(std::vector<Item>& items, const std::vector<bool>& flags)
{
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (flags[i])
            continue;
        if (kept != i)
            items[kept] = std::move(items[i]);
        ++kept;
    }
    items.resize(kept);
}

}  // namespace dravix::zoning
