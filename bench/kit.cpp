// Saving a letter page scanned at 600 dpi in 24-bit colour, with the rows handed over one at a time.
#include "codecs/kit/kit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "platform/file.h"

namespace dravix {
namespace {

// Times kitSaveFile for one bitmap in each of several file types. The bitmap is set up with the
// page's size and depth, while the pixels come through a callback that fills one row per call from
// a small set made beforehand, so making the noise is not timed.
constexpr int32_t kWidth = 5100;
constexpr int32_t kHeight = 6600;
constexpr size_t kRowBytes = 3 * kWidth;
// Takes 244,800 bytes, against about 101 million for the whole page.
constexpr size_t kDistinctRows = 16;

// Gradients under a little sensor noise.
std::vector<uint8_t> makeRows()
{
    std::vector<uint8_t> rows(kRowBytes * kDistinctRows);
    std::mt19937 random;
    // Adds up to at most 152 + 80 + 5 = 237, so the cast never wraps. at % 3 is the channel in
    // every row because a row is a multiple of three bytes.
    for (size_t at = 0; at < rows.size(); ++at)
        rows[at] = static_cast<uint8_t>(at % kRowBytes / 100 + at % 3 * 40 + random() % 6);
    return rows;
}

void save(benchmark::State& state, KitFileType type)
{
    const std::vector<uint8_t> rows = makeRows();
    KitBitmap bitmap;
    kitInitBitmap(bitmap, kWidth, kHeight, 24);
    for ([[maybe_unused]] auto _ : state) {
        const auto file = platform::TemporaryFile::withPrefix("bench");
        size_t next = 0;
        const KitResult result = kitSaveFile(file.path(), bitmap, type, {}, [&](std::span<uint8_t> row) {
            std::copy_n(&rows[next++ % kDistinctRows * kRowBytes], kRowBytes, row.begin());
            return KitRow::kFilled;
        });
        if (result != KitResult::kSuccess)
            state.SkipWithError("the save failed");
    }
    // Counts the pixel bytes handed over, not the size of the file, so the rates of the types can
    // be compared.
    state.SetBytesProcessed(state.iterations() * kRowBytes * kHeight);
}

BENCHMARK_CAPTURE(save, tiff, KitFileType::kTiff)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save, lzw_tiff, KitFileType::kLzwTiff)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save, pict, KitFileType::kPict)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save, jpeg, KitFileType::kJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save, pcx, KitFileType::kPcx)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save, gif, KitFileType::kGif)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save, flashpix, KitFileType::kFlashPix)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save, png, KitFileType::kPng)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dravix
