/*
 * Converts rectangles and points between the caller's view, the preview and the bed. Input from
 * the caller is bounded, turned back and then unmirrored to give preview pixels, which
 * previewToBed takes on to bed units; bedToPreview and rectToView lead the other way. The
 * conversions rely on the preview rectangle, rotation and mirror flag, and on a scale and offset
 * for each side. The scales must be set before alignPreview derives the offsets from them.
 */
#include "stages/geometry/selection/selection_state.h"

namespace dravix {
namespace {

// Where `rect` lies once an image of the given size has been turned clockwise.
Trect turnedClockwise(const Trect& rect, int32_t degrees, int32_t width, int32_t height)
{
    // The order is top, left, bottom, right, and the size is that before the turn. In an image 200
    // high, {10, 20, 30, 40} turned by 90 becomes {20, 170, 40, 190}.
    const auto [top, left, bottom, right] = rect;
    switch (degrees) {
    case 90: return {left, height - bottom, right, height - top};
    case 180: return {height - bottom, width - right, height - top, width - left};
    case 270: return {width - right, top, width - left, bottom};
    default: return rect;
    }
}

Trect turnedBack(const Trect& inView, const TselMapState& state)
{
    const Trect& preview = state.m_previewRect;
    // Completes the full circle, so the size passed must be that of the turned view, with the
    // sides swapped when it is sideways.
    return turnedClockwise(inView, 360 - state.m_rotation, extentOf(preview, state.sideSeenAs(kAxisX)),
                           extentOf(preview, state.sideSeenAs(kAxisY)));
}

}  // namespace

Trect TselMapState::previewToBed(Trect rect) const
{
    for (Axis axis : kAxes) {
        // The offset is in preview pixels, so it goes before scaling: with offset 20 and scale 2,
        // pixel 70 is bed unit 100.
        shiftAlong(rect, axis, -m_sides[axis].m_previewOffset);
        scaleAlong(rect, axis, m_sides[axis].m_previewScale);
    }
    return rect;
}

Trect TselMapState::bedToPreview(Trect rect) const
{
    for (Axis axis : kAxes) {
        const TselMapSide& side = m_sides[axis];
        for (int32_t* edge : {&startEdge(rect, axis), &endEdge(rect, axis)})
            *edge = toCoordinate(*edge / side.m_previewScale) + side.m_previewOffset;
    }
    return rect;
}

Trect TselMapState::rectToScanner(const Trect& inView) const
{
    Trect rect = turnedBack(bounded(inView), *this);
    if (m_mirror)
        rect.mirrorIn(m_previewRect);
    return rect;
}

Trect TselMapState::rectToView(Trect rect) const
{
    if (m_mirror)
        rect.mirrorIn(m_previewRect);
    return turnedClockwise(rect, m_rotation, m_previewRect.width(), m_previewRect.height());
}

Tpoint TselMapState::pointToScanner(Tpoint inView) const
{
    const Trect spot = turnedBack(bounded({inView.y, inView.x, inView.y, inView.x}), *this);
    return {m_mirror ? m_previewRect.width() - spot.m_left : spot.m_left, spot.m_top};
}

void TselMapState::setPreviewScale(Axis axis, int32_t bedExtent, int32_t previewExtent)
{
    if (bedExtent > 0 && previewExtent > 0)
        m_sides[axis].m_previewScale = static_cast<double>(bedExtent) / previewExtent;
}

void TselMapState::setPreviewScales(const Trect& onBed, const Trect& inPreview)
{
    for (Axis axis : kAxes)
        setPreviewScale(axis, extentOf(onBed, axis), extentOf(inPreview, axis));
}

void TselMapState::alignPreview(const Trect& onBed, const Trect& inPreview)
{
    for (Axis axis : kAxes) {
        TselMapSide& side = m_sides[axis];
        // With scale 2, an area from bed unit 600 shown at pixel 0 gets the offset -300.
        side.m_previewOffset = startEdge(inPreview, axis) - toCoordinate(startEdge(onBed, axis) / side.m_previewScale);
    }
}

}  // namespace dravix
