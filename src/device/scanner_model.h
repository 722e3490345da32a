// The source stage that stands for a real scanner. Opening its chain starts a scan, pulling reads the device's lines
// straight into the caller's strip, and closing ends the scan. In between it answers for the device on the bus.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "device/attributes.h"
#include "device/driver_link.h"
#include "device/stages/data_type.h"
#include "device/stages/geometry.h"
#include "device/stages/lookup_tables.h"
#include "device/stages/matrix.h"
#include "device/stages/sharpening.h"

namespace dravix {

class TScannerModelVarn : public Tsource {
public:
    TScannerModelVarn(cParamRoot* root, const TdeviceRecord& record, const platform::ComPtr<IPellamScanner>& driver);
    ~TScannerModelVarn() override;

    // Once. The device's keys have no provider before it.
    Status openDevice();

    Status open() override;
    Status pull(int& lines, TstripBuf& strip) override;
    Status close() override;
    Status idlePoll() override;
    void setDataType(PixelType type) override { m_dataType = type; }
    int64_t sheetsFed() const override { return m_sheetsFed; }

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

private:
    struct Resolutions {
        int32_t maximum, optical;
    };

    // The last size that the driver gave for each of its beds: flatbed or adapter, without or with the feeder.
    struct KnownBedSize {
        bool known = false;
        uint16_t templateNumber = 0;
        int32_t size = 0;
    };
    using KnownBedSizes = std::array<KnownBedSize, 4>;

    // A scan: scanner_model.cpp.
    Status startScan();
    TscanStartRecord10 startRecord() const;
    Status openHardwareChain();
    Status takeScanSize();
    HRESULT sendDeviceLut();
    HRESULT sendPanelText();
    Status readLines(int& lines, TstripBuf& strip);

    // The keys: scanner_model_keys.cpp.
    void provideKeys();
    std::optional<ParamValue> getSetting(ParamKey key);
    std::optional<ParamValue> getIdentity(ParamKey key);
    std::optional<ParamValue> getExtent(ParamKey key) const;
    std::optional<ParamValue> getFeederState(ParamKey key);
    ParamValue getCapability(ParamKey key) const;

    // In 1/300 inch. When the driver fails to say, the size it last gave for that bed, or 0 when it never gave one.
    // `failure` (if any) takes the failure that no earlier answer stands in for.
    int32_t bedWidth(bool adapter, bool feeder, HRESULT* failure = nullptr) const;
    int32_t bedHeight(bool adapter, bool feeder, HRESULT* failure = nullptr) const;
    int32_t bedSize(KnownBedSizes& known, bool adapter, bool feeder, HRESULT result, int32_t size,
                    HRESULT* failure) const;
    // The bed of the next scan. Without its size that scan would show the wrong part of the bed, so it reports the
    // failure when the last answer was one.
    int32_t currentBedWidth() const { return bedWidth(adapterWanted(), m_adfEnabled, &m_bedAnswers.width); }
    int32_t currentBedHeight() const { return bedHeight(adapterWanted(), m_adfEnabled, &m_bedAnswers.height); }
    bool adapterWanted() const { return getParamBool(kParamBrelScanEnabled); }
    uint16_t templateNumber() const { return static_cast<uint16_t>(m_templateNumber); }
    int32_t adapterRotation() const;
    int32_t deviceBitDepth() const;
    Resolutions resolutions() const;
    bool sourceIsColor() const;
    bool adapterMayBeReady() const;
    bool lampReady() const;
    bool feederReady();
    int32_t feederType();
    bool canRescan() const;
    int32_t networkStatus() const;
    int32_t streakMode(bool adapter) const;
    const std::u16string& variant();
    void switchFeeder(bool enabled);
    void switchAdapter();

    DriverLink m_driver;
    TdeviceRecord m_record;
    std::u16string m_deviceClassText, m_modelName, m_variant;
    TscanAttribVarn m_attributes{root(), m_driver};

    // The hardware chain, in its order. It is opened and closed with each scan, but never pulled.
    TgeomVarnHW m_geomStage{root(), m_driver};
    TmatrVarnHW m_matrixStage{root(), m_driver};
    TimtypVarnHW m_imtypStage{root(), m_driver};
    TlutVarnHW m_lutStage{root(), m_driver};
    TsharpVarnHW m_sharpStage{root(), m_driver};

    PixelType m_dataType = kPixelRgb8;
    bool m_deepPixel = false;
    bool m_adfEnabled = false;
    bool m_duplex = false;
    bool m_brelOn = false;  // at the device
    bool m_demoire = false;
    int32_t m_templateNumber = 0;
    int32_t m_lampTimeout = 1;
    std::u16string m_lcdText;  // goes out with the next output scan

    HRESULT m_pendingHr = S_OK;  // a failure of the feeder, kept for the next scan to report
    HRESULT m_adapterHr = S_OK;  // a failure to switch the adapter on, for the next scan to report
    struct {
        HRESULT width = S_OK, height = S_OK;
    } mutable m_bedAnswers;  // the last, about the present bed
    mutable KnownBedSizes m_knownWidths, m_knownHeights;
    std::optional<int32_t> m_feederType;  // as last given
    bool m_hwChainOpen = false;
    uint16_t m_readState = kPellamFirstRead;
    int32_t m_linesRead = 0;
    bool m_endedEarly = false;
    int64_t m_sheetsFed = 0;
    std::optional<uint32_t> m_idleSince;  // when the device began to ask for its idle action
};

}  // namespace dravix
