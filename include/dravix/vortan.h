// The interfaces of the scanning engine, for its callers. docs/interface.md is the guide to them.
//
// Create the class `Vortan`, hand it a sink with `ConnectEvents`, call `Startup`, and keep the thread's messages
// moving: the engine has no thread of its own, and previews run from a timer. Use a session only on the thread that
// created it.
//
// - Booleans are LONGs, true when nonzero. A get answers E_POINTER for a null pointer.
// - A scan that fails does not fail the call that started it: the code is in `LastError`, and the sinks hear
//   `ErrorHandler`.
// - A *deferred* member that is called while `IsBusy` returns S_OK and runs when the engine is idle again. Only the
//   latest one is kept.
// - Members that run the pipeline (`Print`, `SaveToWIA`, `PreviewToWIA`, `TwainImageInfo`, `PaletteDataAlloc` and the
//   put of `CurrentPhoto`) answer S_FALSE when they are called from inside a scan, by a sink or a message handler.
//
// The order of the members is the binary interface. src/com/win32/dravix.idl describes the same for other languages.
#pragma once

#include <cstddef>

#include "dravix/com_base.h"
#include "dravix/enums.h"
#include "dravix/errors.h"

// Also known as "Dravix.Vortan". It has every interface below but IVortanEvents, and can be aggregated.
inline constexpr CLSID CLSID_Vortan{0x6F3C5210, 0x8B1D, 0x4E57, {0xA9, 0xC4, 0x2D, 0x70, 0xE5, 0xB8, 0x1F, 0x36}};
inline constexpr GUID LIBID_DRAVIXLib{0x6F3C5201, 0x8B1D, 0x4E57, {0xA9, 0xC4, 0x2D, 0x70, 0xE5, 0xB8, 0x1F, 0x36}};

// What `Startup` returns when the user chose not to wait for a network scanner, and when it cannot be used.
inline constexpr HRESULT kNetworkScanCancelled = 0x00040000 | VN_S_NETWORK_CANCEL;
inline constexpr HRESULT kNetworkScanRefused = HRESULT(0x80040000 | VN_E_NETWORK_ERROR);

// The answer to `IVortanEvents::ImageCallback` that stops the running job.
inline constexpr HRESULT kCancelJob = S_FALSE;

inline constexpr int kHistogramBinCount = 4096;

struct VN_TWAIN_IMAGE_INFO {
    LONG Resolution;
    tagRECT Layout;  // in pixels; all zero while automatic cropping has yet to decide it
    LONG ImageType;
    double ScalingFactor;
    LONG ADFEnabled;
    LONG ADFLoaded;
};
static_assert(sizeof(VN_TWAIN_IMAGE_INFO) == 40 && offsetof(VN_TWAIN_IMAGE_INFO, ScalingFactor) == 24);

struct VN_COLOR_VAL {
    LONG red;
    LONG green;
    LONG blue;
};
static_assert(sizeof(VN_COLOR_VAL) == 12);

// What the caller implements to hear from the engine. Calls come on the session's thread, and may call it back. The
// five change notices are gathered and sent when the outermost call into the engine returns.
struct IVortanEvents : IUnknown {
    static constexpr IID kIid{0x6F3C5218, 0x8B1D, 0x4E57, {0xA9, 0xC4, 0x2D, 0x70, 0xE5, 0xB8, 0x1F, 0x36}};

    // A setting has changed.
    virtual HRESULT STDMETHODCALLTYPE UpdateUIControls() = 0;

    // Image data and progress; `message` is a VN_IMAGECALLBACK. A header is a BITMAPINFOHEADER and its colour table; a
    // band is whole DIB rows, and rows arrive from the top down although the header's height is positive. The buffer is
    // valid during the call only. Return kCancelJob from a header, from the start of a scan, from progress or from a
    // band of `SaveToWIA` to cancel.
    virtual HRESULT STDMETHODCALLTYPE ImageCallback(LONG message, LONG status, LONG percent, LONG length,
                                                    unsigned char* pBuffer) = 0;

    virtual HRESULT STDMETHODCALLTYPE SelectionRectChanged() = 0;
    virtual HRESULT STDMETHODCALLTYPE DimensionsChanged() = 0;
    virtual HRESULT STDMETHODCALLTYPE DrawRectChanged() = 0;

    // Read the code from `LastError`.
    virtual HRESULT STDMETHODCALLTYPE ErrorHandler() = 0;

    virtual HRESULT STDMETHODCALLTYPE HistogramChanged() = 0;

    // A VN_MESSAGECALLBACK request. Answer VN_MESSAGE_SHOW_NETWORK_DLG with VN_S_NETWORK_SCAN, VN_S_NETWORK_CANCEL or
    // VN_E_NETWORK_ERROR, and the others by putting properties.
    virtual HRESULT STDMETHODCALLTYPE MessageCallback(LONG message) = 0;
};

struct IVortan : IUnknown {
    static constexpr IID kIid{0x6F3C5211, 0x8B1D, 0x4E57, {0xA9, 0xC4, 0x2D, 0x70, 0xE5, 0xB8, 0x1F, 0x36}};

    // Cancels what is running and ejects a half-fed page. Call it before the last `Release`.
    virtual HRESULT STDMETHODCALLTYPE Shutdown() = 0;

    // Opens the scanner, asks about a network scanner that is in use, and sends VN_MESSAGE_SETPREFERENCES. Connect the
    // sink first. Most members start a session that has not been started. May return kNetworkScanCancelled or
    // kNetworkScanRefused.
    virtual HRESULT STDMETHODCALLTYPE Startup() = 0;

    // Clears the selection, resets the controls and starts a preview, which runs on the timer. Ignored while busy.
    virtual HRESULT STDMETHODCALLTYPE Preview() = 0;

    // Adds a sink and keeps a reference to it until `DisconnectEvents` is given the cookie.
    virtual HRESULT STDMETHODCALLTYPE ConnectEvents(IVortanEvents* pVNEvents, LONG* pCookie) = 0;
    virtual HRESULT STDMETHODCALLTYPE DisconnectEvents(LONG cookie) = 0;

    // Previews the selection alone, and returns to the whole bed. Both are deferred.
    virtual HRESULT STDMETHODCALLTYPE Zoom() = 0;
    virtual HRESULT STDMETHODCALLTYPE UnZoom() = 0;

    // A VN_IMAGE_TYPE; VN_PALETTE_SPOT reads back as VN_PALETTE_OPT. The put is deferred.
    virtual HRESULT STDMETHODCALLTYPE get_ImageType(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ImageType(LONG value) = 0;

    // Dots per inch of the final image. The put is deferred.
    virtual HRESULT STDMETHODCALLTYPE get_FinalResolution(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FinalResolution(LONG value) = 0;

    // The put is deferred.
    virtual HRESULT STDMETHODCALLTYPE get_Mirror(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Mirror(LONG value) = 0;

    // Lets the resolution follow the image type. The method turns it on.
    virtual HRESULT STDMETHODCALLTYPE get_AutoResolutionEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoResolutionEnabled(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE AutoResolution() = 0;

    // Lets the engine choose the sharpening. The method turns it on.
    virtual HRESULT STDMETHODCALLTYPE get_AutoSharpenEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoSharpenEnabled(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE AutoSharpen() = 0;

    // The exposure, each from -100 to 100. `MidtoneGamma` keeps the whole part only.
    virtual HRESULT STDMETHODCALLTYPE get_Highlight(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Highlight(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Shadow(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Shadow(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MidtoneGamma(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_MidtoneGamma(double value) = 0;

    // Both have no effect and read 0.
    virtual HRESULT STDMETHODCALLTYPE get_WhiteLevel(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_WhiteLevel(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BlackLevel(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BlackLevel(LONG value) = 0;

    // Mark the pixels of the preview that are clipped to black or to white.
    virtual HRESULT STDMETHODCALLTYPE get_ShadowClipAlarm(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ShadowClipAlarm(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HighlightClipAlarm(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_HighlightClipAlarm(LONG value) = 0;

    // From 0.0 to 1.5.
    virtual HRESULT STDMETHODCALLTYPE get_Saturation(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Saturation(double value) = 0;

    // The colour cast of the midtones, each from -1.0 to 1.0.
    virtual HRESULT STDMETHODCALLTYPE get_MidtoneHueX(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_MidtoneHueX(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MidtoneHueY(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_MidtoneHueY(double value) = 0;

    // Selects the object under a point of the preview, or everything when there is none.
    virtual HRESULT STDMETHODCALLTYPE Click2Select(tagPOINT* clickPt) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Click2SelectEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Click2SelectEnabled(LONG value) = 0;

    // The room the caller has for the preview, in pixels. Put it just before `Preview`: until there is a preview, every
    // change of the scan area, as at start-up, falls back to 30 pixels to the inch. A put whose right and bottom are
    // -1 does `LockScannerSelectionRect` instead.
    virtual HRESULT STDMETHODCALLTYPE get_AllowedRect(tagRECT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AllowedRect(tagRECT value) = 0;

    // The area to scan, in preview pixels. Empty when a preview has no selection.
    virtual HRESULT STDMETHODCALLTYPE get_SelectionRect(tagRECT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SelectionRect(tagRECT value) = 0;

    virtual HRESULT STDMETHODCALLTYPE SelectAll() = 0;

    // With several photos, deletes the current one.
    virtual HRESULT STDMETHODCALLTYPE ClearSelection() = 0;

    virtual HRESULT STDMETHODCALLTYPE get_SelectionMade(LONG* value) = 0;

    // For each analysis, the property repeats it whenever the selection changes and the method runs it once.
    virtual HRESULT STDMETHODCALLTYPE get_AutoExposureEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoExposureEnabled(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE AutoExpose() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AutoColorEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoColorEnabled(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE AutoColor() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AutoThresholdEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoThresholdEnabled(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE AutoThreshold() = 0;

    // Set while the user drags the selection: the engine rests, and reports changes as `DimensionsChanged` only.
    virtual HRESULT STDMETHODCALLTYPE get_TrackingRect(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TrackingRect(LONG value) = 0;

    // The size of the final image, in `OutputUnits`.
    virtual HRESULT STDMETHODCALLTYPE get_OutputWidth(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_OutputWidth(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_OutputHeight(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_OutputHeight(double value) = 0;

    // The latest VN_ERROR. While there is one, automatic analyses do not run and only BMP files are saved.
    virtual HRESULT STDMETHODCALLTYPE get_LastError(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClearError() = 0;

    // From 0 to 65535.
    virtual HRESULT STDMETHODCALLTYPE get_BlackWhiteThreshold(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BlackWhiteThreshold(LONG value) = 0;

    // The VN_MATRIX_CHANNEL that black-and-white images are made from; other values are ignored.
    virtual HRESULT STDMETHODCALLTYPE get_BlackWhiteScanChannel(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BlackWhiteScanChannel(LONG value) = 0;

    // The size of the selection on the bed, in `OutputUnits`.
    virtual HRESULT STDMETHODCALLTYPE get_SelectionWidth(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SelectionWidth(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SelectionHeight(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SelectionHeight(double value) = 0;

    // The output size as a percentage of the selection's.
    virtual HRESULT STDMETHODCALLTYPE get_PercentScale(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PercentScale(double value) = 0;

    virtual HRESULT STDMETHODCALLTYPE get_SelectionAspectLock(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SelectionAspectLock(LONG value) = 0;

    // A VN_SHARPEN_LEVEL.
    virtual HRESULT STDMETHODCALLTYPE get_SharpenLevel(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SharpenLevel(LONG value) = 0;

    // The put is deferred.
    virtual HRESULT STDMETHODCALLTYPE get_InvertColors(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_InvertColors(LONG value) = 0;

    // Each array takes kHistogramBinCount counts. Channels that are not wanted may be null.
    virtual HRESULT STDMETHODCALLTYPE HistogramData(LONG* red, LONG* green, LONG* blue) = 0;
    virtual HRESULT STDMETHODCALLTYPE HistogramDataBW(LONG* data) = 0;

    // Returns the tone, colour, orientation, scale and filter settings to their defaults. Deferred.
    virtual HRESULT STDMETHODCALLTYPE ResetControls() = 0;

    // The preview's size, from 0,0: the scan area fitted into `AllowedRect`.
    virtual HRESULT STDMETHODCALLTYPE get_DrawRect(tagRECT* value) = 0;

    // Quarter turns; both are deferred.
    virtual HRESULT STDMETHODCALLTYPE RotateClockwise() = 0;
    virtual HRESULT STDMETHODCALLTYPE RotateCounterClockwise() = 0;

    // A VN_ROTATE90.
    virtual HRESULT STDMETHODCALLTYPE get_RotateTo90(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotateTo90(LONG value) = 0;

    // Scans and writes the final image, as a UI_FILE_FORMAT, before it returns. S_FALSE while busy. A failure goes to
    // `ErrorHandler` and leaves no file.
    virtual HRESULT STDMETHODCALLTYPE SaveToFile(LONG fileType, BSTR fileName) = 0;

    virtual HRESULT STDMETHODCALLTYPE get_BlackIsZero(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BlackIsZero(LONG value) = 0;

    // Keeps more than 8 bits a sample where the scanner and the file format can.
    virtual HRESULT STDMETHODCALLTYPE get_DeepPixelEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DeepPixelEnabled(LONG value) = 0;

    // The palette of the final image, or null when it has none. Free it with the task allocator.
    virtual HRESULT STDMETHODCALLTYPE PaletteDataAlloc(tagLOGPALETTE** pPal) = 0;

    // The selection on the bed, in 1/300 inch. All zero without a preview or a selection.
    virtual HRESULT STDMETHODCALLTYPE get_ScannerSelectionRect(tagRECT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScannerSelectionRect(tagRECT value) = 0;

    // What the final image will be. Finding out may start a scan.
    virtual HRESULT STDMETHODCALLTYPE get_TwainImageInfo(VN_TWAIN_IMAGE_INFO* value) = 0;

    // Whether there is a document feeder, whether it holds paper, and whether a film adapter is ready.
    virtual HRESULT STDMETHODCALLTYPE get_ADFAvailable(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ADFReady(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BrelReady(LONG* value) = 0;

    virtual HRESULT STDMETHODCALLTYPE get_OutputUnits(UNITS* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_OutputUnits(UNITS value) = 0;

    // Lets the engine choose the image type. `AutoType` does nothing without it.
    virtual HRESULT STDMETHODCALLTYPE get_AutoTypeEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoTypeEnabled(LONG value) = 0;

    virtual HRESULT STDMETHODCALLTYPE get_PhotoNegativeCapable(LONG* value) = 0;

    // Scans film through the adapter. The put is ignored while busy.
    virtual HRESULT STDMETHODCALLTYPE get_BrelScanEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BrelScanEnabled(LONG value) = 0;

    virtual HRESULT STDMETHODCALLTYPE AutoType() = 0;

    // Roughly the size of the final image, in megabytes.
    virtual HRESULT STDMETHODCALLTYPE get_ImageSize(double* value) = 0;

    // The scan area in inches, and in 1/300 inch.
    virtual HRESULT STDMETHODCALLTYPE get_XExtent(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_YExtent(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_XExtentPixel(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_YExtentPixel(LONG* value) = 0;

    // Together with `DeepPixelEnabled`, gives BMP files 16 bits a sample.
    virtual HRESULT STDMETHODCALLTYPE get_Twain48bitEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Twain48bitEnabled(LONG value) = 0;

    // The colour under a point of the preview. Left as it is for a point outside the image.
    virtual HRESULT STDMETHODCALLTYPE get_PixelColor(tagPOINT pt, VN_COLOR_VAL* value) = 0;

    // Announce a picked pixel; the exposure does not follow it.
    virtual HRESULT STDMETHODCALLTYPE put_HighlightPixel(tagPOINT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ShadowPixel(tagPOINT value) = 0;

    // As the scanner reports them.
    virtual HRESULT STDMETHODCALLTYPE get_BornOnDate(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ScanCount(LONG* value) = 0;

    // The engine's version, such as "1.1".
    virtual HRESULT STDMETHODCALLTYPE get_Version(BSTR* value) = 0;

    // Removes the screen of printed pictures. A change previews again.
    virtual HRESULT STDMETHODCALLTYPE get_DemoireEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DemoireEnabled(LONG value) = 0;

    // The film is a negative. The put is ignored while busy.
    virtual HRESULT STDMETHODCALLTYPE get_PhotoNegativeEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PhotoNegativeEnabled(LONG value) = 0;

    // Scans and prints on a device context before it returns; with paper in an enabled feeder, every sheet.
    virtual HRESULT STDMETHODCALLTYPE Print(LONG printDC) = 0;

    // Scans the final image and hands it to the sinks, header first and then band by band, before it returns.
    virtual HRESULT STDMETHODCALLTYPE SaveToWIA() = 0;

    // Put before `Startup` to choose a scanner; the get names the one in use.
    virtual HRESULT STDMETHODCALLTYPE get_DeviceName(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DeviceName(BSTR value) = 0;

    // The profile that VN_MESSAGE_LOADPROFILE asks the sink to load. A put sends that message at once.
    virtual HRESULT STDMETHODCALLTYPE get_ScanSettingsProfile(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScanSettingsProfile(BSTR value) = 0;

    virtual HRESULT STDMETHODCALLTYPE get_AutoStraightenEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoStraightenEnabled(LONG value) = 0;

    // Previews each photo from the photo feeder before saving or printing it, so that the analyses see it.
    virtual HRESULT STDMETHODCALLTYPE get_BestQualityAPFEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BestQualityAPFEnabled(LONG value) = 0;

    // A put applies an IM_CRUDE_EXPOSURE to prints; the get answers 0.
    virtual HRESULT STDMETHODCALLTYPE get_CrudeExposure(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_CrudeExposure(LONG value) = 0;

    virtual HRESULT STDMETHODCALLTYPE get_AutoCropEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoCropEnabled(LONG value) = 0;

    // A preview from the feeder keeps every sheet. Pages count from 1, and a change of page is deferred.
    virtual HRESULT STDMETHODCALLTYPE get_TotalPagesADFMultiPagePreview(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentPageADFMultiPagePreview(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_CurrentPageADFMultiPagePreview(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE NextPageADFMultiPagePreview() = 0;
    virtual HRESULT STDMETHODCALLTYPE PreviousPageADFMultiPagePreview() = 0;

    // The scanner's preferred dots per inch for colour and grey.
    virtual HRESULT STDMETHODCALLTYPE get_DefaultContoneResolution(LONG* value) = 0;

    // From 2, the best and the default, to 255, the smallest file.
    virtual HRESULT STDMETHODCALLTYPE get_JPEGCompressionQuality(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_JPEGCompressionQuality(LONG value) = 0;

    // The scanner's own features and limits; resolutions are in dots per inch.
    virtual HRESULT STDMETHODCALLTYPE get_HWCompressionTypesAvailable(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HWCompressionType(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_HWCompressionType(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ADFType(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LampTimeout(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_LampTimeout(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HWOpticalResolution(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HWMaxResolution(LONG* value) = 0;

    // The range to offer for `FinalResolution`.
    virtual HRESULT STDMETHODCALLTYPE get_MaxResolution(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MinResolution(LONG* value) = 0;

    // The text on the scanner's display.
    virtual HRESULT STDMETHODCALLTYPE get_HWLCDString(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_HWLCDString(BSTR value) = 0;

    virtual HRESULT STDMETHODCALLTYPE get_CanUnZoom(LONG* value) = 0;

    // Any put makes this a copier's session. True turns the automatic selection functions off; false restores the
    // defaults, with automatic cropping on.
    virtual HRESULT STDMETHODCALLTYPE get_CopyScanEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_CopyScanEnabled(LONG value) = 0;

    virtual HRESULT STDMETHODCALLTYPE get_ADFDuplexAvailable(LONG* value) = 0;

    // The put is ignored unless the duplex unit can be switched by software.
    virtual HRESULT STDMETHODCALLTYPE get_ADFDuplexEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ADFDuplexEnabled(LONG value) = 0;

    virtual HRESULT STDMETHODCALLTYPE get_HWDetectEndOfPage(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_EnhancedColorEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_EnhancedColorEnabled(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AutoCropScanType(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoCropScanType(LONG value) = 0;

    // The scan areas of the flatbed, the feeder and the film adapter, in 1/300 inch.
    virtual HRESULT STDMETHODCALLTYPE get_HWFlatbedXExtentPixel(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HWFlatbedYExtentPixel(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HWADFXExtentPixel(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HWADFYExtentPixel(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HWBrelXExtentPixel(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HWBrelYExtentPixel(LONG* value) = 0;

    // Send VN_MESSAGE_LOADPROFILE and VN_MESSAGE_SETPREFERENCES; both are deferred. A profile named before the first
    // preview is asked for again after it.
    virtual HRESULT STDMETHODCALLTYPE LoadProfile(BSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE LoadPreferences() = 0;

    // A VN_SCANNER_TYPE.
    virtual HRESULT STDMETHODCALLTYPE get_HWScannerType(LONG* value) = 0;

    // Whether a preview, an analysis or an output job is running.
    virtual HRESULT STDMETHODCALLTYPE get_IsBusy(LONG* value) = 0;

    virtual HRESULT STDMETHODCALLTYPE get_NoiseReductionEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_NoiseReductionEnabled(LONG value) = 0;
};

struct IVortan2 : IVortan {
    static constexpr IID kIid{0x6F3C5212, 0x8B1D, 0x4E57, {0xA9, 0xC4, 0x2D, 0x70, 0xE5, 0xB8, 0x1F, 0x36}};

    // Scans from the feeder. The put gives S_FALSE without a feeder, and for turning off that of a sheet-fed scanner.
    virtual HRESULT STDMETHODCALLTYPE get_ADFEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ADFEnabled(LONG value) = 0;
};

struct IVortan3 : IVortan2 {
    static constexpr IID kIid{0x6F3C5213, 0x8B1D, 0x4E57, {0xA9, 0xC4, 0x2D, 0x70, 0xE5, 0xB8, 0x1F, 0x36}};

    // Runs a whole preview before it returns; S_FALSE when it failed. After a good one the timer stays stopped until
    // a member such as `SaveToFile` starts it again.
    virtual HRESULT STDMETHODCALLTYPE PreviewToWIA() = 0;

    // A VN_NETWORK_CODES value, or kScannerNetworkInUseError.
    virtual HRESULT STDMETHODCALLTYPE get_NetworkDeviceStatus(LONG* value) = 0;

    virtual HRESULT STDMETHODCALLTYPE get_HWFirmwareVersion(BSTR* value) = 0;

    // Makes the next `Preview` keep `ScannerSelectionRect`, with the automatic selection functions off.
    virtual HRESULT STDMETHODCALLTYPE LockScannerSelectionRect() = 0;

    // The caller is an image-acquisition driver: no question about a network scanner, no page analysis when saving.
    virtual HRESULT STDMETHODCALLTYPE get_WIAScan(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_WIAScan(LONG value) = 0;

    virtual HRESULT STDMETHODCALLTYPE get_JPEGProgressiveEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_JPEGProgressiveEnabled(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HWModelString(BSTR* value) = 0;

    // Shrinks fed sheets to the printer's page.
    virtual HRESULT STDMETHODCALLTYPE get_ADFPrintScaleToFit(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ADFPrintScaleToFit(LONG value) = 0;

    // The scale that film starts with. A put applies it as well.
    virtual HRESULT STDMETHODCALLTYPE get_PercentScaleDefault(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PercentScaleDefault(double value) = 0;

    // Restores faded colours.
    virtual HRESULT STDMETHODCALLTYPE get_AutoFadedColorEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoFadedColorEnabled(LONG value) = 0;

    // Announces a picked pixel; the colour balance does not follow it.
    virtual HRESULT STDMETHODCALLTYPE SetHighlightHuePixel(tagPOINT newVal) = 0;

    // Keeps nothing: the get answers an empty VARIANT.
    virtual HRESULT STDMETHODCALLTYPE get_MessageValue(LONG message, VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_MessageValue(LONG message, VARIANT value) = 0;
};

struct IVortan4 : IVortan3 {
    static constexpr IID kIid{0x6F3C5214, 0x8B1D, 0x4E57, {0xA9, 0xC4, 0x2D, 0x70, 0xE5, 0xB8, 0x1F, 0x36}};

    // Another view of `Highlight` and `Shadow`, for prints only; both from -127 to 128.
    virtual HRESULT STDMETHODCALLTYPE get_Brightness(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Brightness(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Contrast(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Contrast(LONG value) = 0;

    // Both have no effect and read 0.
    virtual HRESULT STDMETHODCALLTYPE get_RetinexEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RetinexEnabled(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RetinexMask(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RetinexMask(LONG value) = 0;

    // Every read first sends VN_MESSAGE_SET_AUTO_ROTATE_PREF, which a sink answers with a put.
    virtual HRESULT STDMETHODCALLTYPE get_AutoRotateScanFromAPF(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoRotateScanFromAPF(LONG value) = 0;
};

struct IVortan5 : IUnknown {
    static constexpr IID kIid{0x6F3C5215, 0x8B1D, 0x4E57, {0xA9, 0xC4, 0x2D, 0x70, 0xE5, 0xB8, 0x1F, 0x36}};

    // The gamma that the output is encoded with, from 1.0 to 4.0.
    virtual HRESULT STDMETHODCALLTYPE get_Gamma(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Gamma(double value) = 0;

    virtual HRESULT STDMETHODCALLTYPE get_DustAndScratchEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DustAndScratchEnabled(LONG value) = 0;

    // A VN_DUSTNSCRATCH_LEVEL.
    virtual HRESULT STDMETHODCALLTYPE get_DustAndScratchLevel(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DustAndScratchLevel(LONG value) = 0;

    // Which film holder lies in the adapter.
    virtual HRESULT STDMETHODCALLTYPE get_BrelTemplateNumber(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BrelTemplateNumber(LONG value) = 0;

    // What the page analysis selects.
    virtual HRESULT STDMETHODCALLTYPE get_AnalysisMode(VN_ANALYSIS_MODE* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AnalysisMode(VN_ANALYSIS_MODE value) = 0;

    // Tells the scanner's driver that the caller has finished with it.
    virtual HRESULT STDMETHODCALLTYPE EndSession() = 0;
};

// Switches the feeder between one side and both, where the scanner lets software do so.
struct IADFDuplexSWControl : IUnknown {
    static constexpr IID kIid{0x6F3C5216, 0x8B1D, 0x4E57, {0xA9, 0xC4, 0x2D, 0x70, 0xE5, 0xB8, 0x1F, 0x36}};

    virtual HRESULT STDMETHODCALLTYPE get_HasADFDuplexSWControl(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_UseADFDuplex(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_UseADFDuplex(LONG value) = 0;
};

// Several selections on one bed, each with settings of its own.
struct IMultiPhoto : IUnknown {
    static constexpr IID kIid{0x6F3C5217, 0x8B1D, 0x4E57, {0xA9, 0xC4, 0x2D, 0x70, 0xE5, 0xB8, 0x1F, 0x36}};

    virtual HRESULT STDMETHODCALLTYPE get_NumberOfPhotos(LONG* value) = 0;

    // Counts from 0. Settings and output jobs apply to the current photo.
    virtual HRESULT STDMETHODCALLTYPE get_CurrentPhoto(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_CurrentPhoto(LONG value) = 0;

    // Lets a preview find several photos.
    virtual HRESULT STDMETHODCALLTYPE get_MultiPhotoEnabled(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_MultiPhotoEnabled(LONG value) = 0;

    // Adds a photo, given in preview pixels. An empty rectangle stores the current photo's settings instead.
    virtual HRESULT STDMETHODCALLTYPE AddPhoto(tagRECT rc) = 0;

    virtual HRESULT STDMETHODCALLTYPE DeleteCurrentPhoto() = 0;

    // The photos' rectangles in preview pixels. Free the array with the task allocator.
    virtual HRESULT STDMETHODCALLTYPE GetAllPhotos(LONG* size, tagRECT** ppRectangles) = 0;

    virtual HRESULT STDMETHODCALLTYPE DeleteAllPhotos() = 0;
};
