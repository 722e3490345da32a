// One session with the engine, from creation to release. Each operation returns once the engine is quiet again, and
// throws ScanError when it was refused or an error was reported.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "client/members.h"
#include "client/sink.h"

namespace dravix::client {

// Where a file name takes the number of a photo or a page.
inline constexpr std::string_view kCounter = "%d";

class Scanner {
public:
    // What members answer goes to `out`.
    explicit Scanner(std::ostream& out);
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;
    ~Scanner();

    void ensureStarted();
    void offerRoomForPreview();

    void call(const Call& member);

    void save(UI_FILE_FORMAT format, const std::string& path);
    void saveEach(UI_FILE_FORMAT format, const std::string& pattern);
    void savePreview(const std::string& path);
    void saveTransfer(const std::string& path);
    void print(const std::string& pattern);

private:
    // Takes the result of a call, and sees the work that it set off to its end.
    void finish(HRESULT result);
    void waitUntilQuiet();
    void throwIfErrorReported();
    bool photosToFind() const;

    template <class Interface>
    LONG get(HRESULT (STDMETHODCALLTYPE Interface::*getter)(LONG*)) const;

    std::ostream& m_out;
    platform::ComPtr<IVortan> m_session;
    Sink m_sink;
    LONG m_cookie = 0;
    bool m_started = false;
};

}  // namespace dravix::client
