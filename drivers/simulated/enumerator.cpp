// The simulated scanner's enumerator, which knows one device.
#include <exception>

#include "platform/text.h"
#include "simulated/device_file.h"
#include "simulated/device_object.h"
#include "simulated/setup_interface.h"

namespace dravix::simulated {
namespace {

// A text that is too long is cut, so that its terminator fits.
template <size_t Size>
void store(const std::u16string& text, char16_t (&field)[Size])
{
    // copy writes no terminator itself: it relies on the field being zeroed beforehand, and leaves
    // at least the last place alone.
    text.copy(field, Size - 1);
}

// Both lookups end in describe(), which reads the current description, so they answer for whatever
// Describe loaded last.
class Enumerator final : public DeviceObject<IPellamDeviceEnum, ISimulatedSetup> {
public:
    explicit Enumerator(std::shared_ptr<Device> shared) : DeviceObject(std::move(shared)) {}

    HRESULT STDMETHODCALLTYPE GetDefaultDevice(uint32_t reserved, TdeviceRecord* record) override
    {
        return performOn(record, {"GetDefaultDevice", 1, {reserved}}, [&] { return describe(*record); });
    }

    HRESULT STDMETHODCALLTYPE GetDeviceByName(BSTR name, TdeviceRecord* record) override
    {
        return performOn(record, {"GetDeviceByName", 1, {}, reinterpret_cast<const char16_t*>(name)}, [&] {
            const std::u16string wanted = platform::textOf(name);
            const Identity& identity = description().identity;
            // The match is exact, case included, and any one of the three texts will do.
            const bool known = wanted == identity.id || wanted == identity.name || wanted == identity.deviceName;
            return known ? describe(*record) : PELLAM_E_NO_SCANNER;
        });
    }

    HRESULT STDMETHODCALLTYPE Describe(const char* deviceFile, const char* bedFile, BSTR* problem) override
    {
        // This runs before performOn looks at the pointers, so the faults are cleared even when
        // one of them is null.
        device().script.clearFaults();
        return performOn(deviceFile && bedFile && problem, {"Describe"}, [&] {
            try {
                loadDevice(deviceFile, bedFile, device());
                return S_OK;
            } catch (const std::exception& error) {
                *problem = platform::Bstr(platform::toWide(error.what())).detach();
                // The reason travels as text in *problem, which is written only on this path; the
                // caller then owns the string.
                return E_INVALIDARG;
            }
        });
    }

private:
    HRESULT describe(TdeviceRecord& record) const
    {
        const Identity& identity = description().identity;
        // A disconnected device gives the same answer as an unknown name, and the record is left
        // as it was.
        if (!identity.connected)
            return PELLAM_E_NO_SCANNER;
        // Clearing the whole record first supplies the terminators that store() leaves out, and
        // wipes what an earlier call put there.
        record = {};
        store(identity.id, record.m_id);
        store(identity.name, record.m_name);
        store(identity.model, record.m_model);
        store(identity.deviceName, record.m_deviceName);
        record.m_connection = identity.connection;
        record.m_deviceClass = identity.deviceClass;
        return S_OK;
    }
};

}  // namespace

platform::ComPtr<IClassFactory> enumeratorFactory(const std::shared_ptr<Device>& device)
{
    return platform::classFactoryOf<Enumerator>(device);
}

}  // namespace dravix::simulated
