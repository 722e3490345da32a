#include "client/sink.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <new>
#include <string>

#include "client/host.h"
#include "platform/file.h"

namespace dravix::client {
namespace {

constexpr int kBarWidth = 40;

std::atomic<bool> interrupted;

#ifdef _WIN32
constexpr int kEndingSignals[] = {SIGTERM};
#else
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGXFSZ};
#endif

// A signal that ends the program first removes what it was writing beside a file, then ends it as it would have.
void onEnding(int signal)
{
    platform::removeTemporaryFiles();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// A second Ctrl-C ends the program, in case the first one is never asked for.
void onInterrupt(int)
{
    interrupted = true;
    std::signal(SIGINT, onEnding);
}

// A signal that was ignored when the program began, as under nohup, stays ignored.
void handle(int signal, void (*handler)(int))
{
    if (std::signal(signal, handler) == SIG_IGN)
        std::signal(signal, SIG_IGN);
}

}  // namespace

Sink::Sink(IVortan& session) : m_session(session), m_hasTerminal(stderrIsTerminal())
{
    handle(SIGINT, onInterrupt);
    for (const int signal : kEndingSignals)
        handle(signal, onEnding);
}

Sink::~Sink() { hideProgress(); }

VN_ERROR Sink::takeError()
{
    if (interrupted)
        noteError(kUserCancel);
    return std::exchange(m_error, kNoError);
}

STDMETHODIMP Sink::QueryInterface(const IID& iid, void** object)
{
    *object = iid == IID_IUnknown || iid == kIid ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
}

STDMETHODIMP Sink::ImageCallback(LONG message, LONG, LONG percent, LONG length, unsigned char* buffer)
{
    noteActivity();
    try {
        const std::span<const uint8_t> bytes(buffer, length);
        switch (message) {
        case VN_IMAGECALLBACK_DIB_HEADER: m_receiving->begin(bytes); break;
        case VN_IMAGECALLBACK_DIB_BUFFER: m_receiving->addBand(bytes); break;
        // An image that arrives during an output job is a transfer.
        case VN_IMAGECALLBACK_CREATE_THERM: m_receiving = &(m_transfer = {}); break;
        case VN_IMAGECALLBACK_DISPOSE_THERM: m_receiving = &m_preview; break;
        case VN_IMAGECALLBACK_PERCENT_THERM: showProgress(percent); break;
        case VN_IMAGECALLBACK_SCAN_STARTED: m_scanStarted = true; break;
        }
    } catch (const std::bad_alloc&) {
        noteError(kMemoryError);
        return kCancelJob;
    }
    return interrupted ? kCancelJob : S_OK;
}

STDMETHODIMP Sink::ErrorHandler()
{
    LONG error = kNoError;
    m_session.get_LastError(&error);
    noteError(static_cast<VN_ERROR>(error));
    return S_OK;
}

HRESULT Sink::noteActivity()
{
    m_wasActive = true;
    return S_OK;
}

// Later errors tend to follow from the first.
void Sink::noteError(VN_ERROR error)
{
    if (m_error == kNoError)
        m_error = error;
}

void Sink::showProgress(LONG percent)
{
    if (!m_hasTerminal || percent == m_shownPercent)
        return;
    m_shownPercent = percent;
    const std::string bar(std::clamp<LONG>(percent, 0, 100) * kBarWidth / 100, '#');
    std::fprintf(stderr, "\r[%-*s] %3d%%", kBarWidth, bar.c_str(), static_cast<int>(percent));
}

void Sink::hideProgress()
{
    if (std::exchange(m_shownPercent, std::nullopt))
        std::fprintf(stderr, "\r%*s\r", static_cast<int>(kBarWidth + sizeof "[] 100%"), "");
}

}  // namespace dravix::client
