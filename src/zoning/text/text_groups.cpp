#include "zoning/text/text_groups.h"

#include "zoning/toolkit/skew_frame.h"

namespace dravix::zoning {

namespace {

constexpr double kLevelRadians = 1e-6;
constexpr double kSimilarSizeTolerance = 0.4;

}  // namespace

std::vector<Box> groupingBoxes(const TessaryAnalysis& analysis)
{
    if (std::abs(analysis.m_Skew) < kLevelRadians)
        return boxesOf(analysis.m_regions);
    const SkewFrame frame(analysis.m_Skew);
    std::vector<Box> boxes;
    boxes.reserve(analysis.m_regions.size());
    for (const TessaryRegion& region : analysis.m_regions)
        boxes.push_back(frame.extentsOf(region.m_vertices).rounded());
    return boxes;
}

bool TextGroup::hasLinesLike(const TextGroup& other, bool horizontal) const
{
    const auto [smaller, larger] = std::minmax({lineSize(horizontal), other.lineSize(horizontal)});
    return larger < 1 || 1 - static_cast<double>(smaller) / larger <= kSimilarSizeTolerance;
}

TextGroups::TextGroups(const TessaryAnalysis& analysis, std::span<const Box> boxes, std::span<const size_t> regions)
    : m_index(analysis.page())
{
    for (const size_t i : regions) {
        m_index.cover(m_groups.size(), boxes[i]);
        m_groups.push_back({boxes[i], {i}, analysis.m_regions[i].m_row_height, analysis.m_regions[i].m_column_width});
    }
}

std::vector<size_t> TextGroups::living() const
{
    return positionsWhere(m_groups, [](const TextGroup& group) { return !group.members.empty(); });
}

std::vector<size_t> TextGroups::touching(const Box& window) const
{
    std::vector<size_t> numbers = m_index.candidates(window);
    std::erase_if(numbers,
                  [&](size_t number) { return !isAlive(number) || !TessaryBoxesTouch(m_groups[number].box, window); });
    return numbers;
}

void TextGroups::absorb(size_t into, size_t from)
{
    TextGroup& group = m_groups[into];
    TextGroup& other = m_groups[from];
    const auto area = static_cast<double>(group.box.area());
    const auto otherArea = static_cast<double>(other.box.area());
    if (area + otherArea > 0) {
        for (const auto size : {&TextGroup::rowHeight, &TextGroup::columnWidth})
            group.*size = TessaryRound((group.*size * area + other.*size * otherArea) / (area + otherArea));
    }
    group.box = unionOf(group.box, other.box);
    group.members.insert(group.members.end(), other.members.begin(), other.members.end());
    other.members.clear();
    m_index.cover(into, group.box);
}

}  // namespace dravix::zoning
