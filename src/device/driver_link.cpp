/*
 * Asks the driver once for each interface version and keeps the references, so that a later call
 * only has to test a pointer for null. It also turns the results of driver calls into the engine's
 * statuses.
 */
#include "device/driver_link.h"

namespace dravix {

DriverLink::DriverLink(const platform::ComPtr<IPellamScanner>& driver)
{
    const auto query = [&]<class Version>(platform::ComPtr<Version>& version) { version = driver.query<Version>(); };
    // The first reference is the driver as given. The fold then runs one query for each later
    // element of the tuple, with the version taken from the element's own type.
    const auto hold = [&](auto& first, auto&... later) {
        first = driver;
        (query(later), ...);
    };
    std::apply(hold, m_versions);
}

Status mapError(HRESULT result)
{
    // Several results may share a status: a bad call, a null pointer and an invalid argument are
    // all programmer errors.
    switch (result) {
    case PELLAM_E_BAD_CALL:
    case E_POINTER:
    case E_INVALIDARG: return kProgrammerError;
    case PELLAM_E_NOT_IMPLEMENTED: return kNotImplementedError;
    case PELLAM_E_NO_SCANNER: return kMissingScannerError;
    case PELLAM_E_HOME_MISSING: return kScannerHomeMissing;
    case PELLAM_E_CALIBRATION: return kScannerZUVGrossCalibrationError;
    case PELLAM_E_IN_USE: return kScannerAlreadyInUse;
    case PELLAM_E_COMMUNICATIONS: return kScannerCommunicationsError;
    case PELLAM_E_COMPONENT_BROKEN: return kExternalComponentBrokenMissing;
    case PELLAM_E_CANCELLED: return kUserCancel;
    case PELLAM_E_ADF_JAM: return kADFJam;
    case PELLAM_E_LAMP: return kScannerFlatbedLampError;
    case PELLAM_E_BREL: return kScannerBrelError;
    case PELLAM_E_ADF_HATCH_OPEN: return kScannerADFHatchOpenError;
    case PELLAM_E_ADF_EMPTY: return kScannerADFEmpty;
    case PELLAM_E_APF_JAM: return kScannerAPFJam;
    case PELLAM_E_APF_GENERAL: return kScannerAPFGeneralError;
    case PELLAM_E_NEEDS_PAPER: return kScannerNeedsPaperError;
    case PELLAM_E_NETWORK_IN_USE: return kScannerNetworkInUseError;
    case PELLAM_E_DUPLEX_PAGE_TOO_LONG: return kScannerADFDuplexPageTooLong;
    case PELLAM_E_ADF_PICK_FAILED: return kScannerADFPickFailed;
    case PELLAM_E_ADF_JAM_INPUT_TRAY: return kADFJamInputTray;
    case PELLAM_E_ADF_JAM_OUTPUT_TRAY: return kADFJamOutputTray;
    case PELLAM_E_ADF_JAM_CLEANOUT: return kADFJamCleanout;
    case E_OUTOFMEMORY: return kMemoryError;
    // Success codes other than S_OK, such as S_FALSE, also count as no error.
    default: return SUCCEEDED(result) ? kNoError : kUnknown;
    }
}

}  // namespace dravix
