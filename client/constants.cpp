#include "client/constants.h"

#include <algorithm>
#include <cstdio>

namespace dravix::client {
namespace {

// clang-format off
#define NAMED(constant) Constant{#constant, constant}

const Enumeration kEnumerations[] = {
    {"VN_IMAGE_TYPE", {
        NAMED(VN_COLOR), NAMED(VN_PALETTE_OPT), NAMED(VN_PALETTE_WEB), NAMED(VN_PALETTE_SYS),
        NAMED(VN_PALETTE_SPOT), NAMED(VN_GRAYSCALE), NAMED(VN_BWBITMAP), NAMED(VN_BWHALFTONE)}},
    {"VN_MATRIX_CHANNEL", {
        NAMED(VN_RGB_CHANNEL), NAMED(VN_NTSC_GRAY_CHANNEL), NAMED(VN_RED_CHANNEL), NAMED(VN_GREEN_CHANNEL),
        NAMED(VN_BLUE_CHANNEL), NAMED(VN_PASSTHRU_CHANNEL)}},
    {"VN_SHARPEN_LEVEL", {
        NAMED(VN_SHARPEN_NONE), NAMED(VN_SHARPEN_LOW), NAMED(VN_SHARPEN_MEDIUM), NAMED(VN_SHARPEN_HIGH),
        NAMED(VN_SHARPEN_EXTREME)}},
    {"VN_ROTATE90", {
        NAMED(VN_ROTATETO_0), NAMED(VN_ROTATETO_90), NAMED(VN_ROTATETO_180), NAMED(VN_ROTATETO_270)}},
    {"UI_FILE_FORMAT", {
        NAMED(UI_TIFF), NAMED(UI_TIFFLZW), NAMED(UI_PICT), NAMED(UI_BMP), NAMED(UI_JPEG), NAMED(UI_PCX),
        NAMED(UI_GIF), NAMED(UI_FPX), NAMED(UI_PNG)}},
    {"VN_DUSTNSCRATCH_LEVEL", {
        NAMED(VN_DUSTNSCRATCH_LOW), NAMED(VN_DUSTNSCRATCH_MEDIUM), NAMED(VN_DUSTNSCRATCH_HIGH)}},
    {"UNITS", {
        NAMED(kUnitsInches), NAMED(kUnitsCentimeters), NAMED(kUnitsPoints), NAMED(kUnitsPixels)}},
    {"VN_ANALYSIS_MODE", {
        NAMED(VN_ANALYSIS_MODE_SINGLE_REGION), NAMED(VN_ANALYSIS_MODE_MULTIPLE_REGIONS),
        NAMED(VN_ANALYSIS_MODE_BOUNDING_BOX), NAMED(VN_ANALYSIS_MODE_FULL_SCAN_AREA)}},
    {"IM_CRUDE_EXPOSURE", {
        NAMED(CE_DARKEST), NAMED(CE_DARKER), NAMED(CE_NORMAL), NAMED(CE_LIGHTER), NAMED(CE_LIGHTEST)}},
    {"VN_LAMP_STATE", {
        NAMED(VN_LAMP_OFF), NAMED(VN_LAMP_ENERGY_STAR), NAMED(VN_LAMP_ON)}},
    {"IMAGE_CLASS", {
        NAMED(kIMphoto), NAMED(kIMimageText), NAMED(kIMmixedImage), NAMED(kIMeditText)}},
};

constexpr Constant kErrors[] = {
    NAMED(kBadThingError), NAMED(kNoError), NAMED(kUserCancel), NAMED(kMemoryError), NAMED(kMissingScannerError),
    NAMED(kScannerHomeMissing), NAMED(kScannerFlatbedLampError), NAMED(kScannerZUVGrossCalibrationError),
    NAMED(kScannerCommunicationsError), NAMED(kScannerBusy), NAMED(kScannerAlreadyInUse), NAMED(kScannerBrelError),
    NAMED(kDiskFull), NAMED(kADFJam), NAMED(kADFLever), NAMED(kFileOpenError), NAMED(kFileCreateError),
    NAMED(kFileReadError), NAMED(kFileWriteError), NAMED(kFileCloseError), NAMED(kPrintError),
    NAMED(kMissingPrinter), NAMED(kNotEnoughDiskSpace), NAMED(kProgrammerError), NAMED(kNotImplementedError),
    NAMED(kExternalComponentBrokenMissing), NAMED(kUnknown), NAMED(kScannerADFHatchOpenError),
    NAMED(kScannerADFEmpty), NAMED(kScannerAPFJam), NAMED(kScannerAPFGeneralError), NAMED(kScannerNeedsPaperError),
    NAMED(kFileExceedsMaxSupportedSize), NAMED(kSmallAngleRotationError), NAMED(kScannerNetworkInUseError),
    NAMED(kScannerADFDuplexPageTooLong), NAMED(kScannerADFPickFailed), NAMED(kADFJamInputTray),
    NAMED(kADFJamOutputTray), NAMED(kADFJamCleanout)};

constexpr Constant kResults[] = {
    NAMED(S_FALSE), NAMED(E_FAIL), NAMED(E_INVALIDARG), NAMED(E_NOINTERFACE), NAMED(E_OUTOFMEMORY),
    NAMED(E_POINTER), NAMED(REGDB_E_CLASSNOTREG), NAMED(kNetworkScanCancelled), NAMED(kNetworkScanRefused)};
// clang-format on

std::string nameOf(std::span<const Constant> constants, LONG value)
{
    const auto found = std::ranges::find(constants, value, &Constant::value);
    return std::string(found == constants.end() ? "unknown error" : found->name);
}

}  // namespace

std::span<const Enumeration> enumerations() { return kEnumerations; }

std::optional<LONG> findConstant(std::string_view name)
{
    for (const Enumeration& enumeration : kEnumerations) {
        const auto found = std::ranges::find(enumeration.constants, name, &Constant::name);
        if (found != enumeration.constants.end())
            return found->value;
    }
    return std::nullopt;
}

std::string describeError(LONG error) { return nameOf(kErrors, error) + " (" + std::to_string(error) + ")"; }

std::string describeResult(HRESULT result)
{
    char number[sizeof " (0x00000000)"];
    std::snprintf(number, sizeof number, " (0x%08X)", static_cast<unsigned>(result));
    return nameOf(kResults, result) + number;
}

}  // namespace dravix::client
