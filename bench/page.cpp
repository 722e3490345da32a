// The page analysis work that grows with the bed, on a letter bed at 75 dpi: taking a patterned lid out of the working
// image, in colour and in grey, where the lid lies in its place, where it has moved a few pixels since its picture was
// taken, and where a photo covers it so that every pixel is compared with its whole neighbourhood; and finding the
// object under a click on a preview of three photos.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "analysis/page/lid_removal.h"
#include "analysis/selection/select_engine.h"
#include "pipeline/dib.h"
#include "platform/file.h"
#include "platform/overrides.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace dravix {
namespace {

constexpr int kWidth = 637, kHeight = 877, kDpi = 75;
constexpr uint8_t kLidLevel = 240;

// A moulded lid: a fine weave of light levels.
int lidAt(int x, int y) { return 200 + (x * 7 + y * 13) % 40; }

// A photo of busy dark content, well away from any lid level.
int photoAt(int x, int y) { return 20 + (x * 5 + y * 3) % 90; }

// Writes the lid picture into a module folder of its own, and removes both again.
class LidTemplate {
public:
    LidTemplate() : m_name(platform::TemporaryFile::withPrefix("lid")), m_folder(m_name.path() + "-module")
    {
        fs::create_directory(m_folder);
        m_folders.module = m_folder.string();
        TimageFormat format;
        format.setType(kPixelBgr8Padded);
        format.setWidth(kWidth);
        format.setHeight(kHeight);
        CDibHeader dib;
        dib.setFormat(format);
        std::vector<uint8_t> bytes = dib.filePrologue();
        const size_t stride = static_cast<size_t>(dib.stride());
        for (int y = 0; y < kHeight; ++y) {
            std::vector<uint8_t> row(stride);
            for (int x = 0; x < kWidth; ++x)
                std::fill_n(&row[static_cast<size_t>(x) * kRgbChannels], kRgbChannels, lidAt(x, y));
            bytes.insert(bytes.end(), row.begin(), row.end());
        }
        platform::File file(platform::joinPath(m_folders.module, "lid75.kvp"), platform::File::Mode::kCreate);
        m_written = file.writeAt(0, bytes) && file.close();
    }
    ~LidTemplate()
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    bool isWritten() const { return m_written; }

private:
    platform::TemporaryFile m_name;  // keeps the folder's name taken
    fs::path m_folder;
    platform::FolderOverride m_folders;
    bool m_written = false;
};

enum Scene { kLidInPlace, kLidMoved, kPhoto };

WorkingImage bed(Scene scene, int channels)
{
    WorkingImage image({kWidth, kHeight, channels, kDpi});
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int level = scene == kPhoto ? photoAt(x, y) : lidAt(x + (scene == kLidMoved ? 5 : 0), y);
            std::fill_n(image.row(y).begin() + static_cast<ptrdiff_t>(x) * channels, channels, level);
        }
    }
    return image;
}

void removeLid(benchmark::State& state)
{
    static const char* const kNames[] = {"lid in place", "lid moved", "photo"};
    const auto scene = static_cast<Scene>(state.range(0));
    const int channels = static_cast<int>(state.range(1));
    state.SetLabel(kNames[scene]);
    const LidTemplate lid;
    ScannerTraits scanner;
    scanner.model = "Q103";
    const WorkingImage original = bed(scene, channels);
    for (auto _ : state) {
        std::optional<TlidRemoval> removal = TlidRemoval::loadTemplate(scanner, original, kLidLevel);
        if (!lid.isWritten() || !removal)
            return state.SkipWithError("no lid template");
        WorkingImage image = original;
        for (int y = 0; y < image.height; ++y)
            removal->apply(image.row(y));
        benchmark::DoNotOptimize(image.bytes.data());
    }
}
BENCHMARK(removeLid)
    ->ArgNames({"scene", "channels"})
    ->ArgsProduct({{kLidInPlace, kLidMoved, kPhoto}, {1, kRgbChannels}})
    ->Unit(benchmark::kMillisecond);

void clickToSelect(benchmark::State& state)
{
    constexpr Trect kPhotos[] = {{60, 50, 360, 500}, {420, 40, 800, 300}, {450, 360, 760, 600}};
    TimageFormat format;
    format.setType(kPixelRgb8);
    format.setWidth(kWidth);
    format.setHeight(kHeight);
    format.m_xResolution = format.m_yResolution = kDpi;
    std::vector<uint8_t> pixels(static_cast<size_t>(format.imageBytes()));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool onPhoto = std::ranges::any_of(kPhotos, [&](const Trect& photo) {
                return y >= photo.m_top && y < photo.m_bottom && x >= photo.m_left && x < photo.m_right;
            });
            std::fill_n(&pixels[(static_cast<size_t>(y) * kWidth + x) * kRgbChannels], kRgbChannels,
                        onPhoto ? photoAt(x, y) : 235);
        }
    }
    TautoSelectEngine engine;
    for (auto _ : state) {
        if (!engine.detect(format, pixels, {200, 600}))
            return state.SkipWithError("nothing detected");
        benchmark::DoNotOptimize(engine.getRect());
    }
}
BENCHMARK(clickToSelect)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dravix
