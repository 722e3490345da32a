// The small 8-bit picture that the page analysis works on in place of the scan: gamma-coded grey, or red, green and
// blue; rows from the top, without padding.
#pragma once

#include <span>
#include <vector>

#include "platform/numeric.h"

namespace dravix {

struct WorkingFormat {
    int width = 0;
    int height = 0;
    int channels = kRgbChannels;
    int resolution = 0;  // dots per inch

    size_t rowBytes() const { return static_cast<size_t>(width) * channels; }
    int pixelsIn(double inches) const { return truncateTo(inches * resolution); }

    // The column and the row at a distance from the corner, or the image's edge where that comes first.
    int columnAt(double inches) const { return std::min(pixelsIn(inches), width); }
    int rowAt(double inches) const { return std::min(pixelsIn(inches), height); }
};

struct WorkingImage : WorkingFormat {
    WorkingImage() = default;
    explicit WorkingImage(const WorkingFormat& format)
        : WorkingFormat(format), bytes(saturateTo<size_t>(uint64_t{rowBytes()} * height))
    {
    }

    std::span<uint8_t> row(int y) { return std::span(bytes).subspan(y * rowBytes(), rowBytes()); }
    std::span<const uint8_t> row(int y) const { return std::span(bytes).subspan(y * rowBytes(), rowBytes()); }
    const uint8_t* pixel(int x, int y) const { return &row(y)[static_cast<size_t>(x) * channels]; }

    // The mean of a colour pixel's three bytes.
    int brightnessAt(int x, int y) const
    {
        const uint8_t* rgb = pixel(x, y);
        return (rgb[0] + rgb[1] + rgb[2]) / kRgbChannels;
    }

    std::vector<uint8_t> bytes;
};

}  // namespace dravix
