// The base of the stages that tone prints, slides and negatives.
//
// A photo stage answers the highlight, shadow, midtone and hue keys from its analysis, and runs the lines through that
// analysis's tone maps. While automatic exposure or colour is pending it also feeds the analysis the middle of the
// selection, untoned, and has it analyse once a whole image has come through.
#pragma once

#include "analysis/exposure/auto_analysis.h"
#include "stages/tone/lut.h"
#include "stages/tone/selection_area.h"

namespace dravix {

class Tphoto : public Tlut {
public:
    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

    void setFadedColor(bool on) { analysis().setFadedColor(on); }

protected:
    // The hue keys stand for the hue of this range.
    Tphoto(cParamRoot* root, HueRange shownHue);

    // For the subclass's constructor, once its analysis exists.
    void registerKeys();

    virtual TautoAnalysis& analysis() = 0;
    // The table for grey lines; null leaves them alone.
    virtual const Ttonemap* grayMap() { return nullptr; }
    // Tells the listeners that these adjustments have changed.
    virtual void publishAdjustments(Keys keys) { fire(keys); }
    // Feeds the analysis from a band of 16-bit lines.
    virtual void accumulate(int lines, const TstripBuf& strip);
    // Tones a band, ahead of the tables.
    virtual void prepareLines(int /*lines*/, TstripBuf& /*strip*/) {}

    Status preInit() override;
    Status postInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;
    Status postClose() override;

    // Lines that come straight from the scanner are not analysed: that waits for the pass over the cached preview.
    bool isScanningPreview() const { return getParam(kParamRunState) == kRunPreview; }
    // The columns of this line of the band that lie in the area, its edges included.
    ColumnRange columnsOf(const Trect& area, int line) const;

    AnalysisRequest m_pending;
    bool m_inverted = false;  // a later stage inverts the image, so the user's highlights are our shadows
    Trect m_analysisRect;     // in pixels of the input
    Trect m_innerRect;

private:
    Trect selectedArea() const;
    void placeRectangles();
    void finishAnalysis();

    HueRange m_shownHue;
    bool m_rectFixed = false;  // the selection is already in pixels of the input
    PhotoTable<AnalysisRequest> m_records;
};

}  // namespace dravix
