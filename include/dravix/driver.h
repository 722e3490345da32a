// What the engine asks of a scanner's driver components; docs/drivers.md says how they are installed and found.
//
// An enumerator (IPellamDeviceEnum) describes the devices. A driver runs one of them through a chain of ten interface
// versions, each adding to the one before. Only IPellamScanner is required: the engine asks for every later version on
// its own and has a fallback for each. One scan is:
//
//   StartScan, GetGeometry, SetGeometry, [SetColorMatrix], NegotiateDataType, [SetSharpenLevel], GetScanSize,
//   HasDeviceLut, [SetDeviceLut], [SetLcdString], BeginRead, ReadData..., EndScan
//
// Getters are called at any time, all on the thread that made the driver. Flags are bytes, 0 or 1. Lengths on the bed
// are in 1/300 inch. Text is UTF-16. Strings (BSTR) and arrays (task memory) handed out become the engine's to free.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dravix/com_base.h"

// Failures that the engine tells apart. It also knows E_POINTER, E_INVALIDARG and E_OUTOFMEMORY; any other failure
// reaches its caller as kUnknown.
inline constexpr HRESULT PELLAM_E_BAD_CALL = HRESULT(0x80040001);
inline constexpr HRESULT PELLAM_E_NOT_IMPLEMENTED = HRESULT(0x80040002);
inline constexpr HRESULT PELLAM_E_NO_SCANNER = HRESULT(0x80040003);
inline constexpr HRESULT PELLAM_E_HOME_MISSING = HRESULT(0x80040004);
inline constexpr HRESULT PELLAM_E_CALIBRATION = HRESULT(0x80040005);
inline constexpr HRESULT PELLAM_E_IN_USE = HRESULT(0x80040006);
inline constexpr HRESULT PELLAM_E_COMMUNICATIONS = HRESULT(0x80040007);
inline constexpr HRESULT PELLAM_E_COMPONENT_BROKEN = HRESULT(0x80040008);
inline constexpr HRESULT PELLAM_E_CANCELLED = HRESULT(0x80040009);
inline constexpr HRESULT PELLAM_E_ADF_JAM = HRESULT(0x8004000A);
inline constexpr HRESULT PELLAM_E_LAMP = HRESULT(0x8004000B);
inline constexpr HRESULT PELLAM_E_BREL = HRESULT(0x8004000C);
inline constexpr HRESULT PELLAM_E_ADF_HATCH_OPEN = HRESULT(0x8004000E);
inline constexpr HRESULT PELLAM_E_ADF_EMPTY = HRESULT(0x8004000F);
inline constexpr HRESULT PELLAM_E_APF_JAM = HRESULT(0x80040010);
inline constexpr HRESULT PELLAM_E_APF_GENERAL = HRESULT(0x80040011);
inline constexpr HRESULT PELLAM_E_NEEDS_PAPER = HRESULT(0x80040012);
inline constexpr HRESULT PELLAM_E_NETWORK_IN_USE = HRESULT(0x80040013);
inline constexpr HRESULT PELLAM_E_DUPLEX_PAGE_TOO_LONG = HRESULT(0x80040014);
inline constexpr HRESULT PELLAM_E_ADF_PICK_FAILED = HRESULT(0x80040015);
inline constexpr HRESULT PELLAM_E_ADF_JAM_INPUT_TRAY = HRESULT(0x80040016);
inline constexpr HRESULT PELLAM_E_ADF_JAM_OUTPUT_TRAY = HRESULT(0x80040017);
inline constexpr HRESULT PELLAM_E_ADF_JAM_CLEANOUT = HRESULT(0x80040018);

// ---- Finding a device ----

inline constexpr uint16_t kPellamNetworkConnection = 5;

// Every text ends with a zero inside its field.
struct TdeviceRecord {
    char16_t m_id[256];
    char16_t m_name[256];   // what Open is given
    uint16_t m_connection;  // the driver's own business, but for kPellamNetworkConnection
    uint16_t m_reserved;
    GUID m_deviceClass;  // "zvgmap.ini" maps it to the class of the driver
    char16_t m_model[16];
    char16_t m_deviceName[6];  // what the engine's DeviceName property answers
};
static_assert(sizeof(TdeviceRecord) == 1088 && offsetof(TdeviceRecord, m_deviceClass) == 1028);

inline constexpr CLSID CLSID_PellamDeviceEnum{
    0x6E0B7A40, 0x91C3, 0x4D58, {0xA6, 0x2F, 0x3B, 0x7D, 0x54, 0xE1, 0x9C, 0x80}};

// The enumerator's interface has number 0, and each driver interface that of its version.
constexpr IID pellamIid(uint32_t number)
{
    return {0x6E0B7A50 + number, 0x91C3, 0x4D58, {0xA6, 0x2F, 0x3B, 0x7D, 0x54, 0xE1, 0x9C, 0x80}};
}

struct IPellamDeviceEnum : IUnknown {
    static constexpr IID kIid = pellamIid(0);

    // `reserved` is 0.
    virtual HRESULT STDMETHODCALLTYPE GetDefaultDevice(uint32_t reserved, TdeviceRecord* record) = 0;
    // `name` is what the caller put into the engine's DeviceName property.
    virtual HRESULT STDMETHODCALLTYPE GetDeviceByName(BSTR name, TdeviceRecord* record) = 0;
};

// ---- Setting up a scan ----
// A record whose name ends in a number is the longer form that this interface version brought.

struct TscanStartRecord {
    uint8_t m_analysis;  // a preview that the automatic analyses will look at
    uint8_t m_adapter;
    uint8_t m_feeder;
    uint8_t m_negative;  // only with the adapter
    uint8_t m_deepPixel;
};

struct TscanStartRecord5 : TscanStartRecord {
    uint8_t m_duplex;  // only with the feeder
};

struct TscanStartRecord10 : TscanStartRecord5 {
    uint16_t m_templateNumber;
};
static_assert(sizeof(TscanStartRecord) == 5 && sizeof(TscanStartRecord5) == 6 && sizeof(TscanStartRecord10) == 8);

struct TresolutionList {
    static constexpr int32_t kCapacity = 25;

    int32_t m_count;
    int32_t m_dpi[kCapacity];  // ascending
};

// The area to scan and the pixels to make of it. The pixel counts rule: the driver answers the resolutions that they
// come to.
struct TgeomRecord {
    int32_t m_left, m_top, m_width, m_height;
    int32_t m_secondWidth, m_secondHeight;  // the driver's own; handed back unchanged
    int32_t m_pixelsPerLine, m_lines;
    int32_t m_xResolution, m_yResolution;

    // What the device can do, filled in by GetGeometry. The engine scales in software where a scan needs more.
    int32_t m_lowestXResolution, m_highestXResolution;
    int32_t m_lowestYResolution, m_highestYResolution;
    uint8_t m_listsResolutions;  // only the listed resolutions can be had
    TresolutionList m_xResolutions, m_yResolutions;
    uint8_t m_aboveOptical;  // the device itself may enlarge grey and colour beyond its optical resolution
};
static_assert(sizeof(TgeomRecord) == 272 && offsetof(TgeomRecord, m_lowestXResolution) == 40 &&
              offsetof(TgeomRecord, m_xResolutions) == 60 && offsetof(TgeomRecord, m_yResolutions) == 164 &&
              offsetof(TgeomRecord, m_aboveOptical) == 268);

// The filter that the engine runs along the lines of a scan at the highest resolutions.
enum class TconversionMode : uint8_t { kNone = 0, kTwoTaps = 1, kFourTaps = 2 };

// Lines are packed without padding. Samples of 10 and 12 bits lie in big-endian words and those of 16 bits in the
// host's order; with 1 bit, the first pixel is the high bit and a set bit is white.
struct TdataTypeRecord {
    static constexpr int32_t kColor = 0, kLuminance = 1, kRed = 2, kGreen = 3, kBlue = 4;
    static constexpr int32_t kPassThrough = 5;  // only in an answer: the one channel that the device has

    int32_t m_channel;
    int32_t m_bits;       // per sample: 1, 4, 8, 10, 12 or 16
    int32_t m_threshold;  // with 1 bit: nonzero asks for a halftone, 1 to 255
};
static_assert(sizeof(TdataTypeRecord) == 12);

// ---- Calibration and tuning ----
// The engine keeps a block once `m_valid` is set, and asks again until then. Zeros are not neutral: a gain of 0 makes
// every picture black.

// Turns a medium's samples into linear light.
struct TlinearCaps {
    uint8_t m_valid;
    double m_black[3], m_gain[3], m_gamma[3];  // red, green, blue; neutral are 0, 1 and 1
    double m_extra;                            // for negatives: a parameter of their analysis
};

struct TlinearCaps10 : TlinearCaps {
    uint8_t m_mode;
};
static_assert(sizeof(TlinearCaps) == 88 && offsetof(TlinearCaps, m_black) == 8 && sizeof(TlinearCaps10) == 96);

struct TcolorMatrixCaps {
    double m_values[9];  // row by row
};
static_assert(sizeof(TcolorMatrixCaps) == 72);

// How the dye layers of a negative act on one another, six terms a channel. Zeros are neutral.
struct TinterImageCaps {
    double m_values[18];
};

struct TsharpenCaps {
    uint8_t m_valid;
    int32_t m_strength[5];  // by sharpen level
    int32_t m_valueA, m_valueB;
    uint8_t m_greyOnly;
    uint8_t m_reserved[7];
};
static_assert(sizeof(TsharpenCaps) == 40 && offsetof(TsharpenCaps, m_greyOnly) == 32);

// For the edge-selective filters.
struct TfilterCaps {
    uint8_t m_valid;
    uint8_t m_smoothRebuild;
    uint8_t m_toneChainVariant;  // nonzero: sharpen edge-selectively, ahead of the tone stages
    double m_sharpGain[5];       // by sharpen level
    double m_sharpThreshold[5];
    double m_smoothThreshold, m_smoothGain;
    double m_sharp5Slope, m_sharp5Limit;
    uint8_t m_greyOnly;
};
static_assert(sizeof(TfilterCaps) == 128 && offsetof(TfilterCaps, m_sharpGain) == 8 &&
              offsetof(TfilterCaps, m_greyOnly) == 120);

// Where in the shadows a medium's curves and its matrix fade out.
struct TshadowBands {
    int32_t m_curveLevel, m_curveWidth, m_matrixLevel, m_matrixWidth;
};

struct TshadowBandCaps {
    uint8_t m_valid;
    TshadowBands m_print, m_slide;
    double m_spare;
};

struct TshadowBandCaps2 : TshadowBandCaps {
    TshadowBands m_printAdf;
};
static_assert(sizeof(TshadowBandCaps) == 48 && offsetof(TshadowBandCaps, m_spare) == 40 &&
              sizeof(TshadowBandCaps2) == 64);

struct TdeviceDefaults {
    uint8_t m_valid;
    int32_t m_contoneResolution, m_adapterResolution;
    uint8_t m_negativeCapable;
    uint8_t m_templateMirror;
    int32_t m_blackWhiteChannel;
    int32_t m_printWhiteTarget, m_printBlackOffset;
    uint8_t m_srgb;  // 8-bit data is coded with the sRGB curve
    uint8_t m_enhancedColor;
    int32_t m_lidLevel, m_lidLevelAdf;  // the lid's 8-bit grey at gamma 2.2, without and with a feeder fitted
};
static_assert(sizeof(TdeviceDefaults) == 40 && offsetof(TdeviceDefaults, m_srgb) == 28);

struct TgrayWeightCaps {
    uint8_t m_valid;
    double m_weights[3];
    double m_black, m_gain, m_gamma;
};
static_assert(sizeof(TgrayWeightCaps) == 56 && offsetof(TgrayWeightCaps, m_weights) == 8);

// Softens the middle of the bed, where the lens is sharpest.
struct TsoftenCaps {
    uint8_t m_valid;
    int32_t m_amount[3];  // red, green, blue
    int32_t m_marginLeft, m_marginRight;
};
static_assert(sizeof(TsoftenCaps) == 24);

struct TdeviceRect {
    int32_t m_top, m_left, m_bottom, m_right;
};

// A stretch of the lid that does not look like the rest.
struct TbedRegionRecord {
    static constexpr uint32_t kMargin = 1, kPhotoWindow = 2;

    uint32_t m_flags;
    TdeviceRect m_rect;
};
static_assert(sizeof(TbedRegionRecord) == 20);

// The first rule of a list that reaches up to the scan's resolution applies. Channels count from 1; 0 is off.
struct TstreakRuleRecord {
    uint32_t m_maxResolution;
    int32_t m_referenceChannel, m_detailChannel;
    int32_t m_meanThreshold, m_levelThreshold;
};
static_assert(sizeof(TstreakRuleRecord) == 20);

// A list of these ascends by resolution.
struct TdustRuleRecord {
    int32_t m_resolution;
    int32_t m_kernelSize, m_volume;
    int32_t m_threshold;  // in 8-bit levels
};
static_assert(sizeof(TdustRuleRecord) == 16);

// ---- The driver ----
// "Adf" is the document feeder and "Brel" the transparency adapter; "Pos" and "Neg" are slides and negatives in it.

inline constexpr int32_t kPellamScrollFed = 1;
inline constexpr uint16_t kPellamFirstRead = 2, kPellamNextRead = 0;

struct IPellamScanner : IUnknown {
    static constexpr IID kIid = pellamIid(1);

    virtual HRESULT STDMETHODCALLTYPE Open(GUID deviceClass, const char16_t* name, uint16_t connection,
                                           const char16_t* model) = 0;
    // Also called when the device is not open.
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;

    virtual HRESULT STDMETHODCALLTYPE StartScan(const TscanStartRecord* start) = 0;
    // Fills in the limits; the rest of the record may be left as it is.
    virtual HRESULT STDMETHODCALLTYPE GetGeometry(TgeomRecord* geometry) = 0;
    // Answers the geometry that will be scanned, and which filters the engine should run on it.
    virtual HRESULT STDMETHODCALLTYPE SetGeometry(TgeomRecord* geometry, uint8_t demoire, uint8_t* descreen,
                                                  uint8_t* convert) = 0;
    // Answers the nearest type that the device has. The engine may ask several times; the last answer holds.
    virtual HRESULT STDMETHODCALLTYPE NegotiateDataType(TdataTypeRecord* type) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetScanSize(int32_t* pixelsPerLine, int32_t* lines) = 0;
    // A device that wants no tables codes its 8-bit data with gamma 2.2, of slope 4 at most, or as sRGB.
    virtual HRESULT STDMETHODCALLTYPE HasDeviceLut(uint8_t* wanted) = 0;
    // Three tables of `size` bytes each, valid during the call. Entries may exceed the largest value: hold them at it.
    virtual HRESULT STDMETHODCALLTYPE SetDeviceLut(int32_t size, const void* red, const void* green,
                                                   const void* blue) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLcdString(BSTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE BeginRead() = 0;
    // Delivers whole lines, perhaps fewer than asked for; none means that the page has ended.
    virtual HRESULT STDMETHODCALLTYPE ReadData(uint16_t state, uint8_t* buffer, uint32_t bytesWanted,
                                               uint32_t* bytesRead, uint32_t bytesPerLine) = 0;
    // Also called after a failed start, and again after the scan has ended.
    virtual HRESULT STDMETHODCALLTYPE EndScan() = 0;

    // The lookup tables: entries and largest value plus one are powers of two up to 65536; an entry has 1 or 2 bytes.
    virtual HRESULT STDMETHODCALLTYPE GetLutEntries(int32_t* entries) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLutMaxValue(int32_t* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLutEntryBytes(int32_t* bytes) = 0;

    // A VN_SCANNER_TYPE; with kPellamScrollFed the feeder is always on.
    virtual HRESULT STDMETHODCALLTYPE GetScannerType(int32_t* type) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSourceIsColor(uint8_t* color) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBedWidth(uint8_t adapter, uint8_t feeder, int32_t* width) = 0;
    // With the feeder it may change at StartScan, when the sheet has been measured.
    virtual HRESULT STDMETHODCALLTYPE GetBedHeight(uint8_t adapter, uint8_t feeder, int32_t* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBitDepth(uint8_t adapter, uint8_t feeder, int32_t* bits) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResolutions(int32_t* maximum, int32_t* optical) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRotation(int32_t* degrees) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLidFlag(uint8_t* flag) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBornOnDate(int32_t* date) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetScanCount(int32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCompressionTypes(int32_t* types) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCompressionType(int32_t* type) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCompressionType(int32_t type) = 0;

    virtual HRESULT STDMETHODCALLTYPE SetLampTimeout(int32_t timeout) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLampReady(uint8_t* ready, uint8_t adapter) = 0;
    // When the device has wanted it for five idle minutes on end, the engine lets it perform its idle action.
    virtual HRESULT STDMETHODCALLTYPE QueryIdleAction(uint8_t* wanted) = 0;
    virtual HRESULT STDMETHODCALLTYPE PerformIdleAction() = 0;

    virtual HRESULT STDMETHODCALLTYPE GetAdfAvailable(uint8_t* available) = 0;
    // Whether a page waits. A failure is reported when the next scan starts.
    virtual HRESULT STDMETHODCALLTYPE GetAdfReady(uint8_t* ready) = 0;
    // 0 is a feeder for photos, any other value one for documents.
    virtual HRESULT STDMETHODCALLTYPE GetAdfType(int32_t* type) = 0;
    // Set: the page stays where it is, so that it can be scanned again. Clear: the engine keeps its preview.
    virtual HRESULT STDMETHODCALLTYPE GetAdfFlag(uint8_t* canRescan) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDetectEndOfPage(uint8_t* detects) = 0;
    virtual HRESULT STDMETHODCALLTYPE AdfEject() = 0;

    virtual HRESULT STDMETHODCALLTYPE GetBrelReady(uint8_t* ready) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetBrelEnabled(uint8_t enabled) = 0;

    virtual HRESULT STDMETHODCALLTYPE GetDeviceDefaults(TdeviceDefaults* defaults) = 0;
    // Whether the "Deep" getters apply to scans of more than 8 bits.
    virtual HRESULT STDMETHODCALLTYPE GetDeepVariants(uint8_t* present) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPrintLinear(TlinearCaps* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPrintLinearDeep(TlinearCaps* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSlideLinear(TlinearCaps* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNegLinear(TlinearCaps* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLinearSet3(TlinearCaps* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColorMatrix(TcolorMatrixCaps* matrix) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColorMatrixDeep(TcolorMatrixCaps* matrix) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColorMatrixAdf(TcolorMatrixCaps* matrix) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColorMatrixAdfDeep(TcolorMatrixCaps* matrix) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSlideMatrix(TcolorMatrixCaps* matrix) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInterImageCoefs(TinterImageCaps* coefficients) = 0;
    // The matrix that mixes the channels after that.
    virtual HRESULT STDMETHODCALLTYPE GetInterImageCoefs2(TcolorMatrixCaps* coefficients) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetShadowBands(TshadowBandCaps* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSharpenCaps(TsharpenCaps* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSharpenCapsDeep(TsharpenCaps* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBedRegions(int32_t* count, TbedRegionRecord** regions) = 0;
};

// An operation that a later version declares again takes a slot of its own, and the engine calls the newest.

struct IPellamScanner2 : IPellamScanner {
    static constexpr IID kIid = pellamIid(2);

    using IPellamScanner::GetShadowBands;
    virtual HRESULT STDMETHODCALLTYPE GetShadowBands(TshadowBandCaps2* caps) = 0;
};

struct IPellamScanner3 : IPellamScanner2 {
    static constexpr IID kIid = pellamIid(3);

    using IPellamScanner::GetAdfFlag;
    using IPellamScanner::SetGeometry;
    virtual HRESULT STDMETHODCALLTYPE SetGeometry(TgeomRecord* geometry, uint8_t demoire, uint8_t* descreen,
                                                  TconversionMode* conversion) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAdfFlag(uint8_t* canRescan, uint8_t feeder) = 0;

    // A device that applies a matrix, ahead of its tables, is sent one with every scan.
    virtual HRESULT STDMETHODCALLTYPE GetHwMatrixSupported(uint8_t* supported) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetColorMatrix(const TcolorMatrixCaps* matrix) = 0;
    // 0 to 4; above 0 only for black and white.
    virtual HRESULT STDMETHODCALLTYPE SetSharpenLevel(int32_t level, uint8_t* applied) = 0;

    virtual HRESULT STDMETHODCALLTYPE GetAdfDuplexAvailable(uint8_t* available) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAdfDuplexEnabled(uint8_t* enabled) = 0;
    // One of VN_NETWORK_CODES; PELLAM_E_NETWORK_IN_USE when someone else has the scanner.
    virtual HRESULT STDMETHODCALLTYPE GetNetworkDeviceStatus(int32_t* status) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetNetworkDeviceStatus(int32_t status) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRotationMode(int32_t* mode) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFirmwareVersion(BSTR* version) = 0;

    virtual HRESULT STDMETHODCALLTYPE GetPrintLinearAdf(TlinearCaps* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetGrayWeights(TgrayWeightCaps* caps) = 0;
    // Limits for selections on film; an empty rectangle is asked for again.
    virtual HRESULT STDMETHODCALLTYPE GetDeviceRect(TdeviceRect* rect) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeviceRect2(TdeviceRect* rect) = 0;
};

struct IPellamScanner4 : IPellamScanner3 {
    static constexpr IID kIid = pellamIid(4);

    // 0 to 2; 0 leaves streaks alone.
    virtual HRESULT STDMETHODCALLTYPE GetStreakMode(uint8_t adapter, int32_t* mode) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFilterCaps(TfilterCaps* caps) = 0;
};

struct IPellamScanner5 : IPellamScanner4 {
    static constexpr IID kIid = pellamIid(5);

    using IPellamScanner::StartScan;
    virtual HRESULT STDMETHODCALLTYPE StartScan(const TscanStartRecord5* start) = 0;
    // Whether the start record decides on duplex, rather than a switch on the device.
    virtual HRESULT STDMETHODCALLTYPE GetHasAdfDuplexSWControl(uint8_t* has) = 0;
};

struct IPellamScanner6 : IPellamScanner5 {
    static constexpr IID kIid = pellamIid(6);

    virtual HRESULT STDMETHODCALLTYPE GetSharpenCapsPos(TsharpenCaps* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSharpenCapsNeg(TsharpenCaps* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFilterCapsPos(TfilterCaps* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFilterCapsNeg(TfilterCaps* caps) = 0;
};

struct IPellamScanner7 : IPellamScanner6 {
    static constexpr IID kIid = pellamIid(7);

    virtual HRESULT STDMETHODCALLTYPE GetSoftenCaps(TsoftenCaps* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStreakRules(int32_t* count, TstreakRuleRecord** rules) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStreakRulesPos(int32_t* count, TstreakRuleRecord** rules) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStreakRulesNeg(int32_t* count, TstreakRuleRecord** rules) = 0;
};

// Brings templates: the film holders of the adapter, by a number of the driver's own.
struct IPellamScanner8 : IPellamScanner7 {
    static constexpr IID kIid = pellamIid(8);

    using IPellamScanner::GetBedHeight;
    using IPellamScanner::GetBedWidth;
    using IPellamScanner::GetRotation;
    virtual HRESULT STDMETHODCALLTYPE GetBedWidth(uint8_t adapter, uint16_t templateNumber, uint8_t feeder,
                                                  int32_t* width) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBedHeight(uint8_t adapter, uint16_t templateNumber, uint8_t feeder,
                                                   int32_t* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRotation(uint16_t templateNumber, int32_t* degrees) = 0;

    // The variant of the model, in at most 16 characters.
    virtual HRESULT STDMETHODCALLTYPE GetModelString(BSTR* variant) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDustRules(int32_t* count, TdustRuleRecord** rules) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDustRulesPos(int32_t* count, TdustRuleRecord** rules) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDustRulesNeg(int32_t* count, TdustRuleRecord** rules) = 0;
};

struct IPellamScanner9 : IPellamScanner8 {
    static constexpr IID kIid = pellamIid(9);

    virtual HRESULT STDMETHODCALLTYPE GetDustRulesLarge(int32_t* count, TdustRuleRecord** rules) = 0;
};

struct IPellamScanner10 : IPellamScanner9 {
    static constexpr IID kIid = pellamIid(10);

    using IPellamScanner::GetLinearSet3;
    using IPellamScanner::GetNegLinear;
    using IPellamScanner::GetPrintLinear;
    using IPellamScanner::GetPrintLinearDeep;
    using IPellamScanner::GetSlideLinear;
    using IPellamScanner3::GetPrintLinearAdf;
    using IPellamScanner5::StartScan;
    virtual HRESULT STDMETHODCALLTYPE StartScan(const TscanStartRecord10* start) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPrintLinear(TlinearCaps10* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPrintLinearDeep(TlinearCaps10* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPrintLinearAdf(TlinearCaps10* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSlideLinear(TlinearCaps10* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNegLinear(TlinearCaps10* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLinearSet3(TlinearCaps10* caps) = 0;

    virtual HRESULT STDMETHODCALLTYPE GetTemplateMirror(uint16_t templateNumber, uint8_t* mirrored) = 0;
};
