/*
 * Recognises the light frame in two stages and answers with a window at a fixed place. First the
 * edges of the boxes are compared with the known outlines, then the brightness along three thin
 * lines is measured in the image. The box that matched only serves as evidence; its own position
 * does not enter the result.
 */
#include "analysis/page/finders/fixed_frame.h"

#include <cmath>

namespace dravix {
namespace {

constexpr size_t kMostBoxes = 19;
constexpr int kLeastMatchingEdges = 3;
constexpr int kBarLevel = 233;
constexpr int kBarToleranceLevels = 20;

// In inches. The frame has several outlines, and the finder may have taken any of them.
constexpr double kEdgeTolerance = 0.2;
constexpr double kLeftEdges[] = {1.12, 1.32, 1.66};
constexpr double kRightEdges[] = {6.96, 7.28, 7.46};
constexpr double kTopEdges[] = {2.53, 2.79};
constexpr double kBottomEdges[] = {6.8};

constexpr double kLeftBar = 1.35;
constexpr double kRightBar = 7.2;
constexpr double kTopBar = 2.68;
constexpr double kBarsEnd = 5.85;

constexpr double kWindowTop = 2.8;
constexpr double kWindowLeft = 1.67;
constexpr double kWindowBottom = 6.8;
constexpr double kWindowRight = 6.9;

// Each edge is matched on its own, so edges of different outlines may be combined, and one of the
// four may be missing. At 75 dpi a left edge at 90 is 1.2 inches, within 0.2 of 1.12, and counts.
bool hasFrameEdges(const Trect& box, double dpi)
{
    const auto matches = [dpi](int edge, std::span<const double> targets) -> int {
        return std::ranges::any_of(targets, [&](double at) { return std::abs(edge / dpi - at) <= kEdgeTolerance; });
    };
    return matches(box.m_left, kLeftEdges) + matches(box.m_right, kRightEdges) + matches(box.m_top, kTopEdges) +
               matches(box.m_bottom, kBottomEdges) >=
           kLeastMatchingEdges;
}

bool showsBar(const WorkingImage& image, Trect line)
{
    line.intersect({0, 0, image.height, image.width});
    // An empty line would make the division below one by zero.
    if (line.isEmpty())
        return false;
    int sum = 0;
    for (int y = line.m_top; y < line.m_bottom; ++y) {
        for (int x = line.m_left; x < line.m_right; ++x)
            sum += image.brightnessAt(x, y);
    }
    // The mean decides, not single pixels: from 213 to 253 it passes.
    return std::abs(sum / (line.width() * line.height()) - kBarLevel) <= kBarToleranceLevels;
}

bool showsBars(const WorkingImage& image)
{
    const int left = image.pixelsIn(kLeftBar);
    const int right = image.pixelsIn(kRightBar);
    const int top = image.pixelsIn(kTopBar);
    const int end = image.pixelsIn(kBarsEnd);
    return showsBar(image, {top, left, end, left + 1}) && showsBar(image, {top, left, top + 1, right}) &&
           showsBar(image, {top, right, end, right + 1});
}

}  // namespace

std::optional<Trect> checkFixedFrames(const WorkingImage& image, std::span<const Trect> boxes)
{
    const auto isFrame = [&](const Trect& box) { return hasFrameEdges(box, image.resolution); };
    // The cheap tests come first, and the pixels are read only if a box fits. An empty list of
    // boxes ends here too.
    if (boxes.size() > kMostBoxes || std::ranges::none_of(boxes, isFrame) || !showsBars(image))
        return std::nullopt;
    return Trect{image.rowAt(kWindowTop), image.columnAt(kWindowLeft), image.rowAt(kWindowBottom),
                 image.columnAt(kWindowRight)};
}

}  // namespace dravix
