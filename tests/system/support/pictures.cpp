/*
 * Makes test pictures, writes them as TIFF files, and turns files and printed pages back into
 * Images that a test can measure. Both TIFF writers end in `writeSamples`, one with the picture's
 * own bytes and one with a single byte per sample. `readPicture` decodes a BMP here and hands
 * anything else to `ImageReader`. 8-bit levels are widened by `kLevel`, so that results compare
 * directly with 16-bit originals.
 */
#include "system/support/pictures.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "codecs/image_reader.h"
#include "codecs/tiff/tiff_dump.h"
#include "support/scratch_folder.h"

namespace dravix::test {
namespace {

constexpr int kLevel = 257;
constexpr int kStrong = 200 * kLevel, kWeak = 20 * kLevel;

char colorName(const Rgb& color)
{
    constexpr int kMiddle = 128 * kLevel;
    // Red counts 1, green 2 and blue 4, so yellow is 1 + 2 and finds the 'y' at index 3.
    return "?rgyb???"[(color[0] > kMiddle) + 2 * (color[1] > kMiddle) + 4 * (color[2] > kMiddle)];
}

Image readTiff(const std::string& path)
{
    ImageReader reader(path);
    Image picture = Image::blank(kPixelRgb16, reader.width(), reader.height());
    picture.format.m_xResolution = reader.xResolution();
    picture.format.m_yResolution = reader.yResolution();
    for (int y = 0; y < picture.height(); ++y)
        reader.readRow(y, {&picture.at(0, y), size_t{3} * picture.width()});
    return picture;
}

void writeSamples(const std::string& path, const TimageFormat& format, int bits, std::span<const uint8_t> samples)
{
    platform::removeFile(path);
    TiffDump file;
    file.open(path,
              {format.m_width, format.m_height, format.m_channels, bits, format.m_xResolution, format.m_yResolution});
    file.append(samples);
}

}  // namespace

Image quarters(int width, int height)
{
    constexpr Rgb kColors[] = {
        {kStrong, kWeak, kWeak}, {kWeak, kStrong, kWeak}, {kWeak, kWeak, kStrong}, {kStrong, kStrong, kWeak}};
    // The inner parentheses make 2 * y / height a whole 0 or 1 before it is doubled: at (300, 450)
    // of 600 x 900 the index is 1 + 2, yellow.
    return Image::rgb(width, height, [&](int x, int y) { return kColors[2 * x / width + 2 * (2 * y / height)]; });
}

std::string quarterColors(const Image& picture)
{
    std::string names;
    for (const int y : {1, 3}) {
        for (const int x : {1, 3})
            names += colorName(picture.rgbAt(picture.width() * x / 4, picture.height() * y / 4));
    }
    return names;
}

tagRECT darkBox(const Image& picture)
{
    // Starts inside out, so that the first dark pixel sets all four sides; a picture without one
    // returns it unchanged. A lone dark pixel at (5, 7) gives 5,7,6,8, as right and bottom are
    // exclusive.
    tagRECT box{picture.width(), picture.height(), 0, 0};
    for (LONG y = 0; y < picture.height(); ++y) {
        for (LONG x = 0; x < picture.width(); ++x) {
            if (picture.at(x, y, 1) < 160 * kLevel)
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
        }
    }
    return box;
}

void writeDeepTiff(const std::string& path, const Image& picture)
{
    writeSamples(path, picture.format, 16, picture.bytes);
}

void writeTiff(const std::string& path, const Image& picture)
{
    std::vector<uint8_t> levels;
    // Samples lie low byte first, so the odd offsets hold the high bytes: 0x12FF becomes 0x12, cut
    // and not rounded.
    for (size_t highByte = 1; highByte < picture.bytes.size(); highByte += 2)
        levels.push_back(picture.bytes[highByte]);
    writeSamples(path, picture.format, 8, levels);
}

Image readPicture(const std::string& path)
{
    const std::vector<uint8_t> file = readFile(path);
    return BmpHeader::parse(file) ? decodeBitmap(file) : readTiff(path);
}

Image decodeBitmap(std::span<const uint8_t> file)
{
    const BmpHeader header = BmpHeader::parse(file).value();
    const int bits = header.bitCount;
    if (bits > 24 || file.size() != header.pixelOffset + header.stride() * header.height)
        throw std::runtime_error("not a whole BMP file");

    Image picture = Image::rgb(header.width, header.height, [&](int x, int y) {
        // Rows are stored bottom up, so y = 0 reads the last one.
        const uint8_t* color = &file[header.pixelOffset + (header.height - 1 - y) * header.stride() + x * bits / 8];
        if (bits <= 8) {
            // The leftmost pixel has the highest bits: at 1 bit, x = 10 lies in byte 1 and is
            // shifted down by 8 - 1 - 2 = 5.
            const int index = (*color >> (8 - bits - x * bits % 8)) & ((1 << bits) - 1);
            // Palette entries run blue, green, red like 24-bit pixels, so one return serves both.
            color = &file[BmpHeader::kSize + 4 * index];
        }
        return Rgb{color[2] * kLevel, color[1] * kLevel, color[0] * kLevel};
    });
    // Rounded, as 11811 pixels a metre come to 299.9994 dpi.
    picture.format.m_xResolution = std::lround(header.xPelsPerMeter * 0.0254);
    picture.format.m_yResolution = std::lround(header.yPelsPerMeter * 0.0254);
    return picture;
}

Image pictureOf(const platform::PageRaster& page)
{
    return Image::rgb(page.size.x, page.size.y, [&](int x, int y) {
        const uint8_t* pixel = &page.row(y)[3 * x];
        return Rgb{pixel[2] * kLevel, pixel[1] * kLevel, pixel[0] * kLevel};
    });
}

}  // namespace dravix::test
