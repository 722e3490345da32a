/*
 * Connects the print analysis to the photo stage and lets every adjustment be read, set and
 * announced under two keys. Reads and writes are translated to the general key before they reach
 * the base class, and announcements go out under both. Changes of settings mostly end up in
 * m_pending, the requests for a new exposure or colour analysis.
 */
#include "analysis/exposure/positive/print_stage.h"

namespace dravix {
namespace {

// Each adjustment of a print goes by a second key as well.
struct KeyPair {
    ParamKey general, print;
};
constexpr KeyPair kAdjustmentKeys[] = {{kParamHighlight, kParamPrintHighlight},
                                       {kParamShadow, kParamPrintShadow},
                                       {kParamMidtoneGamma, kParamPrintMidtone}};

// A key without a print twin comes back unchanged, so get() and set() can pass everything through
// here.
ParamKey generalKeyOf(ParamKey key)
{
    const KeyPair* pair = std::ranges::find(kAdjustmentKeys, key, &KeyPair::print);
    return pair == std::end(kAdjustmentKeys) ? key : pair->general;
}

}  // namespace

TphotPrt::TphotPrt(cParamRoot* root) : Tphoto(root, kMidtoneHue), m_analysis(root)
{
    for (const KeyPair& pair : kAdjustmentKeys)
        provide(pair.print);
    registerKeys();
    listen(kParamAutoExposureEnabled);
    listenSync(kParamAutoFadedColorEnabled);
}

ParamValue TphotPrt::get(ParamKey key) { return Tphoto::get(generalKeyOf(key)); }

void TphotPrt::set(ParamKey key, ParamValue value) { Tphoto::set(generalKeyOf(key), value); }

// Accepts only general keys that stand in the table, because the result of the search is used
// without a check for its end.
void TphotPrt::publishAdjustments(Keys keys)
{
    for (ParamKey key : keys)
        fire(std::ranges::find(kAdjustmentKeys, key, &KeyPair::general)->print);
    fire(keys);
}

void TphotPrt::changed(ParamKey key)
{
    switch (key) {
    case kParamAutoFadedColorEnabled: return followFadedColor();
    case kParamSelectionBounds:
        if (getParamBool(kParamAutoFadedColorEnabled))
            followFadedColor();
        return;
    // Switching automatic exposure off withdraws a pending request, but switching it on does not
    // create one.
    case kParamAutoExposureEnabled: m_pending.exposure &= getParamBool(key); return;
    // The reverse of the exposure: a true value adds a request, and a false one leaves an earlier
    // request standing.
    case kParamAutoColorPending: m_pending.color |= getParamBool(key); return;
    case kParamResetHues: m_analysis.resetHues(); return fire({kParamMidtoneHueX, kParamMidtoneHueY});
    default: Tphoto::changed(key);
    }

    // The analysis, told next, fires the keys of the adjustments that it recalls.
    if (Record record{m_inverted}; m_records.handle(*this, key, record)) {
        m_inverted = record.inverted;
        fire(kParamCrudeExposure);
    }
}

// Replaces both requests at once, also when faded colour has just been switched off. Without a
// valid preview the earlier requests stay.
void TphotPrt::followFadedColor()
{
    if (getParamBool(kParamPreviewValid))
        m_pending = {.exposure = getParamBool(kParamAutoExposureEnabled),
                     .color = getParamBool(kParamAutoColorEnabled) || getParamBool(kParamAutoFadedColorEnabled)};
}

Status TphotPrt::preInit()
{
    m_analysis.setScanType(getParam(kParamAutoCropScanType));
    return Tphoto::preInit();
}

Status TphotPrt::postInit()
{
    // Told before the base class goes on, since findWhitePoint() picks its paper limits by whether
    // the image is monochrome.
    m_analysis.setMonochrome(m_inFormat.m_channels == 1);
    return Tphoto::postInit();
}

}  // namespace dravix
