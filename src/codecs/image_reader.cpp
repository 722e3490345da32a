/*
 * Decides by trial whether a picture is TIFF or BMP and turns its rows into 16-bit red, green and
 * blue. The constructor leaves m_tiff empty for a BMP, and that choice steers each later call.
 * Both row readers fetch the stored bytes into m_storedRow, which is reused from row to row, and
 * convert from there.
 */
#include "codecs/image_reader.h"

#include <stdexcept>

namespace dravix {
namespace {

constexpr size_t kChannels = 3;

// Repeating the byte maps the full range onto the full range: 0xFF becomes 0xFFFF, where a plain
// shift would stop at 0xFF00.
constexpr uint16_t widen(uint8_t sample) { return static_cast<uint16_t>(sample << 8 | sample); }

bool isTiff(const std::string& path)
{
    return cTiffLibrary(path).openFile(platform::File::Mode::kRead) == TiffStatus::kSuccess;
}

}  // namespace

ImageReader::ImageReader(const std::string& path)
{
    if (isTiff(path))
        m_tiff = cTiffFile::openImage(path);
    else
        m_bmp.open(path);
}

void ImageReader::readRow(int32_t row, std::span<uint16_t> samples)
{
    samples = samples.first(kChannels * width());
    if (m_tiff)
        readTiffRow(row, samples);
    else
        readBmpRow(row, samples);
}

void ImageReader::readTiffRow(int32_t row, std::span<uint16_t> samples)
{
    const cTiffLibrary& image = m_tiff->library();
    m_storedRow.resize(image.bytesPerRow());
    m_tiff->readRows(m_storedRow, row, 1);

    // Grey repeats each stored sample 3 times, so outputs 0 to 2 all read sample 0; colour repeats
    // it once.
    const size_t repeats = kChannels / image.m_samplesPerPixel;
    const bool deep = image.m_bitsPerSample[0] == 16;
    // Flipping all 16 bits turns a value v into 65535 - v.
    const uint16_t inversion = image.m_photometric == TiffPhotometric::kWhiteIsZero ? 0xFFFF : 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const size_t stored = i / repeats;
        samples[i] =
            inversion ^ (deep ? load16(&m_storedRow[2 * stored], image.byteOrder()) : widen(m_storedRow[stored]));
    }
}

void ImageReader::readBmpRow(int32_t row, std::span<uint16_t> samples)
{
    m_storedRow.resize(samples.size());
    if (!m_bmp.readRows(m_storedRow, row, 1))
        throw std::runtime_error("Unable to read BMP file.");
    for (size_t pixel = 0; pixel < samples.size(); pixel += kChannels) {
        for (size_t channel = 0; channel < kChannels; ++channel)
            samples[pixel + channel] = widen(m_storedRow[pixel + kChannels - 1 - channel]);
    }
}

}  // namespace dravix
