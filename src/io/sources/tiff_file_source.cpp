/*
 * Feeds the first image of a TIFF file into the pipeline, with a pixel type chosen from its depth,
 * sample count and byte order.
 */
#include "io/sources/tiff_file_source.h"

namespace dravix {
namespace {

PixelType pixelTypeOf(const cTiffLibrary& image)
{
    const bool color = image.m_samplesPerPixel == 3;
    // Only the first sample's depth is looked at, and any depth other than 8 is taken as 16.
    if (image.m_bitsPerSample[0] == 8)
        return color ? kPixelRgb8 : kPixelGrey8;
    if (image.byteOrder() == ByteOrder::kBigEndian)
        return color ? kPixelRgb16BigEndian : kPixelGrey16BigEndian;
    return color ? kPixelRgb16 : kPixelGrey16;
}

// Right for samples of either size and either byte order.
void invert(std::span<uint8_t> bytes)
{
    // Flipping the bits subtracts a sample from its maximum, byte by byte: 0x1234 becomes 0xEDCB
    // whichever byte is stored first.
    for (uint8_t& byte : bytes)
        byte ^= 0xFF;
}

}  // namespace

TTIFFileSource::TTIFFileSource(cParamRoot* root, const std::string& path)
    : FileSource(root, {}), m_reader(cTiffFile::openImage(path))
{
    const cTiffLibrary& image = m_reader.library();
    announce({pixelTypeOf(image), image.m_imageWidth, image.m_imageLength, image.m_xResolution.dpi(),
              image.m_yResolution.dpi()});
    // Claimed in addition to the keys of announce(), as a TIFF file may hold two bytes per
    // channel.
    provide(kParamDeepPixelEnabled);
    pumpSomeMessages();
}

bool TTIFFileSource::readRows(std::span<uint8_t> rows, int32_t first, int32_t count)
{
    try {
        m_reader.readRows(rows, first, count);
    } catch (const std::runtime_error&) {
        return false;
    }
    // Such files store white as 0, so their samples are turned round to make 0 black.
    if (m_reader.library().m_photometric == TiffPhotometric::kWhiteIsZero)
        invert(rows);
    return true;
}

int32_t TTIFFileSource::extentOf(int32_t pixels, int32_t resolution) const
{
    return doubleToFixed(static_cast<double>(pixels) / resolution);
}

}  // namespace dravix
