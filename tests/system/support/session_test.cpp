/*
 * Runs an engine session for a test: creates it through COM, connects a recording sink, and drives
 * it by pumping messages one tick at a time. A source file is named through the registry before
 * the session is created. Requests such as `requestPreview` only begin work; `settle` ticks until
 * the sink falls silent, and `save` settles first. Results come back as Images, from saved files,
 * printed pages or the sink's events.
 */
#include "system/support/session_test.h"

#include "com/server.h"
#include "pipeline/registry_keys.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace dravix::test {
namespace {

constexpr uint32_t kSlowestTickMs = 1000;
constexpr int kMostTicks = 200;

}  // namespace

SessionTest::SessionTest() : engine(CLSID_Vortan, makeVortanFactory().get())
{
    simulated::writeMapFile(environment.module.path());
}

SessionTest::~SessionTest() { release(); }

void SessionTest::create()
{
    release();
    if (FAILED(platform::createInstance(CLSID_Vortan, vortan)))
        throw std::runtime_error("cannot create a session");
    vortan5 = vortan.query<IVortan5>();
    photos = vortan.query<IMultiPhoto>();

    // The sink holds a plain pointer to its session, so each new session gets a new sink, and the
    // events of the old one go with it.
    sink = platform::makeComObject<RecordingSink>(vortan.get());
    LONG cookie = 0;
    vortan->ConnectEvents(sink.get(), &cookie);
}

void SessionTest::start()
{
    create();
    EXPECT_EQ(vortan->Startup(), S_OK);
    EXPECT_THAT(errors(), ::testing::IsEmpty());
    // Tests see only what happens after startup.
    sink->events.clear();
}

void SessionTest::startWithFile(const Image& picture)
{
    release();
    writeTiff(inputs / "source.tif", picture);
    scanFromFile(inputs / "source.tif");
    start();
}

void SessionTest::scanFromFile(const std::string& path)
{
    // The setting belongs to the registry and not to the session, so it outlasts `release` and
    // `create` until `scanFromScanner` turns it off.
    kFileSourceKey.setNumber("ScanFromFile", 1);
    kFileSourceKey.setText("ScanFilePath", path);
}

void SessionTest::scanFromScanner() { kFileSourceKey.setNumber("ScanFromFile", 0); }

void SessionTest::release()
{
    photos.reset();
    vortan5.reset();
    vortan.reset();
}

void SessionTest::tick()
{
    platform::waitForMessages(kSlowestTickMs);
    platform::pumpMessages();
}

// Every run sends events, but the replay of a deferred command need not: it takes two silent ticks.
void SessionTest::settle()
{
    for (int ticks = 0, silentTicks = 0; silentTicks < 2; ++ticks) {
        // A failed ASSERT leaves only this method; the calling test goes on.
        ASSERT_LT(ticks, kMostTicks) << "the engine does not come to rest";
        const size_t before = sink->events.size();
        tick();
        // Any event starts the count again: silent, event, silent, silent ends after four ticks.
        silentTicks = sink->events.size() == before ? silentTicks + 1 : 0;
    }
}

void SessionTest::requestPreview()
{
    vortan->put_AllowedRect(get(&IVortan::get_AllowedRect));
    EXPECT_EQ(vortan->Preview(), S_OK);
}

void SessionTest::preview()
{
    requestPreview();
    settle();
}

void SessionTest::startSlowPreview()
{
    // Set before the request, so that no band can pass without moving the clock, and removed after
    // the tick so that later bands cost no time.
    sink->react = [&](const Event& event) {
        if (event.isImage(VN_IMAGECALLBACK_DIB_BUFFER))
            environment.clock.advance(1000);
        return S_OK;
    };
    requestPreview();
    tick();
    sink->react = nullptr;
    ASSERT_TRUE(get(&IVortan::get_IsBusy));
}

HRESULT SessionTest::saveAs(const std::string& name, UI_FILE_FORMAT format)
{
    return vortan->SaveToFile(format, platform::Bstr(platform::toWide(folder / name)).get());
}

Image SessionTest::save(UI_FILE_FORMAT format)
{
    settle();
    // Compared with the list from before the save, so a test that provoked an error on purpose can
    // still save. Settling first puts the errors of pending work on the earlier side.
    const std::vector<LONG> earlierErrors = errors();
    EXPECT_EQ(saveAs("saved", format), S_OK);
    EXPECT_EQ(errors(), earlierErrors);
    return readPicture(folder / "saved");
}

std::vector<Image> SessionTest::print(size_t most)
{
    std::vector<Image> pages;
    const platform::RasterPrinter printer({{85, 110}, {10, 10}}, [&](auto call, const auto& page) {
        if (call == platform::SpoolerCall::kEndPage)
            pages.push_back(pictureOf(page));
        // The page is stored before it is counted, so a runaway job returns `most` + 1 pages: with
        // 3, the fourth is kept and then refused. A test can thus tell too many pages from exactly
        // enough.
        return pages.size() > most ? platform::kSpoolerError : platform::kSpoolerDone;
    });
    EXPECT_EQ(vortan->Print(printer.handle()), S_OK);
    return pages;
}

}  // namespace dravix::test
