// Any file as the picture of the lid, applied to working images that are smaller and larger than it.
#include "analysis/page/lid_removal.h"
#include "support/private_environment.h"
#include "support/target.h"

using namespace dravix;
using namespace dravix::fuzz;

namespace {

constexpr int kResolution = 75;
constexpr uint8_t kLidLevel = 1;

void removeLid(const WorkingFormat& format)
{
    ScannerTraits scanner;
    scanner.model = "Q103";
    std::optional<TlidRemoval> removal = TlidRemoval::loadTemplate(scanner, format, kLidLevel);
    // A file that gives no template ends the loop before its first row.
    for (int y = 0; removal && y < format.height; ++y) {
        std::vector<uint8_t> seen(format.rowBytes());
        // Levels wrap at 256 but stay multiples of 8, so none equals kLidLevel and paint can be
        // told from picture. Column 3 of row 2 gets 24 + 32 = 56 in each channel.
        for (size_t i = 0; i < seen.size(); ++i)
            seen[i] = static_cast<uint8_t>(i / format.channels * 8 + y * 16);
        std::vector<uint8_t> line = seen;
        removal->apply(line);
        // The untouched copy is needed because apply() changes the line in place.
        for (size_t i = 0; i < line.size(); ++i)
            require(line[i] == seen[i] || line[i] == kLidLevel, "a sample is kept or painted as lid");
    }
}

}  // namespace

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const test::PrivateEnvironment environment;
    test::writeFile(environment.module / "lid75.kvp", std::span(data, size));
    for (const int channels : {1, kRgbChannels}) {
        // Each size is tried in grey and in colour, from a single pixel upwards.
        for (const int side : {1, 22, 40})
            removeLid({side, side, channels, kResolution});
    }
    return 0;
}
