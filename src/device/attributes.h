// Turns the scanner's calibration and tuning into bus keys, from which the software stages tune themselves. A block is
// fetched when a key first needs it and then kept. Where a block has variants (flatbed or feeder, print or film, deep
// pixels), the keys answer the one in use, and are fired when another comes into use.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "bus/collaborator.h"
#include "device/driver_link.h"
#include "pipeline/bed_region.h"
#include "pipeline/matrix3.h"

namespace dravix {

class TscanAttribVarn : public cCollaborator {
public:
    TscanAttribVarn(cParamRoot* root, const DriverLink& driver) : cCollaborator(root), m_driver(driver) {}

    // Once the device is open. Fails with the driver's failure to say whether it has tables for deep pixels, or to give
    // a block that the stages take once, as the keys are provided, and keep: its defaults and its filter settings.
    HRESULT attach();

    ParamValue get(ParamKey key) override;
    void changed(ParamKey key) override;

private:
    enum Medium { kPrint, kSlide, kNegative, kLargeFormat };

    // The keys: attributes.cpp.
    std::optional<ParamValue> getDefault(ParamKey key);
    std::optional<ParamValue> getCurve(ParamKey key);
    std::optional<ParamValue> getMatrix(ParamKey key);
    std::optional<ParamValue> getSharpening(ParamKey key);
    ParamValue getListed(ParamKey key);
    void followDeepPixels();

    // The blocks: attribute_blocks.cpp.
    Medium medium() const;
    bool feederOn() const { return getParamBool(kParamADFEnabled); }
    bool hwMatrixSupported() const { return m_driver.askFlag(&IPellamScanner3::GetHwMatrixSupported); }
    bool templateMirror();
    HRESULT fetchDeviceDefaults();
    HRESULT fetchFilterCaps();
    const TdeviceDefaults& deviceDefaults();
    const TlinearCaps10& negLinear();
    const TlinearCaps10& slideLinear();
    const TlinearCaps10& linearSet3();
    const TlinearCaps10& printLinear(bool feeder);
    const TshadowBandCaps2& shadowBands();
    const TgrayWeightCaps& grayWeights();
    const TsharpenCaps& sharpenCaps(Medium medium);
    const TfilterCaps& filterCaps(Medium medium);
    const TsoftenCaps& softenCaps();
    const std::vector<TbedRegion>& bedRegions();
    const std::vector<TstreakRuleRecord>& streakRules();
    const std::vector<TdustRuleRecord>& dustRules();
    const Trect& deviceRect(bool second);
    const char16_t* firmwareVersion();

    // These are fetched at every call.
    const Tmatrix3::Elements& colorMatrix();
    const Tmatrix3::Elements& slideMatrix();
    const std::array<double, 18>& interImageCoefs();
    const std::array<double, 18>& interImageMix();

    const DriverLink& m_driver;
    bool m_deepVariants = false;
    bool m_deepActive = false;     // followed only when there are deep variants
    bool m_limitsPending = false;  // a preview of film is under way

    TdeviceDefaults m_defaults{};
    TlinearCaps10 m_negLinear{}, m_slideLinear{}, m_linearSet3{}, m_printLinear{}, m_printLinearAdf{};
    TshadowBandCaps2 m_shadowBands{};
    TgrayWeightCaps m_grayWeights{};
    TsoftenCaps m_soften{};
    std::array<TsharpenCaps, 3> m_sharpen{};  // by medium, as are the filters and the rules
    std::array<TfilterCaps, 3> m_filters{};
    std::array<std::vector<TstreakRuleRecord>, 3> m_streakRules;  // never empty once fetched
    std::array<std::vector<TdustRuleRecord>, 4> m_dustRules;
    std::optional<std::vector<TbedRegion>> m_bedRegions;
    Trect m_deviceRect, m_deviceRect2;
    std::optional<std::u16string> m_firmwareVersion;

    // What the driver last gave; neutral until it has.
    Tmatrix3 m_colorMatrix, m_colorMatrixAdf, m_slideMatrix, m_mixMatrix;
    std::array<double, 18> m_interCoefs{};
    std::array<double, 18> m_interCoefs2{};  // the mixing matrix, as long as the other set for its readers' sake
};

}  // namespace dravix
