// dravix.dll as Windows sees it. Nothing here touches the engine that other tests link in.
#include <gmock/gmock.h>

#include <cstdlib>

#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/overrides.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "support/scratch_folder.h"
#include "system/support/outer_object.h"
#include "system/support/pictures.h"
#include "system/support/recording_sink.h"

namespace dravix::test {
namespace {

using platform::ComPtr;
using platform::RegistryKey;
using platform::RegistryRoot;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Two minutes, the limit for the wait in the real-timer test. The loop there leaves as soon as the
// picture arrives, so a large value costs time only when the preview fails.
constexpr uint64_t kPatienceMs = 120'000;

const std::string kClassId = platform::formatGuid(CLSID_Vortan);
const std::string kLibraryId = platform::formatGuid(LIBID_DRAVIXLib);
// Built from kClassId, so it has to stay below it: dynamic initialisation within one file follows
// the order of definition.
const std::string kClassKey = "CLSID\\" + kClassId;

std::string dllPath() { return platform::joinPath(platform::hostFolder(), "dravix.dll"); }

// With empty options it registers the DLL, with "/u" it unregisters it. The /s switch keeps
// message boxes away, so the exit code, 0 for success, is the only report. The quotes keep a path
// with spaces in one argument.
int regsvr32(const std::string& options)
{
    return std::system(("regsvr32 /s " + options + " \"" + dllPath() + "\"").c_str());
}

// An empty name reads the default value of the key. A text that is absent comes back as "(none)",
// which equals none of the expected values, so the comparison fails and prints it.
std::string classesValue(const std::string& key, const char* name = "")
{
    return RegistryKey{RegistryRoot::kClasses, key}.text(name).value_or("(none)");
}

// Opens the key without creating it. If the open fails, the && stops there and no handle is
// closed.
bool classesHave(const std::string& key)
{
    HKEY handle = nullptr;
    return RegOpenKeyA(HKEY_CLASSES_ROOT, key.c_str(), &handle) == ERROR_SUCCESS &&
           RegCloseKey(handle) == ERROR_SUCCESS;
}

// GetModuleHandleA finds only a module that is already loaded and adds no reference. regsvr32 runs
// in a process of its own, so a test must first create an object through COM before it may call
// this. The step through void (*)() avoids the compiler warning about casting between unlike
// function types.
template <class Function>
Function entryPoint(const char* name)
{
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("dravix.dll"), name)));
}

// Brackets each test with registration and unregistration. The apartment is a member, so it exists
// before SetUp and lasts until after TearDown. GoogleTest runs TearDown even after a fatal failure
// in SetUp.
class Dll : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(regsvr32(""), 0); }
    void TearDown() override { EXPECT_EQ(regsvr32("/u"), 0); }

    platform::ComApartment apartment;
};

TEST_F(Dll, RegistrationWritesItsKeysAfreshAndUnregistrationRemovesThemAll)
{
    // This subkey is not one the DLL writes. It can vanish only if registering again clears the
    // old class key before filling it.
    RegistryKey{RegistryRoot::kClasses, kClassKey + "\\Stale"}.setText("", "left over");
    ASSERT_EQ(regsvr32(""), 0);
    EXPECT_FALSE(classesHave(kClassKey + "\\Stale"));

    const std::vector<std::string> progIds = {"Dravix.Vortan", "Dravix.Vortan.1", "Dravix.Vortan.2"};
    for (const std::string& progId : progIds) {
        EXPECT_EQ(classesValue(progId), "Vortan Class");
        EXPECT_EQ(classesValue(progId + "\\CLSID"), kClassId);
    }
    EXPECT_EQ(classesValue("Dravix.Vortan\\CurVer"), "Dravix.Vortan.2");
    EXPECT_EQ(classesValue(kClassKey), "Vortan Class");
    EXPECT_EQ(classesValue(kClassKey + "\\ProgID"), "Dravix.Vortan.2");
    EXPECT_EQ(classesValue(kClassKey + "\\VersionIndependentProgID"), "Dravix.Vortan");
    EXPECT_EQ(classesValue(kClassKey + "\\InprocServer32"), dllPath());
    EXPECT_EQ(classesValue(kClassKey + "\\InprocServer32", "ThreadingModel"), "Both");
    EXPECT_EQ(classesValue(kClassKey + "\\TypeLib"), kLibraryId);
    ComPtr<ITypeLib> library;
    // Finds the library through the registry, as version 1.1 with the locale 0x409 (US English),
    // so it succeeds only if registration has entered it there.
    EXPECT_EQ(LoadRegTypeLib(LIBID_DRAVIXLib, 1, 1, 0x409, library.put()), S_OK);

    // TearDown unregisters once more after this, so "/u" must also succeed when the keys are
    // already gone.
    ASSERT_EQ(regsvr32("/u"), 0);
    for (const std::string& key : {progIds[0], progIds[1], progIds[2], kClassKey, "TypeLib\\" + kLibraryId})
        EXPECT_FALSE(classesHave(key)) << key;
    // The parent key is shared by the classes of the whole system. Removal must stop at the DLL's
    // own subkey.
    EXPECT_TRUE(classesHave("CLSID"));
}

TEST_F(Dll, AProgramCanAggregateItAndLetItGo)
{
    {
        // The block ends before DllCanUnloadNow is asked, since each pointer in it would keep the
        // object alive.
        const ComPtr<Outer> outer = platform::makeComObject<Outer>();
        const auto create = [&](const IID& iid) {
            return CoCreateInstance(CLSID_Vortan, outer.get(), CLSCTX_INPROC_SERVER, iid, outer->inner.putVoid());
        };
        // COM lets an aggregated object be created only by asking for IUnknown, because the outer
        // object needs the inner one's own, non-delegating IUnknown to control its lifetime. A
        // request for IVortan must therefore be refused.
        EXPECT_EQ(create(IVortan::kIid), CLASS_E_NOAGGREGATION);
        ASSERT_EQ(create(IID_IUnknown), S_OK);

        const ComPtr<IVortan> vortan = outer.query<IVortan>();
        ASSERT_TRUE(vortan);
        // The identity rule of COM: asking for IUnknown from any interface of an object yields the
        // same pointer. Within an aggregate that is the outer object's, even when the path leads
        // through two interfaces of the inner one.
        EXPECT_EQ(vortan.query<IMultiPhoto>().query<IUnknown>().get(), static_cast<IUnknown*>(outer.get()));
        LONG resolution = 0;
        EXPECT_EQ(vortan->get_FinalResolution(&resolution), S_OK);
        EXPECT_EQ(resolution, 200);
    }
    EXPECT_EQ(entryPoint<LPFNCANUNLOADNOW>("DllCanUnloadNow")(), S_OK);
}

// It scans from a picture of two inches by three.
class DllWithFile : public Dll {
protected:
    void SetUp() override
    {
        // Registration comes first. The settings follow the registry override, so that they are
        // written while it is in force.
        Dll::SetUp();
        writeTiff(folder / "source.tif", quarters());
        registry.emplace(std::initializer_list<RegistryRoot>{RegistryRoot::kCurrentUser});
        const RegistryKey source{RegistryRoot::kCurrentUser, "Software\\Almaven\\Stelvane"};
        source.setNumber("ScanFromFile", 1);
        source.setText("ScanFilePath", folder / "source.tif");
    }

    void TearDown() override
    {
        // The session and its sink go before the registry override and the registration they were
        // made under. Left to the destructors, they would outlive both, as members are destroyed
        // only after TearDown.
        vortan.reset();
        sink.reset();
        registry.reset();
        Dll::TearDown();
    }

    // A session of the DLL's, started, with a sink that notes its events.
    void startSession()
    {
        // A failed ASSERT leaves only this function, not the test that called it, which is why the
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(platform::createInstance(CLSID_Vortan, vortan), S_OK);
        sink = platform::makeComObject<RecordingSink>(vortan.get());
        LONG cookie = 0;
        vortan->ConnectEvents(sink.get(), &cookie);
        vortan->Startup();
    }

    const ScratchFolder folder;
    std::optional<platform::PrivateRegistry> registry;
    ComPtr<IVortan3> vortan;
    ComPtr<RecordingSink> sink;
};

TEST_F(DllWithFile, AJobBeyondItsAddressSpaceIsAMemoryErrorAndTheNextOneWorks)
{
    ASSERT_NO_FATAL_FAILURE(startSession());

    // Forgets earlier events and the earlier error first, so the codes returned belong to this job
    // alone. The job is a pointer to a member function, of IVortan3 or of an interface it derives
    // from.
    const auto errorsOf = [&](auto job) {
        sink->events.clear();
        vortan->ClearError();
        (vortan.get()->*job)();
        return sink->codes(Event::kError);
    };
    // The rectangle covers the whole picture. At 7700 dpi it is 15400 by 23100 pixels, or
    // 2,134,440,000 bytes at six a pixel. At 10930 dpi it comes to 4,300,736,400 bytes, which in
    // 32 bits wraps to 5,769,104, a size that could well be allocated.
    const auto preview = [&](LONG dpi) {
        vortan->put_AllowedRect({0, 0, 2 * dpi, 3 * dpi});
        return errorsOf(&IVortan3::PreviewToWIA);
    };
    const auto turn = [&](LONG dpi) {
        vortan->put_RotateTo90(VN_ROTATETO_90);
        vortan->put_FinalResolution(dpi);
        return errorsOf(&IVortan::SaveToWIA);
    };

    // At six bytes a pixel: just under 2 GiB, which the system refuses, and just over 4 GiB, which wraps round.
    for (const LONG dpi : {7700, 10930}) {
        EXPECT_THAT(preview(dpi), ElementsAre(kMemoryError));
        EXPECT_THAT(preview(100), IsEmpty());
        EXPECT_EQ(quarterColors(decodeBitmap(sink->lastImageFile())), "rgby");
    }
    EXPECT_THAT(turn(10930), ElementsAre(kMemoryError));
    EXPECT_THAT(turn(100), IsEmpty());
    // Read in rows, "rg" over "by" has become "br" over "yg", a quarter turn clockwise.
    EXPECT_EQ(quarterColors(decodeBitmap(sink->lastImageFile())), "bryg");
}

// A viewer that shows the picture lets others read it, but neither write it nor take its name.
TEST_F(DllWithFile, ASaveKeepsAHiddenFileHiddenAndLeavesAFileThatAnotherProgramHoldsOpenAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(startSession());
    vortan->put_FinalResolution(50);
    const std::string path = folder / "saved.png";
    // SaveToFile is expected to return S_OK even when the file cannot be written. The failure
    // shows only as an error event, so the codes from the sink are what tells the cases apart.
    const auto errorsOfSave = [&] {
        sink->events.clear();
        EXPECT_EQ(vortan->SaveToFile(UI_PNG, platform::Bstr(platform::toWide(path)).get()), S_OK);
        return sink->codes(Event::kError);
    };

    writeFile(path, "earlier");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    EXPECT_THAT(errorsOfSave(), IsEmpty());
    EXPECT_TRUE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    const std::vector<uint8_t> shown = readFile(path);
    // The file held the seven bytes of "earlier", so this size shows that a picture has replaced
    // them.
    EXPECT_GT(shown.size(), 100u);

    // The share mode lacks FILE_SHARE_WRITE and FILE_SHARE_DELETE, so opening the file for
    // writing, replacing it or renaming it fails until the handle is closed.
    const HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    vortan->ClearError();
    EXPECT_THAT(errorsOfSave(), ElementsAre(kFileWriteError));
    CloseHandle(held);
    EXPECT_TRUE(readFile(path) == shown);
    // The exact list also shows that the failed save leaves no temporary file beside its target.
    EXPECT_THAT(folder.list(), ElementsAre("saved.png", "source.tif"));
    vortan->Shutdown();
}

TEST_F(DllWithFile, AProgramFindsItByNamePreviewsOnTheRealTimerAndSaves)
{
    CLSID clsid{};
    // This pointer and the sink below hide the fixture's members of the same names, which stay
    // empty. The test can thus drop the last reference itself and watch the DLL become free.
    ComPtr<IVortan> vortan;
    ASSERT_EQ(CLSIDFromProgID(L"Dravix.Vortan", &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IVortan::kIid, vortan.putVoid()), S_OK);
    platform::Bstr version;
    vortan->get_Version(version.put());
    EXPECT_EQ(platform::textOf(version.get()), u"1.1");

    const auto sink = platform::makeComObject<RecordingSink>(vortan.get());
    LONG cookie = 0, busy = 0;
    vortan->ConnectEvents(sink.get(), &cookie);
    vortan->Startup();
    vortan->Preview();
    // Both conditions are needed. busy is still 0 on entry, before a message has been handled, and
    // a file name may be there while the session is still at work. The preview advances only while
    // this thread pumps its messages.
    for (const uint64_t start = platform::tickCount(); busy || sink->lastImageFile().empty();) {
        ASSERT_LT(platform::tickCount() - start, kPatienceMs);
        platform::waitForMessages(1000);
        platform::pumpMessages();
        vortan->get_IsBusy(&busy);
    }
    EXPECT_EQ(quarterColors(decodeBitmap(sink->lastImageFile())), "rgby");
    EXPECT_EQ(vortan->SaveToFile(UI_BMP, platform::Bstr(platform::toWide(folder / "saved.bmp")).get()), S_OK);
    EXPECT_EQ(quarterColors(readPicture(folder / "saved.bmp")), "rgby");
    vortan->Shutdown();

    const auto canUnloadNow = entryPoint<LPFNCANUNLOADNOW>("DllCanUnloadNow");
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    vortan.reset();
    // The sink is still alive here, so the answer also shows that it holds no counted reference to
    // the object.
    EXPECT_EQ(canUnloadNow(), S_OK);

    ComPtr<IClassFactory> factory;
    const auto getClassObject = entryPoint<LPFNGETCLASSOBJECT>("DllGetClassObject");
    // The identifier of the library is a valid GUID but names no class.
    EXPECT_EQ(getClassObject(LIBID_DRAVIXLib, IID_IClassFactory, factory.putVoid()), CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(getClassObject(CLSID_Vortan, IID_IClassFactory, factory.putVoid()), S_OK);
    // The factory is released right after, so the lock alone must keep the DLL from being
    // unloaded.
    factory->LockServer(TRUE);
    factory.reset();
    EXPECT_EQ(canUnloadNow(), S_FALSE);
}

}  // namespace
}  // namespace dravix::test
