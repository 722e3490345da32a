#include "stages/filters/dust/median.h"

#include <algorithm>
#include <array>

namespace dravix {
namespace {

// Pixels whose medians are found side by side; their windows stay in the first-level cache.
constexpr int kChunkPixels = 128;
using Chunk = std::array<int16_t, kChunkPixels>;

// SSE2 compares signed words only, so samples are held with their top bit flipped.
constexpr uint16_t kTopBit = 0x8000;

constexpr int mirrored(int index, int size) { return index < 0 ? -1 - index : std::min(index, 2 * size - 1 - index); }

void padRow(int16_t* padded, const uint16_t* row, int width, int radius)
{
    for (int x = -radius; x < width + radius; ++x)
        padded[x + radius] = static_cast<int16_t>(row[mirrored(x, width)] ^ kTopBit);
}

// The median is the greatest value that more than half of the samples reach. Finding it bit by bit takes only
// comparisons and counts, which vectorise, and that is several times faster than any sort.
template <int kSize>
Chunk mediansFrom(const Plane<int16_t>& rows, int left)
{
    Chunk medians;
    medians.fill(INT16_MIN);
    for (uint16_t bit = kTopBit; bit != 0; bit >>= 1) {
        Chunk reached{};
        for (int row = 0; row < kSize; ++row) {
            const int16_t* samples = rows[row] + left;
            for (int x = 0; x < kChunkPixels; ++x) {
                const auto belowTrial = static_cast<int16_t>((medians[x] ^ bit) - 1);
                for (int column = 0; column < kSize; ++column)
                    reached[x] += samples[x + column] > belowTrial;
            }
        }
        for (int x = 0; x < kChunkPixels; ++x)
            medians[x] ^= reached[x] > kSize * kSize / 2 ? bit : 0;
    }
    return medians;
}

constexpr std::array kMediansByRadius{mediansFrom<1>, mediansFrom<3>,  mediansFrom<5>,  mediansFrom<7>,
                                      mediansFrom<9>, mediansFrom<11>, mediansFrom<13>, mediansFrom<15>};

}  // namespace

bool medianFilter(GreyPlane& median, const GreyPlane& source, int radius, const RowObserver& proceed)
{
    const int width = source.width();
    const int size = 2 * radius + 1;

    // The order of the rows makes no difference to a median, so each new row simply replaces the oldest.
    Plane<int16_t> rows(width + size + kChunkPixels, size);
    const auto load = [&](int y) {
        padRow(rows[(y + size) % size], source[mirrored(y, source.height())], width, radius);
    };
    for (int y = -radius; y < radius; ++y)
        load(y);

    for (int y = 0; y < source.height(); ++y) {
        if (!proceed(y))
            return false;
        load(y + radius);
        for (int x = 0; x < width; x += kChunkPixels) {
            const Chunk medians = kMediansByRadius.at(radius)(rows, x);
            for (int i = 0; i < std::min(kChunkPixels, width - x); ++i)
                median[y][x + i] = static_cast<uint16_t>(medians[i] ^ kTopBit);
        }
    }
    return true;
}

}  // namespace dravix
