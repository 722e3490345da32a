/*
 * Feeds the rows of a BMP file into the pipeline as 8-bit BGR pixels, together with a fixed
 * calibration. The reader must be open before announce(), which takes the size and resolution from
 * it.
 */
#include "io/sources/bmp_file_source.h"

namespace dravix {
namespace {

constexpr FileSource::Calibration kScannerCalibration = {
    .matrix = {1.499, -0.144, -0.146, -0.051, 1.328, -0.078, 0.013, -0.268, 1.423},
    .gamma = {1.0655, 1.1006, 1.0977},
    .black = {2.586, 3.123, 2.498},
};

}  // namespace

TBmpFileSource::TBmpFileSource(cParamRoot* root, const std::string& path) : FileSource(root, kScannerCalibration)
{
    m_reader.open(path);
    // Queries for the extents lead to extentOf(), which is pure virtual in the base, so this call
    // belongs here and not in the base's constructor.
    announce({kPixelBgr8, m_reader.width(), m_reader.height(), m_reader.xResolution(), m_reader.yResolution()});
    pumpSomeMessages();
}

bool TBmpFileSource::readRows(std::span<uint8_t> rows, int32_t first, int32_t count)
{
    try {
        return m_reader.readRows(rows, first, count);
    } catch (const std::bad_alloc&) {
        // To the caller, rows that found no buffer are rows that could not be read.
        return false;
    }
}

int32_t TBmpFileSource::extentOf(int32_t pixels, int32_t resolution) const
{
    // 850 pixels at 100 per inch are 8.5 inches, or 557056 in 16.16.
    return floatToFixed(static_cast<float>(pixels) / static_cast<float>(resolution));
}

}  // namespace dravix
