// The base of the exposure-and-colour analyses of prints, slides and negatives.
//
// An analysis holds the settings that the user sees (three adjustments and three hues), turns them into one tone map
// for each channel, and can find them by itself from the histograms of a pass. It is not a stage: a photo stage owns
// it, feeds it and borrows its maps. It keeps its settings photo by photo.
#pragma once

#include <optional>
#include <span>

#include "analysis/exposure/histogram.h"
#include "analysis/exposure/hue.h"
#include "bus/photo_table.h"

namespace dravix {

inline constexpr int kMaxAdjustment = 100;

// Each from -100 to 100. 0 changes nothing, and more is lighter.
struct Adjustments {
    int highlight = 0;
    int shadow = 0;
    int midtone = 0;
};

// What an analysis is to find. The rest stays as the user left it.
struct AnalysisRequest {
    bool exposure = false;
    bool color = false;

    bool any() const { return exposure || color; }
};

// The sum of the squared distances of three values from a centre.
double squaredDistance(const PerChannel<double>& values, double centre);
double meanOf(const PerChannel<double>& values);

class TautoAnalysis : public cCollaborator {
public:
    explicit TautoAnalysis(cParamRoot* root);

    void changed(ParamKey key) override;

    // The setters leave the maps as they are until buildToneMaps(). An adjustment is cut to 16 bits and then held
    // within its range; a hue is held within the unit circle.
    const Adjustments& adjustments() const { return m_state.adjustments; }
    void setHighlightAdjust(int32_t value) { setAdjustment(m_state.adjustments.highlight, value); }
    void setShadowAdjust(int32_t value) { setAdjustment(m_state.adjustments.shadow, value); }
    void setMidtoneAdjust(int32_t value) { setAdjustment(m_state.adjustments.midtone, value); }
    Hue getHue(HueRange range) const { return m_state.hues[range]; }
    void setHue(Hue hue, HueRange range);
    bool isFadedColor() const { return m_state.fadedColor; }
    void setFadedColor(bool on) { m_changed |= std::exchange(m_state.fadedColor, on) != on; }
    void setMonochrome(bool on) { m_changed |= std::exchange(m_state.monochrome, on) != on; }

    // These go back to what the last analysis found, or to the defaults if there was none or faded colour is being
    // restored. They rebuild the maps, and so does resetHues().
    void restoreAdjustments();
    void restoreHues();
    void resetHues();

    virtual void clearStatistics();
    // Pixels of one or three channels; a grey sample counts for all three.
    void addPixels(std::span<const uint16_t> samples, int channels);
    // Finds the settings for the pixels added, and rebuilds the maps.
    void analyze(AnalysisRequest request);

    // Does nothing while the settings are those of the last time. The maps keep their addresses.
    void buildToneMaps();
    const PerChannel<Ttonemap>& toneMaps() const { return m_maps; }

protected:
    using Hues = std::array<Hue, kHueRanges.size()>;

    struct State {
        Adjustments adjustments;
        Hues hues;
        std::optional<Adjustments> savedAdjustments;
        std::optional<Hues> savedHues;
        bool monochrome = false;
        bool fadedColor = false;
    };

    virtual Adjustments defaultAdjustments() const { return {}; }
    // Writes its findings into m_state, and may use the maps for its trials.
    virtual void solve(AnalysisRequest request) = 0;
    virtual void drawToneMaps() = 0;
    // Stores, recalls or drops the subclass's own per-photo settings.
    virtual void handleRecordEvent(ParamKey key) = 0;

    // The histograms, and their mean levels, that the pixels added would have after the maps as they stand.
    const PerChannel<Thistogram>& predictHistograms();
    PerChannel<double> predictMeans();

    State m_state;
    bool m_changed = true;  // the maps are out of date
    PerChannel<Thistogram> m_histograms;
    PerChannel<Ttonemap> m_maps;

private:
    void setAdjustment(int& adjustment, int32_t value);
    void saveUserValues(AnalysisRequest request);
    void rebuildToneMaps();

    PerChannel<Thistogram> m_predicted;
    PhotoTable<State> m_records;
};

}  // namespace dravix
