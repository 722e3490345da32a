// The final regions while they compete for the objects on the bed. The passes ask again and again how much two of them
// overlap, so the answers are kept until a shape changes.
#pragma once

#include <ranges>

#include "zoning/analysis.h"
#include "zoning/toolkit/skew_frame.h"

namespace dravix::zoning {

// Positions in the list, ascending.
using Members = std::vector<size_t>;

// Too little to divide by.
inline constexpr double kNegligibleConfidence = 1e-6;

// The least and the greatest; there must be a region.
Range confidencesOf(std::ranges::input_range auto&& regions)
{
    const auto [least, greatest] =
        std::ranges::minmax(regions | std::views::transform(&TessaryFullRegion::m_confidence));
    return {least, greatest};
}

class Candidates {
public:
    // Works on m_full_regions, which must not be changed otherwise meanwhile. Sorts them into groups of equal skew.
    explicit Candidates(TessaryAnalysis& analysis);

    const TessaryAnalysis& analysis() const { return m_analysis; }
    size_t size() const { return m_entries.size(); }
    const TessaryFullRegion& operator[](size_t i) const { return m_analysis.m_full_regions[i]; }

    auto positions() const { return std::views::iota(size_t{0}, size()); }
    auto regionsOf(const Members& members) const
    {
        return members | std::views::transform([this](size_t i) -> const TessaryFullRegion& { return (*this)[i]; });
    }

    double confidence(size_t i) const { return (*this)[i].m_confidence; }
    int32_t pixels(size_t i) const { return (*this)[i].m_size_in_pixels; }
    int32_t skewGroup(size_t i) const { return m_entries[i].skewGroup; }

    // The pixels that two different candidates both cover.
    int32_t shared(size_t i, size_t j);

    // How far the members reach in that frame.
    Extents extentsOf(const Members& members, const SkewFrame& frame) const;

    void setConfidence(size_t i, double confidence) { m_analysis.m_full_regions[i].m_confidence = confidence; }
    void reshape(size_t i, Polygon polygon, double confidence);

    // The later ones move up.
    void remove(size_t i);

private:
    struct Entry {
        size_t id;  // its position at the start
        int32_t skewGroup;
    };

    int32_t& cachedShare(size_t i, size_t j);

    TessaryAnalysis& m_analysis;
    std::vector<Entry> m_entries;
    std::vector<int32_t> m_shares;  // a triangle over the ids
};

}  // namespace dravix::zoning
