/*
 * Runs a parsed program against an engine session on a simulated scanner, then requires that
 * nothing is left behind. Steps without an event are performed in order; the others wait in
 * m_waitingSteps until a sink reports a matching event, and so run inside the engine's own call.
 * m_eventDepth counts this nesting, and a session is created only while it is zero.
 */
#include "calls/caller.h"

#include <algorithm>

#include "com/server.h"
#include "platform/file.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "support/target.h"

namespace dravix::fuzz {
namespace {

using simulated::Color;
using simulated::Picture;
using simulated::Scene;
using test::Event;

// These keep a run short, whatever size it asks for.
constexpr size_t kRoomBytes = 2 << 20;
constexpr size_t kLargestHeapBlock = 16 << 20;
constexpr int32_t kOpticalDpi = 300;

// Serves both as the longest real wait of a tick and as the time by which a slow sink moves the
// test clock.
constexpr uint32_t kSlowestTickMs = 1000;

const bool kTracing = std::getenv("FUZZ_TRACE") != nullptr;

// Two photos, one of them tilted.
Scene tinyBed()
{
    // At 75 dpi, 36 by 30 pixels cover 144 by 120 units, so both photos fit on the bed of 240 by
    // 360 without touching: untilted, the first spans 25 to 145 down the bed and the second 210 to
    // 330.
    static const Picture photo(36, 30, 75, [](int x, int y) {
        return toPixel(Color{static_cast<float>(x) / 80, static_cast<float>(y) / 70, x / 4 % 2 ? 0.3f : 0.02f});
    });
    return Scene{240, 360, Color::grey(0.85f), {}}.lay(photo, 110, 85, 6).lay(photo, 130, 270);
}

std::string_view nameOf(const Event& event)
{
    // Image events are named by their code. Other kinds take the entries from
    // VN_IMAGECALLBACK_PERCENT_THERM on, so the order of the kinds must agree with that of the
    // table.
    return kEventNames[event.kind == Event::kImage ? event.code : VN_IMAGECALLBACK_PERCENT_THERM + int{event.kind}];
}

}  // namespace

Caller::Caller() : disk(kRoomBytes), m_heap(kLargestHeapBlock), m_engine(CLSID_Vortan, makeVortanFactory().get())
{
    memory.anonymousMapping = memory.fileMapping = memory.committed = kRoomBytes;

    simulated::writeMapFile(environment.module.path());
    scanner->optics.opticalResolution = scanner->optics.highestResolution = kOpticalDpi;
    scanner->bed = tinyBed();
    scanner->feeder.width = scanner->bed.width;
    scanner->feeder.height = scanner->bed.height;
    scanner->adapter.holder.lay(Scene{150, 240, {}, {}}.fill({0.6f, 0.3f, 0.2f}, 20, 20, 130, 200));
}

void Caller::run(const Program& program)
{
    for (const Step& step : program) {
        if (step.event.empty())
            perform(step);
        else
            m_waitingSteps.push_back(step);
    }
    // Must come before the checks, as a live session may still hold the scanner, its temporary
    // files and the sinks.
    release();

    require(scanner.device().references == 0, "the scanner has been released");
    require(environment.temporary.list().empty(), "no temporary file is left");
    // `detach` hands over the reference kept in m_sinks, and Release returns how many remain.
    // Anything but 0 means that someone else still holds the sink.
    for (platform::ComPtr<test::RecordingSink>& sink : m_sinks)
        require(sink.detach()->Release() == 0, "the sinks have been released");
}

void Caller::perform(const Step& step)
{
    if (kTracing)
        std::fputs(formatProgram({step}).c_str(), stderr);
    findAction(step.name)->perform(*this, Arguments(step.arguments));
}

// Null inside an event when there is no session, so callers have to check. The call to `connect`
// comes back here, but finds m_session set and goes no deeper.
const platform::ComPtr<IVortan>& Caller::session()
{
    if (!m_session && m_eventDepth == 0) {
        require(SUCCEEDED(platform::createInstance(CLSID_Vortan, m_session)), "a session can be created");
        connect();
    }
    return m_session;
}

void Caller::connect()
{
    if (!session())
        return;
    const auto sink = m_sinks.emplace_back(platform::makeComObject<test::RecordingSink>(m_session.get()));
    sink->react = [this](const Event& event) { return react(event); };
    LONG cookie = 0;
    m_session->ConnectEvents(sink.get(), &cookie);
}

void Caller::tick()
{
    platform::waitForMessages(kSlowestTickMs);
    platform::pumpMessages();
}

void Caller::save(LONG format)
{
    // The depth keeps a save made inside an event off the file of the save around it: saved0
    // outside, saved1 in its events.
    const std::string path = outputs / ("saved" + std::to_string(m_eventDepth));
    const int errorsBefore = m_errorCount;
    // With no step waiting, none can run during the save and change its outcome, so only then is
    // the result checked.
    const bool undisturbed = m_waitingSteps.empty() && m_eventDepth == 0;
    // A file left by an earlier save would otherwise satisfy the check below.
    platform::removeFile(path);
    if (!session())
        return;

    const HRESULT result = m_session->SaveToFile(format, platform::Bstr(platform::toWide(path)).get());
    if (undisturbed && result == S_OK && m_errorCount == errorsBefore) {
        LONG error = kNoError;
        m_session->get_LastError(&error);
        require(error != kNoError || !test::readFile(path).empty(), "a save leaves a file or an error");
    }
}

platform::Bstr Caller::text(Arguments& arguments) const
{
    const std::u16string file = platform::toWide(outputs / "file");
    // Besides a usable path, which 0, 6 and 7 give, there are a null string, an empty one, a
    // missing folder, a name of over 5000 characters and a lone surrogate, which is not valid
    // UTF-16.
    switch (arguments.choice(8)) {
    case 1: return {};
    case 2: return platform::Bstr(u"");
    case 3: return platform::Bstr(file + u"s/in a missing folder");
    case 4: return platform::Bstr(file + std::u16string(5000, u'x'));
    case 5: return platform::Bstr(file + char16_t{0xD800});
    default: return platform::Bstr(file);
    }
}

HRESULT Caller::react(const Event& event)
{
    if (kTracing)
        std::fprintf(stderr, "    %s %d %d%%\n", nameOf(event).data(), int(event.code), int(event.percent));
    for (const auto& sink : m_sinks)
        sink->events.clear();
    m_errorCount += event.kind == Event::kError;
    if (slow)
        environment.clock.advance(kSlowestTickMs);

    ++m_eventDepth;
    performStepsDueAt(nameOf(event));
    --m_eventDepth;
    // The answer serves one event and falls back to S_OK. As it is read after the due steps, an
    // "answer" step among them decides the result of this very event.
    return std::exchange(answer, S_OK);
}

void Caller::performStepsDueAt(std::string_view event)
{
    Program due;
    // Due steps leave the list before any is performed, since performing one can raise events that
    // enter this method again and change the list.
    std::erase_if(m_waitingSteps, [&](Step& step) {
        // The count drops only at matching events: with eventsToSkip at 2, two of them pass and
        // the step runs at the third.
        const bool isDue = (step.event == event || step.event == "any") && step.eventsToSkip-- <= 0;
        if (isDue)
            due.push_back(step);
        return isDue;
    });
    for (const Step& step : due)
        perform(step);
}

}  // namespace dravix::fuzz
