// What a caller does besides calling members, and what may happen to its machine.
#include "calls/actions.h"

#include <algorithm>

#include "calls/caller.h"
#include "pipeline/registry_keys.h"
#include "platform/printer.h"

namespace dravix::fuzz {
namespace {

using simulated::Scene;

constexpr tagRECT kPreviewWindow{0, 0, 60, 80};
constexpr int kTicksToSettle = 3;
constexpr int kMostSheets = 3;
constexpr int kLastDriverError = 0x18;

// Takes a bit from a set of them.
bool nextFlag(uint32_t& flags) { return std::exchange(flags, flags >> 1) & 1; }

void settle(Caller& caller, Arguments)
{
    for (int ticks = 0; ticks < kTicksToSettle; ++ticks)
        caller.tick();
}

void preview(Caller& caller, Arguments arguments)
{
    // The session is asked for before each call, as an event during the first may run a step that
    // releases it. Inside an event no new one is made, so it can be null.
    if (IVortan* session = caller.session().get())
        session->put_AllowedRect(kPreviewWindow);
    if (IVortan* session = caller.session().get())
        session->Preview();
    settle(caller, arguments);
}

void print(Caller& caller, Arguments arguments)
{
    // Counts down to the one spooler call that fails: 3 lets two calls pass, fails the third and
    // lets the later ones succeed. With 0 or less none fails.
    int callsLeft = arguments.whole();
    const platform::RasterPrinter printer({{90, 120}, {50, 50}}, [&](auto, auto) {
        return callsLeft > 0 && --callsLeft == 0 ? platform::kSpoolerError : platform::kSpoolerDone;
    });
    if (IVortan* session = caller.session().get())
        session->Print(printer.handle());
}

void scanFromFile(Caller& caller, Arguments arguments)
{
    // Depends on the position alone, so a run can be repeated. In the 77 by 101 picture the sum
    // peaks at x = 76, y = 100 with 1,047,891,844, which fits an int; y = 144 would overflow it.
    const auto noise = [](int x, int y) { return (x * 7919 + y * y * 104729) % (kMaxSample + 1); };
    const std::string path = caller.inputs / "source.tif";
    // An engine that has the file open may count on it staying as it is.
    if (caller.inputs.list().empty()) {
        // Reached only while the folder is empty, so a later step normally just sets the keys
        // again, whatever its argument. The choices range from ordinary pictures through one of 2
        // by 2 pixels to a file that is no picture.
        switch (arguments.choice(5)) {
        case 0: test::writeTiff(path, test::quarters(90, 120)); break;
        case 1: test::writeDeepTiff(path, test::quarters(61, 33)); break;
        case 2: test::writeTiff(path, test::Image::grey(77, 101, noise)); break;
        case 3: test::writeTiff(path, test::quarters(2, 2)); break;
        default: test::writeFile(path, "no picture");
        }
    }
    kFileSourceKey.setNumber("ScanFromFile", 1);
    kFileSourceKey.setText("ScanFilePath", path);
}

void fillFeeder(Caller& caller, Arguments arguments)
{
    simulated::Feeder& feeder = caller.scanner->feeder;
    // The lowest bit picks the type and the next seven set the flags in the order of the list
    // below. So 5, binary 101, gives a photo feeder with holdsSheet off, measuresSheet on and the
    // rest off.
    uint32_t flags = arguments.whole();
    feeder.type = nextFlag(flags) ? simulated::Feeder::kForPhotos : simulated::Feeder::kForDocuments;
    for (bool* flag : {&feeder.holdsSheet, &feeder.measuresSheet, &feeder.detectsEndOfPage, &feeder.duplexAvailable,
                       &feeder.duplexSwitchOn, &feeder.duplexSoftwareControl, &feeder.lidFlag})
        *flag = nextFlag(flags);

    Scene sheet = caller.scanner->bed;
    feeder.sheets.clear();
    // Up to three sheets, with the same scene on both sides and each two thirds as high as the one
    // before: from a bed of 360 they are 360, 240 and 160 high.
    for (uint32_t count = arguments.choice(kMostSheets + 1); count > 0; --count) {
        feeder.sheets.push_back({sheet, sheet});
        sheet.height = sheet.height * 2 / 3;
    }
    feeder.rotation = static_cast<int32_t>(arguments.choice(4));
}

// The first argument picks one property, and the second gives its value where the case reads one.
// Changes stay in the description, so several steps add up, and those that flip a value are undone
// by a second one.
void changeMake(Caller& caller, Arguments arguments)
{
    simulated::Description& make = caller.scanner.description();
    simulated::Electronics& electronics = make.electronics;
    switch (arguments.choice(16)) {
    // The added 1 keeps the version between 1 and kNewestVersion.
    case 0: make.version = 1 + static_cast<int>(arguments.choice(simulated::kNewestVersion)); break;
    case 1: make.scannerType = static_cast<VN_SCANNER_TYPE>(arguments.choice(3)); break;
    case 2: make.optics.resolutions = {75, 150, 300}; break;
    case 3: make.optics.descreen = true; break;
    case 4: make.optics.conversion = static_cast<TconversionMode>(arguments.choice(3)); break;
    case 5: electronics.color = false; break;
    // Gives 8, 10 or 12 bits.
    case 6: electronics.bitDepth = 8 + 2 * static_cast<int32_t>(arguments.choice(3)); break;
    case 7: electronics.hasMatrix = true; break;
    case 8: electronics.hasTables = false; break;
    // From 1 to 20, so a read is never set to zero lines.
    case 9: electronics.linesPerRead = 1 + static_cast<int32_t>(arguments.choice(20)); break;
    case 10: electronics.endsAtLine = arguments.choice(40); break;
    case 11: make.adapter.holder.rotation = static_cast<int32_t>(arguments.choice(4)); break;
    case 12: make.adapter.ready = !make.adapter.ready; break;
    case 13: make.lampReady = !make.lampReady; break;
    case 14: make.identity.connected = !make.identity.connected; break;
    default: make.calibration.defaults.m_srgb = 1;
    }
}

void failDriverCall(Caller& caller, Arguments arguments)
{
    // From 1 to 100. It must not be 0, which Script takes for a fault that has already struck, so
    // that one meant to strike once never would.
    const int use = 1 + static_cast<int>(arguments.choice(100));
    const auto error = static_cast<HRESULT>(PELLAM_E_BAD_CALL + arguments.choice(kLastDriverError));
    // The empty name matches any call, so `use` counts all driver calls from here on. The last
    // argument follows the order of Fault::Reach: 0 once, 1 every use, 2 the rest of the scan.
    caller.scanner.script().add({"", error, use, static_cast<simulated::Fault::Reach>(arguments.choice(3))});
}

void runShort(Caller& caller, Arguments arguments)
{
    uint64_t* const limits[] = {&caller.disk.freeBytes, &caller.memory.anonymousMapping, &caller.memory.fileMapping,
                                &caller.memory.reserved, &caller.memory.committed};
    // Picks one resource and sets its limit in steps of 100 bytes, from 0 to 99,900. A later step
    // may raise it again.
    uint64_t* limit = limits[arguments.choice(std::size(limits))];
    *limit = uint64_t{100} * arguments.choice(1000);
}

}  // namespace

std::span<const Action> otherActions()
{
    // Static, because the span returned here and the pointers that findAction gives out refer to
    // its elements.
    static const Action kActions[] = {
        {"tick", "", [](Caller& caller, Arguments) { caller.tick(); }},
        {"settle", "", settle},
        {"preview", "", preview},
        {"save", "c", [](Caller& caller, Arguments arguments) { caller.save(arguments.choice(UI_PNG + 1)); }},
        {"print", "c", print},
        {"slow", "c", [](Caller& caller, Arguments arguments) { caller.slow = arguments.choice(4) != 0; }},
        {"answer", "c", [](Caller& caller, Arguments arguments) { caller.answer = arguments.whole(); }},
        {"connect", "", [](Caller& caller, Arguments) { caller.connect(); }},
        {"disconnect", "n",
         [](Caller& caller, Arguments arguments) {
             if (IVortan* session = caller.session().get())
                 session->DisconnectEvents(arguments.whole());
         }},
        {"release", "", [](Caller& caller, Arguments) { caller.release(); }},
        {"file", "c", scanFromFile},
        {"feeder", "ncc", fillFeeder},
        {"make", "cc", changeMake},
        {"fault", "ncc", failDriverCall},
        {"short", "cn", runShort},
    };
    return kActions;
}

const Action* findAction(std::string_view name)
{
    // The actions of this file are searched first, so they would hide an interface member of the
    // same name.
    for (const std::span<const Action> actions : {otherActions(), interfaceMembers()}) {
        if (const auto found = std::ranges::find(actions, name, &Action::name); found != actions.end())
            return &*found;
    }
    return nullptr;
}

}  // namespace dravix::fuzz
