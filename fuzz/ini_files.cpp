// Any text as each of the ini files beside the module, read by the parts that they tune.
#include <random>

#include "device/discovery.h"
#include "dravix/driver.h"
#include "simulated/scanner.h"
#include "stages/filters/de_echo.h"
#include "stages/filters/dust_and_scratch.h"
#include "support/private_environment.h"
#include "support/stage_fixtures.h"
#include "support/target.h"

using namespace dravix;
using namespace dravix::fuzz;
using namespace dravix::test;

namespace {

// Grainy, with a few light specks, and larger than the widest median.
Image dustyPicture()
{
    // The default seed makes the same grain on every run, so a failing input fails again.
    std::minstd_rand random;
    return Image::rgb(36, 34, [&](int x, int y) {
        // Specks are two by two pixels, at columns 0, 11, 22 and 33 of rows 0, 13 and 26. Grain
        // stays between 20000 and 21999.
        const int level = x % 11 < 2 && y % 13 < 2 ? 60000 : 20000 + static_cast<int>(random() % 2000);
        return Rgb{level, level, level / 2};
    });
}

template <class Stage>
void filter()
{
    // Built once for each type of stage and shared by all inputs.
    static const Image picture = dustyPicture();
    TstreakRuleRecord rule{9999, 2, 1, 0, 0};
    FakeBus bus{{kParamStreakMode, 2}, {kParamStreakRuleCount, 1}};
    bus.put(kParamStreakRules, &rule);
    ImageSource source(bus.root(), picture);
    Stage stage(bus.root());
    stage.connect(&source);
    Image result;
    // Only the error and the size are checked, as tuning may rightly change the pixels.
    require(tryPass(stage, result) == kNoError && result.bytes.size() == picture.bytes.size(),
            "a filter delivers the whole picture however it is tuned");
}

void findScanner()
{
    const simulated::Scanner scanner;
    FakeBus bus;
    Status status = kNoError;
    const bool found = TscanSrc(bus.root()).open(status, u"") != nullptr;
    // Fails both for a source that comes with an error and for a missing source without one.
    require(found == (status == kNoError), "there is a scanner, or a reason why not");
}

}  // namespace

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const PrivateEnvironment environment;
    // All three files are replaced before any stage or scanner is made, so none still holds the
    // previous input.
    for (const char* name : {"streak.ini", "dustnscratch.ini", "zvgmap.ini"})
        writeFile(environment.module / name, std::span(data, size));
    filter<TdeEcho>();
    filter<Tdustnscratch>();
    findScanner();
    return 0;
}
