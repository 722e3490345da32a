#include "zoning/structure/profile.h"

#include "zoning/toolkit/skew_frame.h"

namespace dravix::zoning {

RegionWindow::RegionWindow(const TessaryAnalysis& analysis, const TessaryRegion& region)
    : m_window(cutOut(analysis.m_binary, region.m_runs, region.box(), kForeground, kEnclosed))
{
    TessaryFillEnclosedBackground(m_window, kEnclosed);

    const Box box = region.box();
    const SkewFrame frame(analysis.m_Skew);
    const Extents extents = frame.extentsOf(region.m_vertices);
    m_rows = {extents.rounded().height(), std::vector<int32_t>(box.width())};
    for (int32_t x = 0; x < box.width(); ++x)
        m_rows.starts[x] = truncateTo((box.xmin + x + 0.5) * frame.slope() + extents.v.min - box.ymin + 0.5);
    m_columns = {extents.rounded().width(), std::vector<int32_t>(box.height())};
    for (int32_t y = 0; y < box.height(); ++y)
        m_columns.starts[y] = truncateTo(extents.u.min - box.xmin + 0.5 - (box.ymin + y + 0.5) * frame.slope());
}

template <typename Visit>
void RegionWindow::forEachPixel(Direction direction, Visit visit) const
{
    const int32_t width = m_window.width();
    const int32_t height = m_window.height();
    const int32_t count = lines(direction).count;
    for (int32_t y = 0; y < height; ++y) {
        const size_t rowOffset = static_cast<size_t>(y) * width;
        if (direction == Direction::kColumns) {
            const int32_t start = m_columns.starts[y];
            for (int32_t x = std::max(start, 0); x < std::min(start + count, width); ++x)
                visit(x - start, rowOffset + x);
            continue;
        }
        for (int32_t x = 0; x < width; ++x) {
            if (const int32_t line = y - m_rows.starts[x]; line >= 0 && line < count)
                visit(line, rowOffset + x);
        }
    }
}

Profile RegionWindow::profile(Direction direction) const
{
    Profile profile(lines(direction).count);
    forEachPixel(direction, [&, codes = m_window.pixels()](int32_t line, size_t offset) {
        const uint8_t code = codes[offset];
        profile[line].count += code != kBackground;
        profile[line].ink += code == kForeground;
    });
    for (ProfileLine& line : profile)
        line.ratio = line.count > 0 ? static_cast<double>(line.ink) / line.count : 0;
    return profile;
}

void RegionWindow::eraseInk(Direction direction, const std::vector<bool>& lines)
{
    forEachPixel(direction, [&, codes = m_window.pixels()](int32_t line, size_t offset) {
        if (codes[offset] == kForeground && lines[line])
            codes[offset] = kEnclosed;
    });
}

}  // namespace dravix::zoning
