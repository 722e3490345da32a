/*
 * Loads a caller's page into a context. An unsupported depth returns before the old page is
 * dropped, while the size checks come after that, so their failures leave an empty context. The
 * new page is built in a local context and moved over last, so that a failed allocation cannot
 * leave half a page behind.
 */
#include "zoning/analysis.h"

#include <limits>
#include <utility>

namespace dravix::zoning {

namespace {

// Adding 1 before the division rounds the mean to the nearest level: a sum of 5 gives 6 / 3 = 2, a
// sum of 4 gives 5 / 3 = 1.
void splitChannels(std::span<const uint8_t> data, Plane& gray, ChannelPlanes& planes)
{
    for (Plane& plane : planes)
        plane = Plane(gray.box());
    const std::span<uint8_t> greys = gray.pixels();
    const std::array channels{planes[0].pixels(), planes[1].pixels(), planes[2].pixels()};
    for (size_t i = 0; i < greys.size(); ++i) {
        const uint8_t first = data[3 * i];
        const uint8_t second = data[3 * i + 1];
        const uint8_t third = data[3 * i + 2];
        greys[i] = static_cast<uint8_t>((first + second + third + 1) / 3);
        channels[0][i] = first;
        channels[1][i] = second;
        channels[2][i] = third;
    }
}

}  // namespace

TessaryStatus TessaryInternalizeData(TessaryAnalysis& analysis, int32_t bits, int32_t width, int32_t height,
                                     int32_t xResolution, int32_t yResolution, std::span<const uint8_t> data)
{
    return runEntryPoint(analysis, [&] {
        if (bits != kGreyBits && bits != kColourBits)
            return data.data() ? TESSARY_OK : TESSARY_ERR_MEMORY;
        analysis = {};
        if (width < 1 || height < 1)
            return TESSARY_ERR_NO_OBJECT;
        // Region sizes and histogram bins count pixels in 32 bits.
        const int64_t pixels = int64_t{width} * height;
        // A colour page of 10 by 10 pixels needs 300 bytes; surplus bytes are ignored.
        if (pixels > std::numeric_limits<int32_t>::max() || std::cmp_less(data.size(), pixels * bits / 8))
            return TESSARY_ERR_MEMORY;

        TessaryAnalysis loaded;
        loaded.m_width = width;
        loaded.m_height = height;
        loaded.m_bits_per_pixel = bits;
        loaded.m_is_colour = bits == kColourBits;
        loaded.m_xresolution = xResolution;
        loaded.m_yresolution = yResolution;
        // Resolutions of 300 and 601 give 902 / 2 = 451. The sum is taken in 64 bits so that it
        // cannot overflow.
        loaded.m_resolution = static_cast<int32_t>((int64_t{xResolution} + yResolution + 1) / 2);
        loaded.m_gray = Plane(loaded.page());
        if (loaded.m_is_colour)
            splitChannels(data, loaded.m_gray, loaded.m_planes);
        else
            std::copy_n(data.begin(), pixels, loaded.m_gray.pixels().begin());
        analysis = std::move(loaded);
        return TESSARY_OK;
    });
}

}  // namespace dravix::zoning
