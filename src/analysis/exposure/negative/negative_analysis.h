// The exposure and colour of negatives. Its tone maps are print curves, which make the positive: the midtone shifts
// them along the negative's density, the hue shifts each channel apart, and highlight and shadow bend their two ends.
#pragma once

#include "analysis/exposure/auto_analysis.h"
#include "analysis/exposure/negative/color_balance.h"
#include "analysis/exposure/negative/exposure_solver.h"
#include "analysis/exposure/negative/rgb_max_list.h"

namespace dravix {

class TautoColorNegative final : public TautoAnalysis {
public:
    // Added to the shift of the curves: the first for all channels, then one each for red, green and blue.
    static constexpr size_t kDensityOffsets = 4;

    // `densityStep` is the negative's density from one point of a print curve to the next; 0 for the usual one.
    TautoColorNegative(cParamRoot* root, double densityStep);

    double densityOffset(size_t index) const { return m_offsets[index]; }
    void setDensityOffset(size_t index, double density);

    void clearStatistics() override;
    void addPixel(const TrgbMaxList::Pixel& pixel);
    // For a pixel that is not to be counted, but may be bare film.
    void offerAsFilmBase(const TrgbMaxList::Pixel& pixel) { m_brightest.offer(pixel); }

private:
    using DensityOffsets = std::array<double, kDensityOffsets>;

    void handleRecordEvent(ParamKey key) override { m_records.handle(*this, key, m_offsets); }
    void drawToneMaps() override;
    void drawColorMaps(double density, double highlight, double shadow);
    void drawMonochromeMaps(double density, double highlight, double shadow);

    void solve(AnalysisRequest request) override;
    void solveColor();
    void solveMonochrome();
    Measurement measureColor();
    Measurement measureMonochrome(double density);
    Balance balanceColor(const Balance& start, double reach, int rounds);
    double colorCastError(const Balance& balance);
    void setBalance(const Balance& balance);
    void setExposure(double density);

    DensityOffsets m_offsets{};
    TrgbMaxList m_brightest;
    PerChannel<TphotoTonemap> m_colorCurves;
    TphotoTonemap m_monochromeCurve;
    PhotoTable<DensityOffsets> m_records;
};

}  // namespace dravix
