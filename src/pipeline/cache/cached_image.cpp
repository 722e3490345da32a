/*
 * Keeps an image in one of three kinds of storage and gives the same row access to all of them.
 * The factories choose the storage, and rows() finds whichever one is held. Rectangles in bed
 * units are first turned into pixels by pixelsUnder or pixelsReachedBy, and copyLines can then cut
 * such a window out, even where it passes the edges.
 */
#include "pipeline/cache/cached_image.h"

namespace dravix {
namespace {

// The system refuses a block of no bytes.
uint64_t blockSize(const TimageFormat& format) { return std::max<int64_t>(format.imageBytes(), 1); }

}  // namespace

CachedImage CachedImage::forRecording(const TimageFormat& format)
{
    CachedImage image;
    image.m_format = format;
    image.m_reserved = platform::ReservedMemory(blockSize(format));
    return image;
}

CachedImage CachedImage::ofSize(const TimageFormat& format, int width, int height)
{
    CachedImage image;
    image.m_format = format;
    // The new size has to be in the format before blockSize measures it.
    image.m_format.setWidth(width);
    image.m_format.setHeight(height);
    image.m_mapping = platform::Mapping::anonymous(blockSize(image.m_format));
    return image;
}

// Takes over the bitmap's storage without copying, so the format has to describe those rows as
// they lie.
CachedImage CachedImage::fromBitmap(const TimageFormat& format, KitBitmap bitmap)
{
    CachedImage image;
    image.m_format = format;
    image.m_bitmapStorage = std::move(bitmap.storage);
    return image;
}

// Counts lines from the top, not in addition to earlier ones, and stops at the height: 120 asked
// of a 100-line image commits 100.
bool CachedImage::commitLines(int lines)
{
    return m_reserved.commit(int64_t{m_format.m_bytesPerLine} * std::min(lines, m_format.m_height));
}

TstripBuf CachedImage::rows() const
{
    const std::span<uint8_t> block = m_reserved ? m_reserved.bytes() : m_mapping.bytes();
    return {m_format, m_format.m_height, m_bitmapStorage ? m_bitmapStorage.get() : block.data()};
}

Trect CachedImage::pixelsReachedBy(const Trect& area) const
{
    // An edge above or left of the image rounds as one below or right of it does.
    const auto across = [&](double units) {
        // At 300 bed units to the inch, an edge at 600 units on a 150 dpi image falls on pixel
        // 300, or on 270 if straightening left 0.9 of the side.
        return roundHalfAway(units * shrinkage.x * m_format.exactXResolution() / kBedUnitsPerInch);
    };
    const auto down = [&](double units) {
        return roundHalfAway(units * shrinkage.y * m_format.exactYResolution() / kBedUnitsPerInch);
    };
    const Trect pixels{down(area.m_top), across(area.m_left), down(area.m_bottom), across(area.m_right)};
    // The clipped copy only decides whether the image is touched; the result keeps negative or
    // overhanging edges for copyLines to fill.
    Trect onImage = pixels;
    onImage.intersect(bounds());
    return onImage.isEmpty() ? Trect{} : pixels;
}

Trect CachedImage::pixelsUnder(const Trect& area) const
{
    Trect pixels = pixelsReachedBy(area);
    pixels.intersect(bounds());
    return pixels.isEmpty() ? Trect{} : pixels;
}

void CachedImage::copyLines(const Trect& window, int firstLine, int lines, const TstripBuf& target) const
{
    const TstripBuf source = rows();
    const size_t pixelBytes = m_format.m_bytesPerPixel;
    Trect onImage = window;
    onImage.intersect(bounds());
    // For a window from -10 to 90 on an image 80 wide, 10 pixels are white, 80 are copied and the
    // last 10 are white.
    const size_t before = static_cast<size_t>(std::max(onImage.m_left - window.m_left, 0)) * pixelBytes;
    const size_t across = static_cast<size_t>(std::max(onImage.width(), 0)) * pixelBytes;
    for (int y = 0; y < lines; ++y) {
        // The target needs lines at least as wide as the window and the same bytes per pixel,
        // since bytes are copied unconverted.
        const std::span<uint8_t> line = target.line(y).first(static_cast<size_t>(window.width()) * pixelBytes);
        const int row = window.m_top + firstLine + y;
        if (row < onImage.m_top || row >= onImage.m_bottom) {
            std::ranges::fill(line, kWhiteByte);
            continue;
        }
        const auto onImageBytes = source.line(row).subspan(onImage.m_left * pixelBytes, across);
        std::ranges::fill(line.first(before), kWhiteByte);
        std::ranges::copy(onImageBytes, line.begin() + before);
        std::ranges::fill(line.subspan(before + across), kWhiteByte);
    }
}

// For example, 850 pixels at 100 dpi give 2550 units.
int32_t toBedUnits(int32_t pixels, double resolution)
{
    return resolution > 0 ? roundHalfUp(static_cast<double>(pixels) * kBedUnitsPerInch / resolution) : 0;
}

}  // namespace dravix
