/*
 * Opens a scanner in three steps, each needing the one before: the enumerator gives a device
 * record, an ini file in the module's folder turns the record's class into a driver CLSID, and a
 * model built on that driver opens the device. A failure at one step ends the attempt with a
 * status and no source.
 */
#include "device/discovery.h"

#include "device/scanner_model.h"
#include "platform/fault_report.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace dravix {
namespace {

constexpr std::string_view kMapFile = "zvgmap.ini";
constexpr const char* kMapSection = "PellamVarnGuidMap";

std::optional<TdeviceRecord> findDevice(std::u16string_view name)
{
    platform::ComPtr<IPellamDeviceEnum> devices;
    if (FAILED(platform::createInstance(CLSID_PellamDeviceEnum, devices)))
        return std::nullopt;
    TdeviceRecord record{};
    const HRESULT found = name.empty() ? devices->GetDefaultDevice(0, &record)
                                       : devices->GetDeviceByName(platform::Bstr(name).get(), &record);
    return SUCCEEDED(found) ? std::optional(record) : std::nullopt;
}

// The map's key is the device class without its braces.
std::optional<CLSID> lookupDriverClsid(const GUID& deviceClass)
{
    const platform::IniSection map{platform::joinPath(platform::moduleFolder(), kMapFile), kMapSection};
    const std::string braced = platform::formatGuid(deviceClass);
    // The text starts and ends with a brace, so 38 characters leave a key of 36.
    const std::optional<std::string> value = map.text(braced.substr(1, braced.size() - 2));
    return value ? platform::parseGuid(*value) : std::nullopt;
}

}  // namespace

std::unique_ptr<Tsource> TscanSrc::open(Status& status, std::u16string_view deviceName) const
{
    std::unique_ptr<TScannerModelVarn> model;
    status = catchingMemoryError([&] {
        const std::optional<TdeviceRecord> record = findDevice(deviceName);
        const std::optional<CLSID> driverClass = record ? lookupDriverClsid(record->m_deviceClass) : std::nullopt;
        // An unknown device and a device class without an entry in the map end with the same
        // status.
        if (!driverClass)
            return kMissingScannerError;

        platform::ComPtr<IPellamScanner> driver;
        if (FAILED(platform::createInstance(*driverClass, driver))) {
            ReportComponentFault(kFaultDriverCreation);
            return kExternalComponentBrokenMissing;
        }
        model = std::make_unique<TScannerModelVarn>(m_root, *record, driver);
        return model->openDevice();
    });
    // On failure a model that was already built dies here, and its destructor closes the driver.
    return status == kNoError ? std::move(model) : nullptr;
}

}  // namespace dravix
