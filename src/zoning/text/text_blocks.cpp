#include "zoning/text/text_blocks.h"

#include "zoning/toolkit/contour.h"
#include "zoning/toolkit/skew_frame.h"

namespace dravix::zoning {

namespace {

class BlockBuilder {
public:
    BlockBuilder(TessaryAnalysis& analysis, const TextGroups& groups, std::span<const Box> groupingBoxes)
        : m_regions(analysis.m_regions),
          m_page(analysis.page()),
          m_frame(analysis.m_Skew),
          m_groupingBoxes(groupingBoxes),
          m_groupingIndex(m_page, groupingBoxes),
          m_regionIndex(m_page, boxesOf(m_regions)),
          m_groupOf(m_regions.size(), kNoGroup)
    {
        for (const size_t number : groups.living()) {
            for (const size_t member : groups[number].members)
                m_groupOf[member] = number;
        }
    }

    bool build(size_t number, const TextGroup& group)
    {
        m_number = number;
        m_members = group.members;
        // Earlier blocks may have taken some.
        std::erase_if(m_members, [&](size_t member) { return !isMember(member); });
        if (m_members.empty())
            return true;
        const size_t carrier = std::ranges::min(m_members);
        const Box window = unionOver([&](size_t member) { return m_regions[member].box(); });
        if (window.empty())
            return true;

        std::optional<TessaryRegion> outline = traceOutline(window, m_regions[carrier]);
        const Box rectangle = unionOver([&](size_t member) { return m_groupingBoxes[member]; });
        if (outline && meetsOutsider(rectangle))
            m_regions[carrier].takeShape(std::move(*outline));
        else if (!m_regions[carrier].setPolygon(clampedTo(m_frame.rectangleOf(Extents::of(rectangle)), m_page), m_page))
            return false;
        m_regionIndex.cover(carrier, m_regions[carrier].box());
        m_groupOf[carrier] = kNoGroup;
        return true;
    }

    void removeMembers()
    {
        std::vector<bool> grouped;
        grouped.reserve(m_groupOf.size());
        for (const size_t number : m_groupOf)
            grouped.push_back(number != kNoGroup);
        removeFlagged(m_regions, grouped);
    }

private:
    static constexpr size_t kNoGroup = std::numeric_limits<size_t>::max();

    bool isMember(size_t region) const { return m_groupOf[region] == m_number; }

    template <typename BoxOf>
    Box unionOver(BoxOf boxOf) const
    {
        Box box = boxOf(m_members.front());
        for (const size_t member : m_members)
            box = unionOf(box, boxOf(member));
        return box;
    }

    Mask filledMembers(const Box& window) const
    {
        Mask mask(window);
        for (const size_t member : m_members)
            TessaryPaintRegionRuns(mask, m_regions[member].m_runs, kForeground);
        TessaryFillEnclosedBackground(mask, kForeground);
        return mask;
    }

    // The largest piece of the filled members.
    std::optional<TessaryRegion> traceOutline(const Box& window, TessaryRegion& carrier)
    {
        Mask mask = filledMembers(window);
        std::vector<TessaryRegion> pieces = traceObjects(mask);
        if (pieces.size() == 1 && settleIntruders(pieces.front(), mask, carrier))
            pieces = takeObjects(mask, 1);
        if (pieces.empty())
            return std::nullopt;
        return std::move(*std::ranges::max_element(pieces, {}, &TessaryRegion::m_size_in_pixels));
    }

    // An outsider that reaches into the block is cut out of the mask, or joins the group if that would leave the block
    // in pieces. True when there was any.
    bool settleIntruders(const TessaryRegion& block, Mask& mask, TessaryRegion& carrier)
    {
        bool found = false;
        for (const size_t other : m_regionIndex.candidates(block.box())) {
            const TessaryRegion& outsider = m_regions[other];
            if (isMember(other) || !intrudes(outsider, block))
                continue;
            found = true;
            TessaryPaintRegionRuns(mask, outsider.m_runs, kEnclosed);
            if (traceObjects(mask, 2).size() < 2)
                continue;
            if (!mask.box().contains(outsider.box()))
                mask = filledMembers(unionOf(mask.box(), outsider.box()));
            TessaryPaintRegionRuns(mask, outsider.m_runs, kForeground);
            m_members.push_back(other);
            m_groupOf[other] = m_number;
            if (outsider.m_solid) {
                carrier.m_solid = true;
                carrier.m_stats = outsider.m_stats;
            }
        }
        return found;
    }

    // A frame around the block does not, nor does a bullet inside it.
    static bool intrudes(const TessaryRegion& outsider, const TessaryRegion& block)
    {
        const int32_t shared = sharedPixels(outsider, block);
        return shared > 0 && shared != block.m_size_in_pixels &&
               !(shared == outsider.m_size_in_pixels &&
                 TessaryPolygonInsidePolygon(outsider.m_vertices, block.m_vertices));
    }

    bool meetsOutsider(const Box& rectangle) const
    {
        return std::ranges::any_of(m_groupingIndex.candidates(rectangle), [&](size_t other) {
            return !isMember(other) && TessaryRectsOverlap(m_groupingBoxes[other], rectangle);
        });
    }

    std::vector<TessaryRegion>& m_regions;
    Box m_page;
    SkewFrame m_frame;
    std::span<const Box> m_groupingBoxes;
    BoxIndex m_groupingIndex;
    BoxIndex m_regionIndex;
    std::vector<size_t> m_groupOf;

    // The group being built.
    size_t m_number = kNoGroup;
    std::vector<size_t> m_members;
};

}  // namespace

TessaryStatus TessaryBuildTextBlocks(TessaryAnalysis& analysis, const TextGroups& groups, std::span<const Box> boxes)
{
    const std::vector<size_t> numbers = groups.living();
    if (numbers.empty())
        return TESSARY_OK;
    BlockBuilder builder(analysis, groups, boxes);
    for (const size_t number : numbers) {
        if (!builder.build(number, groups[number]))
            return TESSARY_ERR_MEMORY;
    }
    builder.removeMembers();
    return TESSARY_OK;
}

}  // namespace dravix::zoning
