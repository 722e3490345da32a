// Working regions on their way to becoming one block of text. Their boxes are "grouping boxes": taken along the page's
// skew, so that lines of text are level in them.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "zoning/analysis.h"
#include "zoning/toolkit/box_index.h"

namespace dravix::zoning {

// One for each working region.
std::vector<Box> groupingBoxes(const TessaryAnalysis& analysis);

// In an oriented box the lines of text are horizontal. Orienting it again turns it back.
constexpr Box oriented(const Box& box, bool horizontal) { return horizontal ? box : box.transposed(); }

template <typename Item, typename Predicate>
std::vector<size_t> positionsWhere(const std::vector<Item>& items, Predicate holds)
{
    std::vector<size_t> positions;
    for (size_t i = 0; i < items.size(); ++i) {
        if (std::invoke(holds, items[i]))
            positions.push_back(i);
    }
    return positions;
}

struct TextGroup {
    Box box;
    std::vector<size_t> members;  // positions in m_regions
    int32_t rowHeight = 0;
    int32_t columnWidth = 0;

    int32_t lineSize(bool horizontal) const { return horizontal ? rowHeight : columnWidth; }
    bool hasLinesLike(const TextGroup& other, bool horizontal) const;
};

// Groups that absorb one another. A group keeps its number for good; one that was absorbed is left without members.
class TextGroups {
public:
    // A group for each of those regions, numbered in their order.
    TextGroups(const TessaryAnalysis& analysis, std::span<const Box> boxes, std::span<const size_t> regions);

    TextGroup& operator[](size_t number) { return m_groups[number]; }
    const TextGroup& operator[](size_t number) const { return m_groups[number]; }

    bool isAlive(size_t number) const { return !m_groups[number].members.empty(); }

    // Both list living groups in ascending order.
    std::vector<size_t> living() const;
    std::vector<size_t> touching(const Box& window) const;

    // The line sizes become the means of both groups', weighted by the areas of their boxes.
    void absorb(size_t into, size_t from);

private:
    std::vector<TextGroup> m_groups;
    BoxIndex m_index;
};

}  // namespace dravix::zoning
