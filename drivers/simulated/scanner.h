// The simulated scanner for a program that links it in, such as a test:
//
//     simulated::Scanner scanner;
//     scanner->bed = simulated::Scene::of(picture);
//     scanner.script().add({"ReadData", PELLAM_E_ADF_JAM, 2});
//
// The engine finds it as it finds any driver, so "zvgmap.ini" must lie beside the module. The build puts one there.
#pragma once

#include <string>

#include "simulated/device.h"

namespace dravix::simulated {

// Makes the device's two classes known in this process, for as long as the object lives.
class Installation {
public:
    explicit Installation(const std::shared_ptr<Device>& device)
        : m_enumerator(CLSID_PellamDeviceEnum, enumeratorFactory(device).get()),
          m_driver(kDriverClass, driverFactory(device).get())
    {
    }

private:
    platform::ClassRegistration m_enumerator, m_driver;
};

// An installed device that logs its calls.
class Scanner {
public:
    explicit Scanner(Description description = {});

    Description* operator->() const { return &m_device->description; }
    Description& description() const { return m_device->description; }
    Script& script() const { return m_device->script; }
    const Device& device() const { return *m_device; }

private:
    std::shared_ptr<Device> m_device = std::make_shared<Device>();
    Installation m_installation{m_device};
};

// For a test that moves the module's folder: writes the map file there.
void writeMapFile(const std::string& folder);

}  // namespace dravix::simulated
