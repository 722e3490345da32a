/*
 * Tries the way from a device to an open driver: the device is found by default or by name,
 * zvgmap.ini in the module folder leads from its identifier to a driver class, and that class is
 * made and opened. A test breaks one link of this way, calls tryConnect() and judges by the code
 * that comes back, and in places by the driver calls logged and by what is left of the driver.
 */
#include "device_rig.h"
#include "dravix/fault_report.h"
#include "platform/com_object.h"
#include "platform/file.h"

namespace dravix::test {
namespace {

using Discovery = DeviceTest;

TEST_F(Discovery, FindsTheDefaultDeviceOrOneByName)
{
    EXPECT_EQ(tryConnect(), kNoError);
    EXPECT_EQ(script.log().front().name, "GetDefaultDevice");
    EXPECT_EQ(tryConnect(u"Simulated scanner"), kNoError);
    EXPECT_EQ(tryConnect(u"Another"), kMissingScannerError);
    scanner->identity.connected = false;
    EXPECT_EQ(tryConnect(), kMissingScannerError);
}

TEST_F(Discovery, ADeviceThatTheMapDoesNotLeadFromIsMissing)
{
    const std::string map = environment.module / "zvgmap.ini";
    for (const char* text :
         {"", "[Other]\n3C59D0E2-7B14-4A6F-8E93-51C20D6AF748={3C59D0E3-7B14-4A6F-8E93-51C20D6AF748}\n",
          "[PellamVarnGuidMap]\n3C59D0E2-7B14-4A6F-8E93-51C20D6AF748=nonsense\n"}) {
        writeFile(map, text);
        EXPECT_EQ(tryConnect(), kMissingScannerError) << text;
    }
    platform::removeFile(map);
    EXPECT_EQ(tryConnect(), kMissingScannerError);

    // The map that the build puts beside the programs.
    environment.folders.module.clear();
    EXPECT_EQ(tryConnect(), kNoError);
}

TEST_F(Discovery, ADriverThatCannotBeMadeIsReportedOnce)
{
    int reports = 0;
    const auto countingFactory = platform::makeClassFactory([&] {
        ++reports;
        return platform::ComPtr<IUnknown>();
    });
    const platform::ClassRegistration reporter(CLSID_FaultReport, countingFactory.get());
    // The section and the key are in lower case here, and the error is not the one for a missing
    // scanner, so the map is read without regard to case.
    writeFile(environment.module / "zvgmap.ini",
              "[pellamvarnguidmap]\n3c59d0e2-7b14-4a6f-8e93-51c20d6af748={00000001-0002-0003-0004-000000000005}\n");
    EXPECT_EQ(tryConnect(), kExternalComponentBrokenMissing);
    EXPECT_EQ(reports, 1);
}

TEST_F(Discovery, AFailedOpenLeavesNothingBehind)
{
    for (const char* call : {"Open", "SetLampTimeout", "GetScannerType"}) {
        script.add({call, PELLAM_E_IN_USE});
        EXPECT_EQ(tryConnect(), kScannerAlreadyInUse) << call;
        EXPECT_EQ(scanner.device().references, 0);
        EXPECT_EQ(bus.getParam(kParamXExtentPixel), 0);
    }
    EXPECT_EQ(tryConnect(), kNoError);
    // Three failed tries and the one that worked each made a driver of their own.
    EXPECT_EQ(scanner.device().driversMade, 4);
    EXPECT_EQ(bus.getParam(kParamXExtentPixel), kWidth);
}

}  // namespace
}  // namespace dravix::test
