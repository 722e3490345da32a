// Keeps the selection, the scale and the output size in step. Without a lock the output follows the other two; with
// one the output is held, and the scale and the selection give way.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pipeline/straightening.h"
#include "stages/geometry/selection/selection_map.h"

namespace dravix {
namespace {

constexpr double kMinScale = 0.1;
constexpr double kMaxScale = 24.0;
constexpr double kMinExtent = 30.0;  // bed units, of the selection and of the output
constexpr double kMinOutputPixels = 3.0;
constexpr int kMaxGrowthSteps = 100;  // of one bed unit each
constexpr double kMaxImageBytes = 3.3553408e13;
// One over 300 squared, as a bed unit is 1/300 inch.
constexpr double kSquareInchesPerSquareBedUnit = 1.1111111111111112e-5;
constexpr double kCentimetersPerInch = 2.54;
constexpr double kPointsPerInch = 72.0;
constexpr int32_t kMaxFixedPixels = 32767;  // the most that a real on the bus can hold

constexpr std::array kSelectionExtentKeys{kParamSelectionWidth, kParamSelectionHeight};
constexpr std::array kOutputExtentKeys{kParamOutputWidth, kParamOutputHeight};

double bytesPerPixel(int32_t imageType)
{
    switch (imageType) {
    case kImageBitmap:
    case kImageHalftone: return 0.125;
    case kImageColor: return 3.0;
    default: return 1.0;
    }
}

}  // namespace

// An unknown unit gives 0, which inchesToUnits turns into a zero length and unitsToInches catches
// before it divides.
double TselMap::unitsPerInch(int32_t units) const
{
    switch (units) {
    case kUnitsInches: return 1.0;
    case kUnitsCentimeters: return kCentimetersPerInch;
    case kUnitsPoints: return kPointsPerInch;
    case kUnitsPixels: return getParam(kParamFinalResolution);
    default: return 0.0;
    }
}

// Each call rewrites m_pixelOverflow: a length in another unit clears it, and so may the pixel
// check in growToMinimumExtent.
double TselMap::inchesToUnits(double inches, int32_t units)
{
    const double length = inches * unitsPerInch(units);
    m_pixelOverflow = units == kUnitsPixels && TessaryRound(length + 0.5) > kMaxFixedPixels;
    return units == kUnitsPixels ? roundHalfUp(length) : length;
}

double TselMap::unitsToInches(double length) const
{
    const double perInch = unitsPerInch(m_units);
    return perInch > 0 ? length / perInch : 0.0;
}

double TselMap::lengthInView(Axis viewAxis, double TselMapSide::*extent, int32_t units)
{
    const TselMapSide& side = m_sides[sideSeenAs(viewAxis)];
    return inchesToUnits(side.*extent * side.m_straighten / kBedUnitsPerInch, units);
}

// The inverse of lengthInView, with the length in m_units: 1.8 inches with a share of 0.9 go to
// the setter as 600 bed units.
void TselMap::setLengthInView(Axis viewAxis, void (TselMap::*setExtent)(Axis, double), double length)
{
    const Axis axis = sideSeenAs(viewAxis);
    (this->*setExtent)(axis, unitsToInches(length) * kBedUnitsPerInch / m_sides[axis].m_straighten);
}

void TselMap::updateSelectionExtent(Axis axis)
{
    TselMapSide& side = m_sides[axis];
    const int32_t extent = extentOf(m_selection, axis);
    // The test is on the output, not on the selection. After setOutputExtent has asked for 600
    // from a selection of 300, the scale is 2 and this side is left alone, while the other side
    // follows the new scale.
    if (extent * m_scale == side.m_outputExtent)
        return;
    side.m_selectionExtent = extent;
    fire(kSelectionExtentKeys[axis]);
    updateOutputExtent(axis);
    updateImageSize();
}

void TselMap::updateSelectionExtents()
{
    for (Axis axis : kAxes)
        updateSelectionExtent(axis);
}

void TselMap::updateOutputExtent(Axis axis)
{
    m_sides[axis].m_outputExtent = m_scale * m_sides[axis].m_selectionExtent;
    fire(kOutputExtentKeys[axis]);
}

void TselMap::updateImageSize()
{
    const double resolution = getParam(kParamFinalResolution);
    // Outputs of 600 by 900 bed units at 300 pixels per inch make 540000 pixels, so 1620000 bytes
    // in colour and 67500 as a bitmap.
    const double pixels = resolution * resolution * kSquareInchesPerSquareBedUnit * m_sides[kAxisY].m_outputExtent *
                          m_sides[kAxisX].m_outputExtent;
    const double bytes = std::min(pixels * bytesPerPixel(getParam(kParamImageType)), kMaxImageBytes);
    if (bytes == m_imageBytes)
        return;
    m_imageBytes = bytes;
    fire({kParamImageBytes, kParamImageSizePart2, kParamImageSizeChanged});
}

void TselMap::updateStraightening()
{
    const bool straightening = isStraighteningOn(*this);
    for (TselMapSide& side : m_sides) {
        const double reference = side.m_referenceExtent;
        // A reduction of 150 from a reference of 3000 leaves 0.95. Without straightening or a
        // reference the share is 1.0, since setLengthInView divides by it.
        side.m_straighten = straightening && reference != 0 ? (reference - side.m_extentReduction) / reference : 1.0;
    }
}

// Both no value and an empty rectangle select the whole preview, but only no value clears
// m_selectionGiven.
void TselMap::setSelection(std::optional<Trect> inPreview)
{
    const Trect old = m_selection;
    m_selectionGiven = inPreview.has_value();
    m_selectionPreview = inPreview && !inPreview->isEmpty() ? *inPreview : m_previewRect;
    // Must come before previewToBed, because it may change the preview scales used there.
    adoptAutoCrop();
    m_selection = previewToBed(m_selectionPreview);
    if (!inPreview && !m_sides[kAxisX].m_locked && !m_sides[kAxisY].m_locked)
        return;

    // An edge counts as dragged if it differs from the old selection; resizeSelectionToOutput
    // moves the start edge only where that one was dragged.
    DraggedEdges dragged{.any = m_selection != old,
                         .start = {m_selection.m_left != old.m_left, m_selection.m_top != old.m_top}};
    double scale = m_scale;
    if (!getParam(kParamPreviewValid)) {
        if (getParam(kParamMultiPhotoEnabled))
            dragged = {};
    } else if (const std::optional<Axis> axis = sideThatSetsScale(old)) {
        // A held output of 600 over a new extent of 200 asks for scale 3. An extent of 0 gives no
        // finite number, and setScale then keeps the old scale.
        scale = m_sides[*axis].m_outputExtent / extentOf(m_selection, *axis);
    }

    setScale(scale, dragged);
    for (Axis axis : kAxes) {
        if (!m_sides[axis].m_locked)
            updateSelectionExtent(axis);
    }
}

// From the first selection after an automatic crop, the preview shows the cropped area.
void TselMap::adoptAutoCrop()
{
    if (m_autoCropAdopted || m_autoCropRect.isEmpty() || !getParam(kParamAutoCropEnabled))
        return;
    setPreviewScales(m_autoCropRect, m_previewRect);
    // The flag makes this happen once until it is cleared. The stored rectangle is the area that
    // unzoom can go back to.
    m_autoCropAdopted = true;
    m_adoptedCropRect = m_autoCropRect;
}

// The locked side; with the whole size locked, the one that the caller changed more.
std::optional<Axis> TselMap::sideThatSetsScale(const Trect& oldSelection) const
{
    if (m_sizeLock) {
        // Only the sizes are compared, so a selection that merely moved is measured against the
        // output instead. Going from 300 by 200 to 360 by 220 changes X by 60 and Y by 20, so X
        // sets the scale; a tie goes to Y.
        const bool resized = atOrigin(m_selection) != atOrigin(oldSelection);
        const auto change = [&](Axis axis) {
            const int32_t before = resized ? extentOf(oldSelection, axis) : toCoordinate(m_sides[axis].m_outputExtent);
            return std::abs(extentOf(m_selection, axis) - before);
        };
        return change(kAxisX) > change(kAxisY) ? kAxisX : kAxisY;
    }
    for (Axis axis : kAxes) {
        if (m_sides[axis].m_locked)
            return axis;
    }
    return std::nullopt;
}

void TselMap::setSelectionExtent(Axis axis, double extent)
{
    TselMapSide& side = m_sides[axis];
    // A decrease of less than a bed unit would be lost in the rounding.
    if (const double decrease = side.m_selectionExtent - extent; decrease > 0 && decrease < 1.0)
        extent -= 0.5;
    Trect resized = m_selection;
    // The start edge stays and the far edge moves, to no less than 30 bed units.
    endEdge(resized, axis) = startEdge(resized, axis) + toCoordinate(std::max(kMinExtent, extent));

    // With a lock the selection is not stored here. The new scale makes resizeSelectionToOutput
    // arrive at the size: an output of 600 and an extent of 200 give scale 3, and 600 / 3 is 200
    // again.
    if (m_sizeLock || side.m_locked) {
        const double scale = side.m_outputExtent / extentOf(resized, axis);
        if (scale != m_scale)
            setScale(scale, {.any = resized != m_selection});
        return;
    }

    const Trect previewArea = previewToBed(m_previewRect);
    // A selection that runs past the far edge is first pushed back whole, so that it keeps its
    // size if there is room: 900 to 1100 in a preview that ends at 1000 becomes 800 to 1000. The
    // intersection then cuts only what sticks out at the near edge.
    shiftAlong(resized, axis, std::min(0, endEdge(previewArea, axis) - endEdge(resized, axis)));
    resized.intersect(previewArea);
    growToMinimumExtent(resized, axis);
    select(resized);
    side.m_selectionExtent = extentOf(resized, axis);
    fire(kParamSelectionBounds);
    updateOutputExtent(axis);
    updateImageSize();
}

// Grows toward the far edge of the preview, then toward the near one, until the output has a few pixels.
void TselMap::growToMinimumExtent(Trect& rect, Axis axis)
{
    const Trect previewArea = previewToBed(m_previewRect);
    // The step limit also ends the loop when neither edge has room left or the resolution is zero.
    for (int step = 0; step < kMaxGrowthSteps; ++step) {
        const double inches = extentOf(rect, axis) * m_sides[axis].m_straighten * m_scale / kBedUnitsPerInch;
        if (inchesToUnits(inches, kUnitsPixels) >= kMinOutputPixels)
            return;
        if (endEdge(rect, axis) < endEdge(previewArea, axis))
            ++endEdge(rect, axis);
        else if (startEdge(rect, axis) > startEdge(previewArea, axis))
            --startEdge(rect, axis);
    }
}

void TselMap::setOutputExtent(Axis axis, double extent)
{
    TselMapSide& side = m_sides[axis];
    // Stored before setScale, which reads it for a locked side and compares with it for an
    // unlocked one. If the scale is clamped, an unlocked output follows: 15 asked of a selection
    // of 300 becomes 30 at scale 0.1.
    side.m_outputExtent = std::max(0.0, std::min<double>(extent, kMaxCoordinate));
    setScale(side.m_outputExtent / side.m_selectionExtent, {});
    fire(kOutputExtentKeys[axis]);
    updateOutputExtent(across(axis));
    updateImageSize();
}

// Every change of scale passes through here. A scale that is not finite leaves the old one in
// force, but the limits and notices below still run.
void TselMap::setScale(double scale, const DraggedEdges& dragged)
{
    if (std::isfinite(scale))
        m_scale = std::clamp(scale, kMinScale, kMaxScale);

    SideFlags affected{};
    for (Axis axis : kAxes) {
        const double extent = m_sides[axis].m_selectionExtent;
        if (extent > 0 && m_scale * extent < kMinExtent) {
            // The second side is tested with the scale that the first has raised, so both reach
            // the minimum. From 0.1, an extent of 100 raises the scale to 0.3, and one of 50 then
            // raises it to 0.6.
            m_scale = kMinExtent / extent;
            affected[axis] = true;
        }
    }

    if (m_sizeLock || m_sides[kAxisX].m_locked || m_sides[kAxisY].m_locked) {
        resizeSelectionToOutput(dragged);
        keepSelectionInPreview(affected);
    } else {
        updateSelectionExtents();
        fire(kParamOutputWidth);
        updateImageSize();
    }

    for (Axis axis : kAxes) {
        if (affected[axis])
            fire(kSelectionExtentKeys[axis]);
    }
    if (affected[kAxisX] || affected[kAxisY])
        fire(kParamSelectionBounds);
    fire(kParamPercentScale);
}

// Gives the selection the size that yields the locked output at the present scale. The edges that the caller did not
// drag stay; where that takes a locked side off the bed, the scale rises until it fits.
void TselMap::resizeSelectionToOutput(const DraggedEdges& dragged)
{
    Trect rect = m_selection;
    const auto resize = [&](Axis axis, bool moveStart) {
        const int32_t extent = toCoordinate(m_sides[axis].m_outputExtent / m_scale);
        if (moveStart)
            startEdge(rect, axis) = endEdge(rect, axis) - extent;
        else
            endEdge(rect, axis) = startEdge(rect, axis) + extent;
    };
    if (dragged.any) {
        for (Axis axis : kAxes)
            resize(axis, dragged.start[axis]);
    }

    const Trect bed = bedRect();
    for (Axis axis : kAxes) {
        const TselMapSide& side = m_sides[axis];
        if (!side.m_locked)
            continue;
        const bool beforeStart = startEdge(rect, axis) < 0;
        const bool beyondEnd = endEdge(rect, axis) > endEdge(bed, axis);
        // The room runs from the edge that stays to the bed's border. With an output of 600 at
        // scale 0.5, a selection from 2000 would end at 3200; on a bed of 2550 the room is 550,
        // and the scale becomes 600 / 550.
        const int32_t room = beforeStart ? endEdge(rect, axis) : endEdge(bed, axis) - startEdge(rect, axis);
        if ((beforeStart || beyondEnd) && room > 0 && side.m_outputExtent > 0) {
            m_scale = side.m_outputExtent / room;
            resize(axis, beforeStart);
            // Both sides share one scale, so the other extent has to be worked out again.
            resize(across(axis), dragged.start[across(axis)]);
        }
        m_selection = rect;
    }
}

void TselMap::keepSelectionInPreview(SideFlags& resized)
{
    const Trect unmoved = bedToPreview(m_selection);
    m_selectionPreview = unmoved;
    for (Axis axis : kAxes)
        shiftAlong(m_selectionPreview, axis, std::min(0, endEdge(m_previewRect, axis) - endEdge(unmoved, axis)));
    m_selectionPreview.intersect(m_previewRect);
    // Converting back from whole pixels loses precision: at 4 bed units per pixel, no pixel maps
    // to an edge at 10. A selection that already fitted therefore keeps its bed coordinates.
    const Trect fitted = m_selectionPreview == unmoved ? m_selection : previewToBed(m_selectionPreview);

    for (Axis axis : kAxes) {
        double& extent = m_sides[axis].m_selectionExtent;
        if (extentOf(fitted, axis) != extent || extentOf(m_selection, axis) != extent) {
            select(fitted);
            extent = extentOf(fitted, axis);
            // Tells setScale to announce this extent.
            resized[axis] = true;
        }
    }
}

}  // namespace dravix
