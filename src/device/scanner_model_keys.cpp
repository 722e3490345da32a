// How the scanner model answers for its device on the bus. A driver call that fails, or whose interface version the
// driver lacks, answers 0 unless something else is said.
#include "device/scanner_model.h"
#include "dravix/enums.h"

namespace dravix {
namespace {

// Scans of more bits than these are deep.
constexpr int32_t kShallowBits = 8;

constexpr int32_t kReservedValue = 4;
constexpr size_t kLongestVariant = 16;

// At 300 units to the inch, 2550 gives 8.5.
ParamValue asInches(int32_t bedUnits) { return ParamValue::fromDouble(bedUnits * (1.0 / kBedUnitsPerInch)); }

}  // namespace

// A key needs an entry here and a case in one of the getters. One that has only the entry, such as
// kParamHwLutCapsA, gets the empty value at the end of getCapability().
void TScannerModelVarn::provideKeys()
{
    // clang-format off
    provide({kParamDeepPixelEnabled, kParamDeepPixelActive, kParamStreakModeBrel, kParamStreakMode,
             kParamSourceIsColor, kParamHwLutCapsA, kParamHwLutCapsB,
             kParamXExtent, kParamYExtent, kParamXExtentPixel, kParamYExtentPixel,
             kParamHWFlatbedXExtentPixel, kParamHWFlatbedYExtentPixel, kParamHWADFXExtentPixel, kParamHWADFYExtentPixel,
             kParamHWBrelXExtentPixel, kParamHWBrelYExtentPixel, kParamHwExtentSpare,
             kParamAdfEject, kParamADFReady, kParamADFAvailable, kParamADFEnabled, kParamBrelReady,
             kParamHasADFDuplexSWControl, kParamUseADFDuplex, kParamLampReady, kParamDemoireEnabled, kParamHwValue256,
             kParamHWMaxResolution, kParamHWOpticalResolution, kParamHwBitDepth, kParamHwReserved1, kParamHwReserved2,
             kParamDeviceGuid, kParamDeviceRecordName, kParamDeviceConnection, kParamDeviceRecordId, kParamDeviceName,
             kParamHwLutEntries, kParamHwLutMaxValue, kParamHwLutEntryBytes,
             kParamBornOnDate, kParamScanCount, kParamHwLidFlag,
             kParamHWCompressionTypesAvailable, kParamHWCompressionType, kParamADFType, kParamLampTimeout,
             kParamHWLCDString, kParamHwRotation, kParamHwRotationMode, kParamHWDetectEndOfPage, kParamHwAdfFlag,
             kParamHWScannerType, kParamNetworkDeviceStatus, kParamHWModelString, kParamHwModelString2,
             kParamADFDuplexAvailable, kParamADFDuplexEnabled, kParamBrelTemplateNumber});
    // clang-format on
}

// An empty optional means that the group does not know the key, so a value of 0 or false is still
// an answer and ends the search. getCapability() comes last and must answer whatever is left.
ParamValue TScannerModelVarn::get(ParamKey key)
{
    if (const auto value = getSetting(key))
        return *value;
    if (const auto value = getIdentity(key))
        return *value;
    if (const auto value = getExtent(key))
        return *value;
    if (const auto value = getFeederState(key))
        return *value;
    return getCapability(key);
}

std::optional<ParamValue> TScannerModelVarn::getSetting(ParamKey key)
{
    switch (key) {
    case kParamDeepPixelEnabled: return m_deepPixel;
    // Wanting deep pixels is not enough: at 8 bits this is false, at 12 true. The depth depends on
    // the bed in use, so the answer can change without a change of the setting.
    case kParamDeepPixelActive: return m_deepPixel && getParam(kParamHwBitDepth) > kShallowBits;
    case kParamDemoireEnabled: return m_demoire;
    case kParamLampTimeout: return m_lampTimeout;
    case kParamHWLCDString: return m_lcdText.c_str();
    case kParamBrelTemplateNumber: return m_templateNumber;
    // No copy is kept here; set() hands the type to the driver, and the driver is asked for it
    // again.
    case kParamHWCompressionType: return m_driver.ask(&IPellamScanner::GetCompressionType);
    case kParamNetworkDeviceStatus: return networkStatus();
    default: return std::nullopt;
    }
}

// The record and the model name were fixed at construction. The scanner type, the date and the
// count are asked of the driver each time.
std::optional<ParamValue> TScannerModelVarn::getIdentity(ParamKey key)
{
    switch (key) {
    case kParamDeviceGuid: return m_deviceClassText.c_str();
    case kParamDeviceRecordId: return m_record.m_id;
    case kParamDeviceRecordName: return m_record.m_name;
    case kParamDeviceName: return m_record.m_deviceName;
    case kParamDeviceConnection: return m_record.m_connection;
    case kParamHWModelString: return m_modelName.c_str();
    case kParamHwModelString2: return variant().c_str();
    case kParamHWScannerType: return m_driver.ask(&IPellamScanner::GetScannerType);
    case kParamBornOnDate: return m_driver.ask(&IPellamScanner::GetBornOnDate);
    case kParamScanCount: return m_driver.ask(&IPellamScanner::GetScanCount);
    default: return std::nullopt;
    }
}

// The first four keys speak of the bed of the next scan, and a failure to answer them is noted in
// m_bedAnswers for startScan(). The others ask about a fixed bed and note no failure, so a
// question about a bed not in use cannot stop a scan.
std::optional<ParamValue> TScannerModelVarn::getExtent(ParamKey key) const
{
    switch (key) {
    case kParamXExtent: return asInches(currentBedWidth());
    case kParamYExtent: return asInches(currentBedHeight());
    case kParamXExtentPixel: return currentBedWidth();
    case kParamYExtentPixel: return currentBedHeight();
    case kParamHWFlatbedXExtentPixel: return bedWidth(false, false);
    case kParamHWFlatbedYExtentPixel: return bedHeight(false, false);
    case kParamHWADFXExtentPixel: return bedWidth(false, true);
    case kParamHWADFYExtentPixel: return bedHeight(false, true);
    case kParamHWBrelXExtentPixel: return bedWidth(true, false);
    case kParamHWBrelYExtentPixel: return bedHeight(true, false);
    default: return std::nullopt;
    }
}

// kParamADFEnabled and kParamUseADFDuplex are the model's own settings, while
// kParamADFDuplexEnabled is the driver's word, so the two duplex keys can differ.
std::optional<ParamValue> TScannerModelVarn::getFeederState(ParamKey key)
{
    switch (key) {
    case kParamADFEnabled: return m_adfEnabled;
    case kParamUseADFDuplex: return m_duplex;
    case kParamADFReady: return feederReady();
    case kParamHwAdfFlag: return canRescan();
    case kParamADFAvailable: return m_driver.askFlag(&IPellamScanner::GetAdfAvailable);
    case kParamADFType: return feederType();
    case kParamHwLidFlag: return m_driver.askFlag(&IPellamScanner::GetLidFlag);
    case kParamHWDetectEndOfPage: return m_driver.askFlag(&IPellamScanner::GetDetectEndOfPage);
    case kParamHwRotationMode: return m_driver.ask(&IPellamScanner3::GetRotationMode);
    case kParamADFDuplexAvailable: return m_driver.askFlag(&IPellamScanner3::GetAdfDuplexAvailable);
    case kParamADFDuplexEnabled: return m_driver.askFlag(&IPellamScanner3::GetAdfDuplexEnabled);
    case kParamHasADFDuplexSWControl: return m_driver.askFlag(&IPellamScanner5::GetHasAdfDuplexSWControl);
    default: return std::nullopt;
    }
}

ParamValue TScannerModelVarn::getCapability(ParamKey key) const
{
    switch (key) {
    case kParamSourceIsColor: return sourceIsColor();
    case kParamHwBitDepth: return deviceBitDepth();
    case kParamHWMaxResolution: return resolutions().maximum;
    case kParamHWOpticalResolution: return resolutions().optical;
    case kParamHwLutEntries: return m_driver.ask(&IPellamScanner::GetLutEntries);
    case kParamHwLutMaxValue: return m_driver.ask(&IPellamScanner::GetLutMaxValue);
    case kParamHwLutEntryBytes: return m_driver.ask(&IPellamScanner::GetLutEntryBytes);
    case kParamHWCompressionTypesAvailable: return m_driver.ask(&IPellamScanner::GetCompressionTypes);
    case kParamStreakMode: return streakMode(false);
    case kParamStreakModeBrel: return streakMode(true);
    case kParamLampReady: return lampReady();
    case kParamBrelReady: return adapterMayBeReady();
    case kParamHwRotation: return adapterRotation();
    case kParamHwLutCapsB: return 1;
    case kParamHwReserved1:
    case kParamHwReserved2: return kReservedValue;
    // Also reached by provided keys that no getter has a case for.
    default: return {};
    }
}

void TScannerModelVarn::set(ParamKey key, ParamValue value)
{
    switch (key) {
    case kParamDeepPixelEnabled:
        // The exchange stores the new value and gives the old one, so listeners hear only of a
        // real change.
        if (std::exchange(m_deepPixel, value.asBool()) != value.asBool())
            fire(kParamDeepPixelActive);
        break;
    case kParamLampTimeout:
        // An unchanged value costs no driver call. openDevice() sends the first one.
        if (std::exchange(m_lampTimeout, value.asInt()) != value.asInt())
            m_driver->SetLampTimeout(m_lampTimeout);
        break;
    case kParamADFEnabled: switchFeeder(value.asBool()); break;
    case kParamUseADFDuplex:
        // The request is dropped, not kept for later: with the feeder off, true is stored as
        // false, and switching the feeder on afterwards does not bring it back. The feeder must
        // therefore be set first.
        m_duplex = getParamBool(kParamHasADFDuplexSWControl) && m_adfEnabled && value.asBool();
        break;
    case kParamDemoireEnabled: m_demoire = value.asBool(); break;
    case kParamBrelTemplateNumber: m_templateNumber = value.asInt(); break;
    // Only stored here; sendPanelText() sends it with the next scan that is not a preview.
    case kParamHWLCDString: m_lcdText = platform::textOf(value.asPointer<const OLECHAR>()); break;
    case kParamHWCompressionType: m_driver->SetCompressionType(value.asInt()); break;
    case kParamNetworkDeviceStatus:
        // A driver without version 3 has nowhere to put the status, so the value is dropped.
        if (auto* driver = m_driver.as<IPellamScanner3>())
            driver->SetNetworkDeviceStatus(value.asInt());
        break;
    default: break;
    }
}

void TScannerModelVarn::changed(ParamKey key)
{
    switch (key) {
    case kParamBrelScanEnabled: switchAdapter(); break;
    // Whether deep pixels are active is worked out from the depth, so a new depth may change that
    // answer too.
    case kParamHwBitDepth: fire(kParamDeepPixelActive); break;
    case kParamAdfEject:
        // Without a feeder there is nothing to eject, and the driver is not called.
        if (getParamBool(kParamADFAvailable))
            m_driver->AdfEject();
        break;
    case kParamEndSession:
        if (getParamBool(kParamIsBusy)) {
            m_driver->EndScan();
            m_driver->Close();
        }
        break;
    default: break;
    }
}

void TScannerModelVarn::switchFeeder(bool enabled)
{
    // Asking for a feeder that is not available counts as asking for it to be off. If it is off
    // already, the next check returns without telling anybody.
    enabled = enabled && getParamBool(kParamADFAvailable);
    if (enabled == m_adfEnabled)
        return;
    // A scanner that has nothing but its feeder keeps it on.
    if (!enabled && m_driver.ask(&IPellamScanner::GetScannerType) == kPellamScrollFed)
        return;
    // Set before the keys fire, because a listener that asks for them gets answers worked out from
    // this member: canRescan() reads it, and deviceBitDepth() passes it to the driver.
    m_adfEnabled = enabled;
    fire({kParamHwAdfFlag, kParamHwBitDepth});
}

void TScannerModelVarn::switchAdapter()
{
    const bool wanted = adapterWanted();
    // Compares the wish with what the device was last told, so a repeated notice does no work.
    if (wanted == m_brelOn)
        return;
    if (!wanted) {
        // The result is not looked at; the adapter counts as off from here on.
        m_driver->SetBrelEnabled(false);
    } else if (!getParamBool(kParamBrelReady) || FAILED(m_adapterHr = m_driver->SetBrelEnabled(true))) {
        // Taking the wish back brings control here again through changed(). m_brelOn is still
        // false, so that inner call finds nothing to do and returns.
        setParam(kParamBrelScanEnabled, false);
        return;
    }
    m_brelOn = wanted;
    fire(kParamHwBitDepth);
}

// Version 8 measures the bed for the chosen template, and an older driver is asked without one.
// Either result goes through bedSize(), which decides between the new size, the remembered one and
// 0.
int32_t TScannerModelVarn::bedWidth(bool adapter, bool feeder, HRESULT* failure) const
{
    auto* templated = m_driver.as<IPellamScanner8>();
    int32_t width = 0;
    const HRESULT result = templated ? templated->GetBedWidth(adapter, templateNumber(), feeder, &width)
                                     : m_driver->GetBedWidth(adapter, feeder, &width);
    return bedSize(m_knownWidths, adapter, feeder, result, width, failure);
}

// Works as bedWidth() does but with a memory of its own, so a failure for one dimension does not
// touch what is known of the other.
int32_t TScannerModelVarn::bedHeight(bool adapter, bool feeder, HRESULT* failure) const
{
    auto* templated = m_driver.as<IPellamScanner8>();
    int32_t height = 0;
    const HRESULT result = templated ? templated->GetBedHeight(adapter, templateNumber(), feeder, &height)
                                     : m_driver->GetBedHeight(adapter, feeder, &height);
    return bedSize(m_knownHeights, adapter, feeder, result, height, failure);
}

// A bed keeps its size, so a failure to give it again passes unseen, as an answer would have.
int32_t TScannerModelVarn::bedSize(KnownBedSizes& known, bool adapter, bool feeder, HRESULT result, int32_t size,
                                   HRESULT* failure) const
{
    // The slots are flatbed 0, flatbed with feeder 1, adapter 2 and adapter with feeder 3.
    KnownBedSize& last = known[(adapter ? 2 : 0) + (feeder ? 1 : 0)];
    // A remembered size serves only for the template it was given for. If template 1 gave 2000 and
    // the question for template 2 fails, the answer is 0 and the caller learns of the failure.
    const bool standsIn = FAILED(result) && last.known && last.templateNumber == templateNumber();
    // Written on success too, so a good answer wipes out the failure of an earlier one.
    if (failure)
        *failure = standsIn ? S_OK : result;
    // After this, last.size is the new size on success and the remembered one otherwise, so the
    // return can use it for both.
    if (SUCCEEDED(result))
        last = {true, templateNumber(), size};
    return SUCCEEDED(result) || standsIn ? last.size : 0;
}

int32_t TScannerModelVarn::adapterRotation() const
{
    // The rotation, too, may depend on the template, which only version 8 can be told.
    auto* templated = m_driver.as<IPellamScanner8>();
    return answerOf<int32_t>([&](int32_t* degrees) {
        return templated ? templated->GetRotation(templateNumber(), degrees) : m_driver->GetRotation(degrees);
    });
}

int32_t TScannerModelVarn::deviceBitDepth() const
{
    // The depth is asked for the bed that the next scan will use, which is why switching either
    // the feeder or the adapter fires kParamHwBitDepth.
    return answerOf<int32_t>([&](int32_t* bits) { return m_driver->GetBitDepth(adapterWanted(), m_adfEnabled, bits); });
}

TScannerModelVarn::Resolutions TScannerModelVarn::resolutions() const
{
    // A failed call gives 0 for both numbers, even if the driver had already written one of them.
    return answerOf<Resolutions>(
        [&](Resolutions* dpi) { return m_driver->GetResolutions(&dpi->maximum, &dpi->optical); });
}

int32_t TScannerModelVarn::streakMode(bool adapter) const
{
    // ask() fits only getters with a single argument, so the missing version is handled here.
    auto* driver = m_driver.as<IPellamScanner4>();
    return driver ? answerOf<int32_t>([&](int32_t* mode) { return driver->GetStreakMode(adapter, mode); }) : 0;
}

// A device that fails to say is not taken for a grey one, which would turn its colour pictures grey for good. A grey
// device's one channel comes out grey whatever is asked of it.
bool TScannerModelVarn::sourceIsColor() const
{
    uint8_t color = 0;
    return FAILED(m_driver->GetSourceIsColor(&color)) || color != 0;
}

// An adapter that fails to say whether it is ready is taken to be: switching it on then tells whether it can.
bool TScannerModelVarn::adapterMayBeReady() const
{
    uint8_t ready = 0;
    return FAILED(m_driver->GetBrelReady(&ready)) || ready != 0;
}

bool TScannerModelVarn::lampReady() const
{
    // Passes what the device was last switched to, not what is wanted, since the two differ while
    // a switch is under way.
    return answerOf<uint8_t>([&](uint8_t* ready) { return m_driver->GetLampReady(ready, m_brelOn); });
}

// A feeder keeps its type, so a failure to give it again passes unseen, as an answer would have. Taken as 0, a
// document feeder would pass for a photo feeder, whose bed the page analysis reads otherwise.
int32_t TScannerModelVarn::feederType()
{
    int32_t type = 0;
    if (SUCCEEDED(m_driver->GetAdfType(&type)))
        m_feederType = type;
    return m_feederType.value_or(0);
}

bool TScannerModelVarn::feederReady()
{
    // Without a feeder the second question is not put, and m_pendingHr keeps its value. Otherwise
    // the result of GetAdfReady is stored there: a failure answers not ready and is reported by
    // the next startScan(), unless a later success replaces it first.
    return m_driver.askFlag(&IPellamScanner::GetAdfAvailable) &&
           answerOf<uint8_t>([&](uint8_t* ready) { return m_pendingHr = m_driver->GetAdfReady(ready); });
}

bool TScannerModelVarn::canRescan() const
{
    if (auto* driver = m_driver.as<IPellamScanner3>()) {
        uint8_t flag = 0;
        // A device that fails to say is taken at its safest: the flatbed scans again, a fed sheet is not fed twice.
        return SUCCEEDED(driver->GetAdfFlag(&flag, m_adfEnabled)) ? flag != 0 : !m_adfEnabled;
    }
    // Before version 3 the flag is asked only with the feeder on; the flatbed can always scan
    // again.
    return !m_adfEnabled || m_driver.askFlag(&IPellamScanner::GetAdfFlag);
}

int32_t TScannerModelVarn::networkStatus() const
{
    int32_t status = VN_S_NETWORK_SCAN_READY;
    auto* driver = m_driver.as<IPellamScanner3>();
    // A driver without version 3 counts as a success and leaves the status at ready.
    const HRESULT result = driver ? driver->GetNetworkDeviceStatus(&status) : S_OK;
    // This failure has a status of its own, so it is told apart before the others are merged into
    // one.
    if (result == PELLAM_E_NETWORK_IN_USE)
        return kScannerNetworkInUseError;
    // A device that cannot say how the network stands has not been cancelled by it; the scan will tell its trouble.
    return SUCCEEDED(result) ? status : VN_E_NETWORK_ERROR;
}

// A model without a variant is its own.
const std::u16string& TScannerModelVarn::variant()
{
    // The driver is asked only while no variant is known. A text that is longer than 16 characters
    // is cut there, and a failed call leaves the variant empty.
    if (m_variant.empty())
        m_variant = m_driver.askText(&IPellamScanner8::GetModelString).value_or(u"").substr(0, kLongestVariant);
    if (m_variant.empty())
        m_variant = m_modelName;
    return m_variant;
}

}  // namespace dravix
