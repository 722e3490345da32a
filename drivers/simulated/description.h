// What the simulated scanner is, and what lies in it. As it starts, it is a faultless 16-bit flatbed with the sample
// photos on its glass, sample film in its adapter and an empty document feeder.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dravix/enums.h"
#include "simulated/calibration.h"
#include "simulated/samples/samples.h"

namespace dravix::simulated {

// The entry of "zvgmap.ini" leads from the first to the second.
inline constexpr GUID kDeviceClass{0x3C59D0E2, 0x7B14, 0x4A6F, {0x8E, 0x93, 0x51, 0xC2, 0x0D, 0x6A, 0xF7, 0x48}};
inline constexpr CLSID kDriverClass{0x3C59D0E3, 0x7B14, 0x4A6F, {0x8E, 0x93, 0x51, 0xC2, 0x0D, 0x6A, 0xF7, 0x48}};

inline constexpr int kNewestVersion = 10;

struct Identity {
    bool connected = true;  // clear: the enumerator finds no device
    std::u16string id = u"simulated:0", name = u"Simulated scanner", deviceName = u"Sim";
    std::u16string model = u"Q106", variant, firmware = u"1.0";
    uint16_t connection = 1;
    GUID deviceClass = kDeviceClass;
    int32_t bornOnDate = 20010203;
};

struct Optics {
    int32_t lowestResolution = 12, opticalResolution = 2400, highestResolution = 2400;
    std::vector<int32_t> resolutions;  // when there are any, only these are offered
    bool aboveOptical = false;

    // What SetGeometry asks of the engine. A scan with demoire on is always to be descreened.
    bool descreen = false;
    TconversionMode conversion = TconversionMode::kNone;
    bool reportsResolution = true;  // clear: SetGeometry answers 0 dpi, as a careless driver might
};

struct Electronics {
    bool color = true;  // clear: answers every request with its one channel
    int32_t bitDepth = 16;
    std::vector<int32_t> depths{1, 8, 10, 12, 16};  // a request for any other is answered with 8 bits
    bool hasMatrix = false;
    bool hasTables = true;
    int32_t tableEntries = 65536, tableMaxValue = 65535, tableEntryBytes = 2;

    int32_t linesPerRead = 0;                                 // at most; 0 is no limit
    std::optional<int32_t> endsAtLine{};                      // every scan ends early
    uint32_t overstatedBytes = 0;                             // every read claims this many more than it delivered
    std::optional<std::pair<int32_t, int32_t>> statedSize{};  // every scan claims it, as pixels per line and lines
};

struct Sheet {
    Scene front;
    std::optional<Scene> back{};  // blank when missing
};

struct Feeder {
    static constexpr int32_t kForPhotos = 0, kForDocuments = 1;

    bool available = true;
    int32_t type = kForDocuments;
    int32_t width = 2550, height = 3300;
    std::deque<Sheet> sheets;  // the first is fed next

    bool holdsSheet = false;        // a sheet can be previewed again and again, until its final scan or its ejection
    bool measuresSheet = false;     // the bed's height becomes the sheet's when its scan starts
    bool detectsEndOfPage = false;  // a scan ends with its sheet
    bool duplexAvailable = false;
    bool duplexSwitchOn = false;  // the switch on the device, which counts when software has no control
    bool duplexSoftwareControl = false;
    int32_t rotation = 0;
    bool lidFlag = false;
};

// The adapter's bed is as large as the larger of the two scenes.
struct FilmHolder {
    Scene slides = sampleSlides(), negatives = sampleNegatives();
    int32_t rotation = 0;
    bool mirrored = false;

    // The scene is scanned as slides and as negatives alike.
    void lay(const Scene& scene) { slides = negatives = scene; }
};

struct Adapter {
    bool ready = true;
    FilmHolder holder;                         // for every template that has none of its own
    std::map<uint16_t, FilmHolder> templates;  // by number
};

struct Description {
    Identity identity;
    int version = kNewestVersion;  // the newest interface that it offers
    VN_SCANNER_TYPE scannerType = VN_FLATBED;
    Optics optics;
    Electronics electronics;
    Calibration calibration;

    Scene bed = sampleBed();
    std::optional<int32_t> lidLevel, lidLevelWithFeeder;  // when missing: the grey of the bed's ground at gamma 2.2
    Feeder feeder;
    Adapter adapter;

    bool lampReady = true;
    bool wantsIdleAction = false;  // cleared when it is performed
    int32_t networkStatus = VN_S_NETWORK_SCAN_READY;
    int32_t compressionTypes = 0;
};

}  // namespace dravix::simulated
