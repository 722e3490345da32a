#include "client/members.h"

#include <array>
#include <ostream>
#include <tuple>

#include "client/arguments.h"

namespace dravix::client {
namespace {

using platform::ComPtr;

template <class Interface, class... Parameters>
Member member(std::string_view name, Member::Kind kind, HRESULT (STDMETHODCALLTYPE Interface::*slot)(Parameters...))
{
    std::string inputs = (std::string() + ... + Argument<Parameters>::kSyntax);
    if (!inputs.empty())
        inputs.pop_back();

    const auto bind = [name, slot](std::string_view text) -> Call {
        ValueReader reader(text);
        const std::tuple<Argument<Parameters>...> parsed{Argument<Parameters>(reader)...};
        reader.expectEnd();

        return [name, slot, parsed](const ComPtr<IVortan>& session, std::ostream& out) {
            const auto call = [&](Argument<Parameters>... arguments) {
                const HRESULT result = (session.query<Interface>().get()->*slot)(arguments.pass()...);
                if (result == S_OK)
                    (arguments.print(name, out), ...);
                return result;
            };
            return std::apply(call, parsed);
        };
    };
    return {name, kind, inputs, bind};
}

// A member whose answer is an array, and so has a printer of its own.
Member query(std::string_view name, const Call& print)
{
    const auto bind = [print](std::string_view text) {
        ValueReader(text).expectEnd();
        return print;
    };
    return {name, Member::Kind::kGet, "", bind};
}

using Histogram = std::array<LONG, kHistogramBinCount>;

HRESULT printHistograms(const ComPtr<IVortan>& session, std::ostream& out)
{
    std::vector<Histogram> channels(3);
    const HRESULT result = session->HistogramData(channels[0].data(), channels[1].data(), channels[2].data());
    for (const Histogram& channel : channels)
        out << "HistogramData=" << formatValue(channel) << '\n';
    return result;
}

HRESULT printGreyHistogram(const ComPtr<IVortan>& session, std::ostream& out)
{
    Histogram counts{};
    const HRESULT result = session->HistogramDataBW(counts.data());
    out << "HistogramDataBW=" << formatValue(counts) << '\n';
    return result;
}

HRESULT printPalette(const ComPtr<IVortan>& session, std::ostream& out)
{
    tagLOGPALETTE* palette = nullptr;
    const HRESULT result = session->PaletteDataAlloc(&palette);
    if (const platform::TaskPtr<tagLOGPALETTE> owner{palette}) {
        for (const tagPALETTEENTRY& entry : std::span(&palette->palPalEntry[0], palette->palNumEntries))
            out << formatValue(VN_COLOR_VAL{entry.peRed, entry.peGreen, entry.peBlue}) << '\n';
    }
    return result;
}

HRESULT printPhotos(const ComPtr<IVortan>& session, std::ostream& out)
{
    LONG count = 0;
    tagRECT* photos = nullptr;
    const HRESULT result = session.query<IMultiPhoto>()->GetAllPhotos(&count, &photos);
    const platform::TaskPtr<tagRECT> owner(photos);
    for (const tagRECT& photo : std::span(photos, count))
        out << formatValue(photo) << '\n';
    return result;
}

#define METHOD(Interface, Name) member(#Name, Member::Kind::kMethod, &Interface::Name)
#define GET(Interface, Name) member(#Name, Member::Kind::kGet, &Interface::get_##Name)
#define PUT(Interface, Name) member(#Name, Member::Kind::kPut, &Interface::put_##Name)
#define PROPERTY(Interface, Name) GET(Interface, Name), PUT(Interface, Name)

const Member kMembers[] = {
    METHOD(IVortan, Shutdown),
    METHOD(IVortan, Startup),
    METHOD(IVortan, Preview),
    METHOD(IVortan, Zoom),
    METHOD(IVortan, UnZoom),
    PROPERTY(IVortan, ImageType),
    PROPERTY(IVortan, FinalResolution),
    PROPERTY(IVortan, Mirror),
    PROPERTY(IVortan, AutoResolutionEnabled),
    METHOD(IVortan, AutoResolution),
    PROPERTY(IVortan, AutoSharpenEnabled),
    METHOD(IVortan, AutoSharpen),
    PROPERTY(IVortan, Highlight),
    PROPERTY(IVortan, Shadow),
    PROPERTY(IVortan, MidtoneGamma),
    PROPERTY(IVortan, WhiteLevel),
    PROPERTY(IVortan, BlackLevel),
    PROPERTY(IVortan, ShadowClipAlarm),
    PROPERTY(IVortan, HighlightClipAlarm),
    PROPERTY(IVortan, Saturation),
    PROPERTY(IVortan, MidtoneHueX),
    PROPERTY(IVortan, MidtoneHueY),
    METHOD(IVortan, Click2Select),
    PROPERTY(IVortan, Click2SelectEnabled),
    PROPERTY(IVortan, AllowedRect),
    PROPERTY(IVortan, SelectionRect),
    METHOD(IVortan, SelectAll),
    METHOD(IVortan, ClearSelection),
    GET(IVortan, SelectionMade),
    PROPERTY(IVortan, AutoExposureEnabled),
    METHOD(IVortan, AutoExpose),
    PROPERTY(IVortan, AutoColorEnabled),
    METHOD(IVortan, AutoColor),
    PROPERTY(IVortan, AutoThresholdEnabled),
    METHOD(IVortan, AutoThreshold),
    PROPERTY(IVortan, TrackingRect),
    PROPERTY(IVortan, OutputWidth),
    PROPERTY(IVortan, OutputHeight),
    GET(IVortan, LastError),
    METHOD(IVortan, ClearError),
    PROPERTY(IVortan, BlackWhiteThreshold),
    PROPERTY(IVortan, BlackWhiteScanChannel),
    PROPERTY(IVortan, SelectionWidth),
    PROPERTY(IVortan, SelectionHeight),
    PROPERTY(IVortan, PercentScale),
    PROPERTY(IVortan, SelectionAspectLock),
    PROPERTY(IVortan, SharpenLevel),
    PROPERTY(IVortan, InvertColors),
    query("HistogramData", printHistograms),
    query("HistogramDataBW", printGreyHistogram),
    METHOD(IVortan, ResetControls),
    GET(IVortan, DrawRect),
    METHOD(IVortan, RotateClockwise),
    METHOD(IVortan, RotateCounterClockwise),
    PROPERTY(IVortan, RotateTo90),
    METHOD(IVortan, SaveToFile),
    PROPERTY(IVortan, BlackIsZero),
    PROPERTY(IVortan, DeepPixelEnabled),
    query("PaletteDataAlloc", printPalette),
    PROPERTY(IVortan, ScannerSelectionRect),
    GET(IVortan, TwainImageInfo),
    GET(IVortan, ADFAvailable),
    GET(IVortan, ADFReady),
    GET(IVortan, BrelReady),
    PROPERTY(IVortan, OutputUnits),
    PROPERTY(IVortan, AutoTypeEnabled),
    GET(IVortan, PhotoNegativeCapable),
    PROPERTY(IVortan, BrelScanEnabled),
    METHOD(IVortan, AutoType),
    GET(IVortan, ImageSize),
    GET(IVortan, XExtent),
    GET(IVortan, YExtent),
    GET(IVortan, XExtentPixel),
    GET(IVortan, YExtentPixel),
    PROPERTY(IVortan, Twain48bitEnabled),
    GET(IVortan, PixelColor),
    PUT(IVortan, HighlightPixel),
    PUT(IVortan, ShadowPixel),
    GET(IVortan, BornOnDate),
    GET(IVortan, ScanCount),
    GET(IVortan, Version),
    PROPERTY(IVortan, DemoireEnabled),
    PROPERTY(IVortan, PhotoNegativeEnabled),
    METHOD(IVortan, Print),
    METHOD(IVortan, SaveToWIA),
    PROPERTY(IVortan, DeviceName),
    PROPERTY(IVortan, ScanSettingsProfile),
    PROPERTY(IVortan, AutoStraightenEnabled),
    PROPERTY(IVortan, BestQualityAPFEnabled),
    PROPERTY(IVortan, CrudeExposure),
    PROPERTY(IVortan, AutoCropEnabled),
    GET(IVortan, TotalPagesADFMultiPagePreview),
    PROPERTY(IVortan, CurrentPageADFMultiPagePreview),
    METHOD(IVortan, NextPageADFMultiPagePreview),
    METHOD(IVortan, PreviousPageADFMultiPagePreview),
    GET(IVortan, DefaultContoneResolution),
    PROPERTY(IVortan, JPEGCompressionQuality),
    GET(IVortan, HWCompressionTypesAvailable),
    PROPERTY(IVortan, HWCompressionType),
    GET(IVortan, ADFType),
    PROPERTY(IVortan, LampTimeout),
    GET(IVortan, HWOpticalResolution),
    GET(IVortan, HWMaxResolution),
    GET(IVortan, MaxResolution),
    GET(IVortan, MinResolution),
    PROPERTY(IVortan, HWLCDString),
    GET(IVortan, CanUnZoom),
    PROPERTY(IVortan, CopyScanEnabled),
    GET(IVortan, ADFDuplexAvailable),
    PROPERTY(IVortan, ADFDuplexEnabled),
    GET(IVortan, HWDetectEndOfPage),
    PROPERTY(IVortan, EnhancedColorEnabled),
    PROPERTY(IVortan, AutoCropScanType),
    GET(IVortan, HWFlatbedXExtentPixel),
    GET(IVortan, HWFlatbedYExtentPixel),
    GET(IVortan, HWADFXExtentPixel),
    GET(IVortan, HWADFYExtentPixel),
    GET(IVortan, HWBrelXExtentPixel),
    GET(IVortan, HWBrelYExtentPixel),
    METHOD(IVortan, LoadProfile),
    METHOD(IVortan, LoadPreferences),
    GET(IVortan, HWScannerType),
    GET(IVortan, IsBusy),
    PROPERTY(IVortan, NoiseReductionEnabled),

    PROPERTY(IVortan2, ADFEnabled),

    METHOD(IVortan3, PreviewToWIA),
    GET(IVortan3, NetworkDeviceStatus),
    GET(IVortan3, HWFirmwareVersion),
    METHOD(IVortan3, LockScannerSelectionRect),
    PROPERTY(IVortan3, WIAScan),
    PROPERTY(IVortan3, JPEGProgressiveEnabled),
    GET(IVortan3, HWModelString),
    PROPERTY(IVortan3, ADFPrintScaleToFit),
    PROPERTY(IVortan3, PercentScaleDefault),
    PROPERTY(IVortan3, AutoFadedColorEnabled),
    METHOD(IVortan3, SetHighlightHuePixel),
    PROPERTY(IVortan3, MessageValue),

    PROPERTY(IVortan4, Brightness),
    PROPERTY(IVortan4, Contrast),
    PROPERTY(IVortan4, RetinexEnabled),
    PROPERTY(IVortan4, RetinexMask),
    PROPERTY(IVortan4, AutoRotateScanFromAPF),

    PROPERTY(IVortan5, Gamma),
    PROPERTY(IVortan5, DustAndScratchEnabled),
    PROPERTY(IVortan5, DustAndScratchLevel),
    PROPERTY(IVortan5, BrelTemplateNumber),
    PROPERTY(IVortan5, AnalysisMode),
    METHOD(IVortan5, EndSession),

    GET(IADFDuplexSWControl, HasADFDuplexSWControl),
    PROPERTY(IADFDuplexSWControl, UseADFDuplex),

    GET(IMultiPhoto, NumberOfPhotos),
    PROPERTY(IMultiPhoto, CurrentPhoto),
    PROPERTY(IMultiPhoto, MultiPhotoEnabled),
    METHOD(IMultiPhoto, AddPhoto),
    METHOD(IMultiPhoto, DeleteCurrentPhoto),
    query("GetAllPhotos", printPhotos),
    METHOD(IMultiPhoto, DeleteAllPhotos),
};

}  // namespace

std::span<const Member> members() { return kMembers; }

}  // namespace dravix::client
