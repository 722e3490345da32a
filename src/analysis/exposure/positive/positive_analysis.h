// What the analyses of prints and slides share: tone maps made of a clipping ramp and two gammas, the searches for a
// neutral hue and a middle-grey midtone, and the restoration of faded colour.
#pragma once

#include "analysis/exposure/auto_analysis.h"
#include "analysis/exposure/positive/tone_points.h"

namespace dravix {

// How far a hue of length 1 moves the channels' points: in the highlights, the midtones and the shadows.
using HueScales = std::array<double, kHueRanges.size()>;

class TautoColorPositive : public TautoAnalysis {
public:
    // Sets how far the shadow adjustment reaches: furthest for documents, which have a scan type other than 0.
    void setScanType(int scanType);

protected:
    static constexpr int kPhotoShadowScale = 30;

    // How strongly the settings act.
    struct Scales {
        HueScales hue = {0.5, 0.5, 0.03};
        int shadow = kPhotoShadowScale;
    };

    // The settings as levels.
    struct Points {
        CurveEnd white;
        CurveEnd black;
        PerChannel<int> channelWhite;
        PerChannel<int> channelMid;
        PerChannel<int> channelBlack;
    };

    // A walk from midtone 0, first up and then down, for as long as the image comes nearer to middle grey.
    struct MidtoneWalk {
        int step;
        int upper = kMaxAdjustment;
        int lower = -kMaxAdjustment;
        bool crossesPlateaus = false;  // goes on where a step neither helps nor harms
        bool withGamma = false;        // the channel maps leave the midtone out, so the trials add it
    };

    // Unbounded, a gamma would blow up the noise in the shadows.
    static constexpr double kMaxToeSlope = 4.0;

    TautoColorPositive(cParamRoot* root, double highlightHueScale);

    virtual void analyzeExposureAndColor(AnalysisRequest request) = 0;
    virtual void analyzeFadedColor() = 0;
    // From m_points.
    virtual void drawChannelMaps();

    void drawToneMaps() override { tryPresentSettings(); }
    // Brings the channel maps, and no others, in line with the settings.
    void tryPresentSettings();

    // Steps of drawing a map.
    static void drawClip(Ttonemap& map, int black, int white);
    void applyChannelGammas();
    void applyOutputRange(Ttonemap& map) const;
    void applyMidtoneGamma(Ttonemap& map);

    // Steps of an analysis.
    PerChannel<int> lowPercentiles(double percent) const;
    PerChannel<int> highPercentiles(double percent) const;
    Hue searchMidtoneHue();
    int searchMidtone(const MidtoneWalk& walk);
    void restoreFadedColor(const HueScales& hueScales, const MidtoneWalk& walk);
    // Rounds a hue to the one that its whole-numbered points stand for.
    Hue roundedToPoints(HueRange range, Hue hue) const;

    Scales m_scales;
    Points m_points;     // of the maps as they stand
    Ttonemap m_scratch;  // for a curve on its way into a map

private:
    void solve(AnalysisRequest request) final;
    void handleRecordEvent(ParamKey key) final { m_records.handle(*this, key, m_scales); }
    Points presentPoints() const;
    double midtoneError(int midtone, bool withGamma);

    Ttonemap m_midtoneGamma;
    int m_midtoneOfGamma = 0;
    PhotoTable<Scales> m_records;
};

}  // namespace dravix
