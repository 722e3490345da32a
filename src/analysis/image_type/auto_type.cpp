/*
 * Decides whether the selected area should be scanned in colour, grey or bitmap, and sets the
 * image type accordingly. A request stays open over several passes until one has counted pixels
 * and can decide. Each pass clears the counts in postInit(), adds the selected part of every line
 * in onLinesAfter(), and judges them in postClose(). The judgement goes from hue to tone: first
 * whether the colour is only a cast or tinted paper, then how the tones are spread.
 */
#include "analysis/image_type/auto_type.h"

#include "stages/tone/selection_area.h"

namespace dravix {
namespace {

constexpr int kFewestHueSamples = 10;
constexpr int kFewestToneSamples = 100;
constexpr double kWholeImageTolerance = 0.05;  // of each edge

// All that follow are shares of the pixels counted.
constexpr double kNeutralDullAbove = 0.98;
constexpr double kCastDullFrom = 0.9;
constexpr double kCastYellowishAbove = 0.9;  // of those that have a hue

constexpr double kPaperWarmAbove = 0.75;
constexpr double kWholeImagePaperWarmAbove = 0.93;  // stricter, since the lid may be among them
constexpr double kPaperSaturatedBelow = 0.01;

constexpr double kNotableToneAbove = 0.1;
constexpr double kNotableColor = 0.08;
constexpr double kStrongColorAbove = 0.01;
constexpr double kPictureAllowance = 0.04;
constexpr double kDarkTonesAbove = 0.45;
constexpr double kMiddleTonesAbove = 0.5;
constexpr double kNotableWhiteAbove = 0.15;
constexpr double kPaperToneFrom = 0.8;  // so much of two neighbouring tones is the ground, not a picture

// The total must not be 0; the callers check their counts before they ask for a share.
double shareOf(int64_t count, int64_t total) { return static_cast<double>(count) / static_cast<double>(total); }

bool hasYellowCast(const HueCounts& hues)
{
    // Pixels without a hue are left out: of 1000 pixels with 600 hueless, 380 yellowish ones make
    // 95 percent, which is a cast.
    const int64_t hued = hues.total - hues.hueless;
    return hued > 0 && shareOf(hues.yellowish, hued) > kCastYellowishAbove;
}

ImageKind typeForTones(const ToneCounts& tones, bool isPicture)
{
    const auto share = [total = tones.total()](int64_t count) { return shareOf(count, total); };
    const double white = share(tones.white), black = share(tones.black);
    const double light = share(tones.light), midtone = share(tones.midtone);
    const double strongColor = share(tones.strongColor), weakColor = share(tones.weakColor);

    // A picture counts as colour with little strong colour if its tones are spread widely.
    // Otherwise more than 1 percent of strong colour is needed, whatever the content.
    const bool hasEveryTone = std::min({white, light, midtone}) > kNotableToneAbove;
    if ((isPicture && hasEveryTone && strongColor + weakColor > kNotableColor) || strongColor > kStrongColorAbove)
        return kImageColor;

    // The allowance tips close cases towards tones: midtone and black of 0.42 together pass the
    // limit of 0.45 for a picture, but not for other content.
    const double allowance = isPicture ? kPictureAllowance : 0;
    const bool carriesTones = allowance + midtone + black > kDarkTonesAbove || midtone + light > kMiddleTonesAbove;
    if (!carriesTones)
        return weakColor >= kNotableColor ? kImageColor : kImageBitmap;

    // With white 0.4, light 0.25, midtone 0.3 and black 0.05, white dominates and the result is
    // bitmap. With 0.2, 0.3, 0.35 and 0.15 no ground dominates, and the result is grey.
    const bool groundDominates =
        white >= std::max(light, midtone) || midtone + light >= kPaperToneFrom || light + white >= kPaperToneFrom;
    return !groundDominates && (midtone > kNotableToneAbove || white > kNotableWhiteAbove) ? kImageGrey : kImageBitmap;
}

}  // namespace

TautoType::TautoType(cParamRoot* root) : TransformSW(root)
{
    provide({kParamAutoTypeRequest, kParamAutoTypeResult});
    listen(kParamPreview);
}

ParamValue TautoType::get(ParamKey key) { return key == kParamAutoTypeResult ? m_contentHint : 0; }

void TautoType::set(ParamKey key, ParamValue value)
{
    if (key == kParamAutoTypeResult)
        m_contentHint = value.asInt();
}

void TautoType::changed(ParamKey key)
{
    if (key == kParamAutoTypeRequest)
        m_requested = true;
    else if (key == kParamPreview)
        m_contentHint = kContentPicture;  // something else may lie on the glass now
}

Status TautoType::postInit()
{
    // Cleared before the test of the preview, so that without a valid one the selection is empty
    // and isCounting() stays false.
    m_linesDone = 0;
    m_census = {};
    m_selection = {};
    if (!getParamBool(kParamPreviewValid))
        return kNoError;

    const Trect drawRect = getParamRect(kParamDrawRect);
    // The selection and the image are turned alike, so that decideType() compares them in the same
    // orientation.
    const auto inScannerOrientation = [&](Trect rect) {
        rect.rotate90In(drawRect, getParam(kParamRotateTo90), getParamBool(kParamMirrorState));
        return rect;
    };
    m_selection = inScannerOrientation(getParamRect(kParamSelectionRect));
    m_imageRect = inScannerOrientation(drawRect);
    m_cacheValid = getParamBool(kParamCacheValid);
    return kNoError;
}

bool TautoType::isCounting() const
{
    return m_requested && !m_selection.isEmpty() && m_inFormat.hasWorkingColor() && getParamBool(kParamPreviewValid) &&
           !getParamBool(kParamBrelScanEnabled);
}

Status TautoType::onLinesAfter(int& lines, TstripBuf& strip)
{
    if (isCounting()) {
        const Trect area = includingFarEdges(m_selection);
        for (int y = 0; y < lines; ++y) {
            const ColumnRange columns = columnsInside(area, m_linesDone + y, m_inFormat.m_width);
            m_census.add(columns.of(strip.lineSamples(y), m_inFormat.m_channels));
        }
    }
    // Advances even when nothing is counted, because the rows of the selection are found from it.
    m_linesDone += lines;
    return kNoError;
}

// With the automatic crop on, the selection is known only once the cache holds the image.
bool TautoType::canDecide() const
{
    return m_requested && m_census.hues.total > 0 && getParamBool(kParamPreviewValid) &&
           (m_cacheValid || !getParamBool(kParamAutoCropEnabled));
}

Status TautoType::postClose()
{
    if (!canDecide())
        return kNoError;

    // Withdrawn before the decision, because decideType() may renew the request while it waits for
    // a selection. Afterwards this would undo that.
    m_requested = false;
    const Decision decision = decideColorType();
    // First, since those who hear of the new type may close the chain again.
    m_census = {};
    m_selection = {};
    // No decision leaves the type as it is, and an unchanged type is not set again.
    if (decision && *decision != getParam(kParamImageType))
        setParam(kParamImageType, *decision);
    return kNoError;
}

TautoType::Decision TautoType::decideColorType()
{
    const HueCounts& hues = m_census.hues;
    // Too few pixels give no decision, and the request is used up all the same.
    if (hues.total < kFewestHueSamples)
        return {};

    const double dull = shareOf(hues.dull, hues.total);
    if (dull > kNeutralDullAbove)
        return decideType();
    // A cast is considered only when 90 to 98 percent of the pixels are dull. More counts as
    // neutral above, and less means that real colour may be present.
    if (dull < kCastDullFrom || !hasYellowCast(hues))
        return decideTintedPaper();

    // Yellowing is no reason to scan in colour.
    m_census.tones.strongColor = m_census.tones.weakColor = 0;
    // With both colour counts at 0, only grey or bitmap can come out.
    return decideType();
}

TautoType::Decision TautoType::decideTintedPaper()
{
    const HueCounts& hues = m_census.hues;
    const double warmLimit = m_selection == getParamRect(kParamDrawRect) ? kWholeImagePaperWarmAbove : kPaperWarmAbove;
    if (shareOf(hues.warmLight, hues.total) > warmLimit && shareOf(hues.saturated, hues.total) < kPaperSaturatedBelow)
        return kImageBitmap;
    return decideType();
}

TautoType::Decision TautoType::decideType()
{
    // The whole bed says little about the object on it: wait for a selection.
    if (!getParamBool(kParamAutoCropEnabled) &&
        m_selection.nearlyEquals(m_imageRect, kWholeImageTolerance, kWholeImageTolerance)) {
        m_requested = true;
        return {};
    }
    // Also keeps typeForTones() from dividing by a total of 0.
    if (m_census.tones.total() < kFewestToneSamples)
        return {};
    // Text is scanned as bitmap whatever its tones, but only after the checks for a selection and
    // for enough pixels.
    if (m_contentHint == kContentText)
        return kImageBitmap;
    return typeForTones(m_census.tones, m_contentHint == kContentPicture);
}

}  // namespace dravix
