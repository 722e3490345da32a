#include "client/scanner.h"

#include <algorithm>

#include "client/constants.h"
#include "client/failure.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "platform/text.h"

namespace dravix::client {
namespace {

using platform::ComPtr;

// Longer than the engine's slowest tick: after this, its timer is not running.
constexpr uint32_t kTickTimeoutMs = 1500;

// US letter.
constexpr platform::PageMetrics kPage{.size = {2550, 3300}, .dpi = {300, 300}};

void check(HRESULT result)
{
    if (result != S_OK)
        throw ScanError(describeResult(result));
}

ComPtr<IVortan> createSession()
{
    ComPtr<IVortan> session;
    check(platform::createInstance(CLSID_Vortan, session));
    return session;
}

bool runNextTick()
{
    const uint64_t deadline = platform::tickCount() + kTickTimeoutMs;
    while (!platform::pumpMessages()) {
        if (platform::tickCount() >= deadline)
            return false;
        platform::waitForMessages(kTickTimeoutMs);
    }
    return true;
}

std::string numbered(std::string pattern, int number)
{
    const size_t counter = pattern.find(kCounter);
    return counter == std::string::npos ? pattern : pattern.replace(counter, kCounter.size(), std::to_string(number));
}

// Fixed when the step starts, as the engine fixes the name of a save: the scan that follows pumps messages, and what
// they do may move the current folder.
std::string fullPath(const std::string& name) { return platform::resolvedPath(name).value_or(name); }

// Written beside the path and put in its place once whole, so that a write that fails leaves any file there as it was.
VN_ERROR writeBitmap(const ReceivedImage& image, const std::string& path)
{
    platform::TemporaryFile written = platform::TemporaryFile::beside(path);
    platform::File file = written ? platform::File(written.path(), platform::File::Mode::kCreate) : platform::File();
    if (!file)
        return kFileCreateError;
    const bool whole = file.writeAt(0, image.toBitmapFile());
    return file.close() && whole && written.replace(path) ? kNoError : kFileWriteError;
}

void saveReceived(const ReceivedImage& image, const std::string& path)
{
    if (image.empty())
        throw ScanError("no image has arrived");
    if (const VN_ERROR error = writeBitmap(image, path))
        throw ScanError(describeError(error));
}

}  // namespace

Scanner::Scanner(std::ostream& out) : m_out(out), m_session(createSession()), m_sink(*m_session.get())
{
    check(m_session->ConnectEvents(&m_sink, &m_cookie));
}

Scanner::~Scanner()
{
    m_session->Shutdown();
    m_session->DisconnectEvents(m_cookie);
}

template <class Interface>
LONG Scanner::get(HRESULT (STDMETHODCALLTYPE Interface::*getter)(LONG*)) const
{
    LONG value = 0;
    check((m_session.query<Interface>().get()->*getter)(&value));
    return value;
}

// Starting up sets no work going, so there is nothing to wait for.
void Scanner::ensureStarted()
{
    if (std::exchange(m_started, true))
        return;
    const HRESULT result = m_session->Startup();
    throwIfErrorReported();
    check(result);
}

// Until it has a preview, the engine takes 30 pixels to the inch whenever the scan area changes, as at start-up.
void Scanner::offerRoomForPreview()
{
    tagRECT room{};
    check(m_session->get_AllowedRect(&room));
    check(m_session->put_AllowedRect(room));
}

void Scanner::call(const Call& member) { finish(member(m_session, m_out)); }

void Scanner::finish(HRESULT result)
{
    throwIfErrorReported();
    check(result);
    waitUntilQuiet();
}

// `IsBusy` alone will not do, as requested work starts only at the next tick. Every run sends events, so the engine is
// quiet when a whole tick has passed without any.
void Scanner::waitUntilQuiet()
{
    m_sink.takeActivity();
    while (runNextTick()) {
        throwIfErrorReported();
        const bool rests = !get(&IVortan::get_IsBusy) || get(&IVortan::get_TrackingRect);
        if (!m_sink.takeActivity() && rests)
            break;
    }
    m_sink.hideProgress();
}

void Scanner::throwIfErrorReported()
{
    m_sink.hideProgress();
    if (const VN_ERROR error = m_sink.takeError())
        throw ScanError(describeError(error));
}

void Scanner::save(UI_FILE_FORMAT format, const std::string& path)
{
    finish(m_session->SaveToFile(format, platform::Bstr(platform::toWide(path)).get()));
}

void Scanner::saveEach(UI_FILE_FORMAT format, const std::string& pattern)
{
    int saved = 0;
    const auto saveNext = [&] { save(format, numbered(pattern, ++saved)); };

    // The photos have to be found before the first of them can be chosen. The engine keeps those of the source chosen
    // alone, and a preview finds them; through the feeder it feeds every sheet, and keeps each with its own.
    if (photosToFind())
        finish(m_session->Preview());

    // Sheets that are still in the tray are scanned as they come; a preview has fed them all, and kept them. A save
    // that takes none would leave the tray as it was, and the next one too.
    while (get(&IVortan2::get_ADFEnabled) && get(&IVortan::get_ADFReady) && !get(&IVortan::get_BrelScanEnabled)) {
        m_sink.takeScanStart();
        saveNext();
        if (!m_sink.takeScanStart())
            throw ScanError(numbered(pattern, saved) +
                            " took no sheet from the feeder; those left in it are not saved");
    }
    if (saved > 0)
        return;

    const LONG pages = std::max<LONG>(get(&IVortan::get_TotalPagesADFMultiPagePreview), 1);
    for (LONG page = 1; page <= pages; ++page) {
        if (pages > 1)
            finish(m_session->put_CurrentPageADFMultiPagePreview(page));
        const LONG photos = std::max<LONG>(get(&IMultiPhoto::get_NumberOfPhotos), 1);
        for (LONG photo = 0; photo < photos; ++photo) {
            if (photos > 1)
                finish(m_session.query<IMultiPhoto>()->put_CurrentPhoto(photo));
            saveNext();
        }
    }
}

// An empty feeder has nothing left to preview: a preview has fed its sheets, and kept them.
bool Scanner::photosToFind() const
{
    if (!get(&IMultiPhoto::get_MultiPhotoEnabled) || get(&IMultiPhoto::get_NumberOfPhotos) > 0)
        return false;
    return !get(&IVortan2::get_ADFEnabled) || get(&IVortan::get_ADFReady);
}

void Scanner::savePreview(const std::string& path) { saveReceived(m_sink.preview(), fullPath(path)); }

void Scanner::saveTransfer(const std::string& path)
{
    const std::string target = fullPath(path);
    finish(m_session->SaveToWIA());
    saveReceived(m_sink.transfer(), target);
}

void Scanner::print(const std::string& name)
{
    const std::string pattern = fullPath(name);
    int pages = 0;
    VN_ERROR error = kNoError;
    const platform::RasterPrinter printer(kPage, [&](platform::SpoolerCall call, const platform::PageRaster& page) {
        if (call == platform::SpoolerCall::kEndPage && !error) {
            const bool hasName = ++pages == 1 || pattern.find(kCounter) != std::string::npos;
            error = hasName ? writeBitmap(ReceivedImage::ofPage(page, kPage.dpi.x), numbered(pattern, pages))
                            : kFileCreateError;
            return error ? platform::kSpoolerError : platform::kSpoolerDone;
        }
        return platform::kSpoolerDone;
    });

    const HRESULT result = m_session->Print(printer.handle());
    if (error)
        throw ScanError(describeError(error) + ": page " + std::to_string(pages));
    finish(result);
}

}  // namespace dravix::client
