/*
 * Copies a whole image into lines turned clockwise by 90, 180 or 270 degrees. Parameters and
 * events only move the wanted angle in m_settings; postInit() fixes it for the pass in m_passAngle
 * and sets the output size, and writeLines() then has turnQuarters() fill one strip after another.
 * The whole input must be there first, as a sideways turn draws its first output line from every
 * input line. probePixel() maps a single output position back to its source.
 */
#include "stages/geometry/rotate90.h"

#include <cstring>

#include "stages/geometry/band_stage.h"
#include "stages/geometry/probe.h"

namespace dravix {
namespace {

// Output columns written in one sweep over a band. A sideways turn takes each from another input line; this many
// lines stay in the processor's cache until the band has used them up.
constexpr ptrdiff_t kTileColumns = 32;

// The remainder of a negative number is negative or zero in C++, hence the added turn: -90 stays
// -90, becomes 270 and remains 270.
constexpr int32_t withinOneTurn(int64_t degrees) { return static_cast<int32_t>((degrees % 360 + 360) % 360); }

// How the output walks through the input, in pixels.
struct Walk {
    // Input pixel that lands at the left end of the output line, and the steps to the next output
    // column and line. They count whole pixels, and gather() multiplies by the channels.
    ptrdiff_t start;
    ptrdiff_t perColumn;
    ptrdiff_t perLine;
};

template <ptrdiff_t kChannels>
void gather(const uint16_t* image, Walk walk, ptrdiff_t width, ptrdiff_t tile, std::span<uint16_t> out)
{
    const ptrdiff_t lines = std::ssize(out) / (width * kChannels);
    for (ptrdiff_t left = 0; left < width; left += tile) {
        const ptrdiff_t right = std::min(width, left + tile);
        for (ptrdiff_t y = 0; y < lines; ++y) {
            const uint16_t* from = image + (walk.start + y * walk.perLine) * kChannels;
            uint16_t* to = out.data() + y * width * kChannels;
            for (ptrdiff_t x = left; x < right; ++x)
                std::memcpy(to + x * kChannels, from + x * walk.perColumn * kChannels, kChannels * sizeof(uint16_t));
        }
    }
}

}  // namespace

void turnQuarters(const TstripBuf& image, int degrees, int firstLine, std::span<uint16_t> out)
{
    const TimageFormat& format = image.format();
    const ptrdiff_t width = format.m_width;
    const ptrdiff_t height = format.m_height;
    // For an image 3 wide and 2 high, numbered 0 1 2 over 3 4 5, 90 degrees gives start 3, column
    // step -3 and line step 1: the output lines are 3 0, 4 1 and 5 2. Any angle but 90 and 180 is
    // taken as 270.
    Walk walk = degrees == 90    ? Walk{(height - 1) * width, -width, 1}
                : degrees == 180 ? Walk{height * width - 1, -1, -width}
                                 : Walk{width - 1, width, -1};
    walk.start += firstLine * walk.perLine;

    const ptrdiff_t outWidth = degrees == 180 ? width : height;
    // Half a turn reads each output line from a single input line, so one tile spans the full
    // width.
    const ptrdiff_t tile = degrees == 180 ? outWidth : kTileColumns;
    if (format.m_channels == 3)
        gather<3>(image.lineSamples(0).data(), walk, outWidth, tile, out);
    else
        gather<1>(image.lineSamples(0).data(), walk, outWidth, tile, out);
}

Trotate90::Trotate90(cParamRoot* root) : TwholeImageStage(root)
{
    // get() and set() know the first three keys; the others are events that changed() acts on.
    provide({kParamRotateValue, kParamRotateTo90, kParamRotateSpare, kParamRotateClockwise,
             kParamRotateCounterClockwise, kParamRotateSet0, kParamRotateSet90, kParamRotateSet180, kParamRotateSet270,
             kParamResetRotation, kParamRotateChanged});
    listen({kParamPreview, kParamResetMirror});
    listenToRecordEvents(*this);
    listenSync(
        {kParamBrelScanEnabled, kParamHwRotation, kParamADFEnabled, kParamHwRotationMode, kParamPhotoNegativeEnabled});
}

ParamValue Trotate90::get(ParamKey key)
{
    switch (key) {
    case kParamRotateValue: return m_settings.value;
    case kParamRotateTo90: return m_settings.angle;
    case kParamRotateSpare: return m_settings.spareAngle;
    default: return {};
    }
}

void Trotate90::set(ParamKey key, ParamValue value)
{
    switch (key) {
    case kParamRotateValue: m_settings.value = value.asInt(); break;
    case kParamRotateTo90: m_settings.angle = withinOneTurn(value.asInt()); break;
    // Stored unreduced, because takeSpareAngle() looks at what exceeds a whole quarter.
    case kParamRotateSpare: m_settings.spareAngle = value.asInt(); break;
    default: break;
    }
}

void Trotate90::changed(ParamKey key)
{
    switch (key) {
    case kParamRotateClockwise: turnBy(90); break;
    case kParamRotateCounterClockwise: turnBy(-90); break;
    case kParamRotateSet90: m_settings.angle = 90; break;
    case kParamRotateSet180: m_settings.angle = 180; break;
    case kParamRotateSet270: m_settings.angle = 270; break;
    // Going back to zero keeps the device's share in the angle: the adapter's if it is not zero,
    // otherwise the feeder's.
    case kParamRotateSet0:
    case kParamResetRotation:
    case kParamPreview: m_settings.angle = m_settings.brelOffset ? m_settings.brelOffset : m_settings.adfOffset; break;
    case kParamResetMirror: reverseForMirror(); break;
    case kParamRotateChanged: takeSpareAngle(); break;
    case kParamBrelScanEnabled:
    case kParamHwRotation:
    case kParamPhotoNegativeEnabled:
        updateOffset(m_settings.brelOffset, getParam(kParamBrelScanEnabled) ? getParam(kParamHwRotation) : 0);
        break;
    case kParamADFEnabled:
    case kParamHwRotationMode: {
        const bool turnsFedPages = getParam(kParamADFEnabled) && getParam(kParamAutoRotateScanFromAPF);
        updateOffset(m_settings.adfOffset, turnsFedPages ? getParam(kParamHwRotationMode) : 0);
        break;
    }
    default: handleRecordEvent(key);
    }
}

// The sum is made in 64 bits, so it cannot overflow before it is reduced.
void Trotate90::turnBy(int32_t degrees) { m_settings.angle = withinOneTurn(int64_t{m_settings.angle} + degrees); }

// The mirror comes before this stage. For it to flip what the caller sees, a quarter turn must change its sense.
void Trotate90::reverseForMirror()
{
    // At 90 degrees the earlier mirror would show as a top to bottom flip; at 270 it shows as left
    // to right.
    if (m_settings.angle == 90 || m_settings.angle == 270) {
        turnBy(180);
        fire(kParamRotateTo90);
    }
}

void Trotate90::takeSpareAngle()
{
    const int32_t wanted = m_settings.spareAngle;
    // Division drops the part beyond a quarter, towards zero: 135 gives 90, and -100 gives -90,
    // thus 270.
    m_settings.angle = withinOneTurn(wanted / 90 * 90);
    if (wanted == 0 || wanted % 90 != 0)
        fire(kParamSkewChanged);
}

// An offset goes in once and comes out once; another one that arrives in between is ignored.
void Trotate90::updateOffset(int32_t& included, int32_t wanted)
{
    // With the angle at 90, an offset of 180 makes it 270 and is noted in `included`. A later 0
    // takes out those same 180 and leaves 90.
    if (included == 0 || wanted == 0) {
        turnBy(-included);
        included = withinOneTurn(wanted);
        turnBy(included);
    }
    fire(kParamRotateTo90);
}

void Trotate90::handleRecordEvent(ParamKey key)
{
    // Handling the event can alter m_settings, so the old angle is kept to report real changes
    // only.
    const int32_t before = m_settings.angle;
    if (m_records.handle(*this, key, m_settings) && m_settings.angle != before)
        fire(kParamRotateTo90);
}

Status Trotate90::postInit()
{
    // Cleared first, so that after each early return probePixel() hands positions on unturned.
    m_passAngle = 0;
    if (isTooSmall(m_inFormat))
        return kProgrammerError;
    if (!m_inFormat.hasWorkingSamples())
        return kNoError;

    // Whatever the device has turned is no longer ours to turn.
    turnBy(-m_inFormat.m_rotation);
    const int32_t angle = m_settings.angle;
    if (angle == 0)
        m_outFormat.m_rotation = 0;
    // An angle such as 45, which set() accepts, is no error: the pass simply does not turn.
    if (angle == 0 || angle % 90 != 0)
        return kNoError;

    m_passAngle = angle;
    return angle == 180 ? beginTurning(m_inFormat.m_width, m_inFormat.m_height)
                        : beginTurning(m_inFormat.m_height, m_inFormat.m_width);
}

void Trotate90::writeLines(const TstripBuf& image, int firstLine, int count, const TstripBuf& strip)
{
    // Uses the angle fixed in postInit(), since the setting may change while the output size no
    // longer can.
    turnQuarters(image, m_passAngle, firstLine, strip.samples(0, count));
}

bool Trotate90::probePixel(TpixelSample& sample)
{
    const int32_t x = sample.x;
    const int32_t y = sample.y;
    if (m_passAngle == 0 || x < 0 || y < 0)
        return Transform::probePixel(sample);

    const Trect view = getParamRect(kParamDrawRect);
    const Tpoint opposite{view.width() - 1 - x, view.height() - 1 - y};
    // The inverse of the walk in turnQuarters(), with the size of the turned view: at 90 degrees
    // in a view 2 wide, position (0, 0) comes from (0, 1), the bottom left of the input.
    switch (m_settings.angle) {
    case 90: return probeUpstreamAt(*this, sample, {y, opposite.x});
    case 180: return probeUpstreamAt(*this, sample, opposite);
    case 270: return probeUpstreamAt(*this, sample, {opposite.y, x});
    default: return Transform::probePixel(sample);
    }
}

}  // namespace dravix
