// The size, scale and orientation of the final image.
#include "com/session.h"

namespace dravix {
namespace {

// The value of kParamSelectionAspectLock that keeps the selection's shape.
constexpr int32_t kAspectLocked = 2;

constexpr int32_t kQuarterTurnDegrees = 90;
constexpr int32_t kQuarterTurnsPerTurn = 4;
constexpr double kMegabytesPerGigabyte = 1000.0;

}  // namespace

// The selection map holds no sizes in pixels; they are inches times the resolution.
HRESULT CVortan::getLength(ParamKey key, double* length)
{
    return answer(kGuarded, length, [&] {
        if (getParam(kParamOutputUnits) != kUnitsPixels)
            return getParamDouble(key);

        const ScopedValue muted(m_muteNotifications);
        double pixels = 0;
        withKeySetTo(*this, kParamOutputUnits, kUnitsInches,
                     [&] { pixels = getParamDouble(key) * getParam(kParamFinalResolution); });
        return pixels;
    });
}

HRESULT CVortan::putLength(ParamKey key, double length)
{
    return call(kGuarded, [&] {
        if (getParam(kParamOutputUnits) != kUnitsPixels)
            return setParamDouble(key, length);

        withKeySetTo(*this, kParamOutputUnits, kUnitsInches,
                     [&] { setParamDouble(key, length / getParam(kParamFinalResolution)); });
    });
}

STDMETHODIMP CVortan::get_OutputWidth(double* value) { return getLength(kParamOutputWidth, value); }
STDMETHODIMP CVortan::put_OutputWidth(double value) { return putLength(kParamOutputWidth, value); }
STDMETHODIMP CVortan::get_OutputHeight(double* value) { return getLength(kParamOutputHeight, value); }
STDMETHODIMP CVortan::put_OutputHeight(double value) { return putLength(kParamOutputHeight, value); }
STDMETHODIMP CVortan::get_SelectionWidth(double* value) { return getLength(kParamSelectionWidth, value); }
STDMETHODIMP CVortan::put_SelectionWidth(double value) { return putLength(kParamSelectionWidth, value); }
STDMETHODIMP CVortan::get_SelectionHeight(double* value) { return getLength(kParamSelectionHeight, value); }
STDMETHODIMP CVortan::put_SelectionHeight(double value) { return putLength(kParamSelectionHeight, value); }

STDMETHODIMP CVortan::get_SelectionAspectLock(LONG* value)
{
    return answer(kGuarded, value, [&] { return getParam(kParamSelectionAspectLock) == kAspectLocked; });
}

STDMETHODIMP CVortan::put_SelectionAspectLock(LONG value)
{
    return putKey(kGuarded, kParamSelectionAspectLock, value > 0 ? kAspectLocked : 0);
}

STDMETHODIMP CVortan::put_PercentScale(double value)
{
    return call(kGuarded, [&] {
        setParamDouble(kParamPercentScale, value);
        m_scaleByCaller = true;
    });
}

STDMETHODIMP CVortan::put_PercentScaleDefault(double value)
{
    return call(kGuarded, [&] {
        m_scaleByCaller = m_scaleDefaultByCaller = true;
        setParamDouble(kParamPercentScaleDefault, value);
        m_percentScaleDefault = getParamDouble(kParamPercentScaleDefault);
        setParamDouble(kParamPercentScale, m_percentScaleDefault);
    });
}

// Fixed point cannot span the sizes in one unit: gigabytes serve large images, megabytes the small ones.
STDMETHODIMP CVortan::get_ImageSize(double* value)
{
    return answer(kGuarded, value, [&] {
        const double coarse = getParamDouble(kParamImageBytes) * kMegabytesPerGigabyte;
        const double megabytes = coarse < 1.0 ? getParamDouble(kParamImageSizePart2) : coarse;
        return std::min(megabytes, getParamDouble(kParamImageSizePart3) * kMegabytesPerGigabyte);
    });
}

STDMETHODIMP CVortan::put_FinalResolution(LONG value)
{
    return callOrDefer(kDeferFinalResolution, value, [&] { setParam(kParamFinalResolution, value); });
}

STDMETHODIMP CVortan::put_Mirror(LONG value)
{
    return callOrDefer(kDeferMirror, value, [&] {
        setParam(kParamMirror, value);
        // Inside a synchronous run the model finishes the preview here, and that run ends with the put; otherwise the
        // put returns at once and the timer brings the preview up to date, as after a turn.
        fire(kParamRunUntilIdle);
        m_synchronousRun = false;
    });
}

STDMETHODIMP CVortan::RotateClockwise()
{
    return callOrDefer(kDeferRotateClockwise, 0, [&] { fire(kParamRotateClockwise); });
}

STDMETHODIMP CVortan::RotateCounterClockwise()
{
    return callOrDefer(kDeferRotateCounterClockwise, 0, [&] { fire(kParamRotateCounterClockwise); });
}

STDMETHODIMP CVortan::get_RotateTo90(LONG* value)
{
    return answer(kGuarded, value, [&] { return getParam(kParamRotateTo90) / kQuarterTurnDegrees; });
}

// A negative number of turns means none.
STDMETHODIMP CVortan::put_RotateTo90(LONG value)
{
    return call(kGuarded, [&] {
        const int turns = value % kQuarterTurnsPerTurn;
        if (turns != getParam(kParamRotateTo90) / kQuarterTurnDegrees)
            fire(keyAfter(kParamRotateSet0, std::max(turns, 0)));
    });
}

}  // namespace dravix
