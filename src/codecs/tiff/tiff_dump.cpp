#include "codecs/tiff/tiff_dump.h"

#include <stdexcept>
#include <tuple>

namespace dravix {
namespace {

void describe(cTiffLibrary& image, const DumpFormat& format)
{
    image.setNewFileDefaults();
    image.m_imageWidth = format.width;
    image.m_imageLength = format.height;
    image.m_samplesPerPixel = saturateTo<int16_t>(format.channels);
    image.m_bitsPerSample.fill(saturateTo<uint16_t>(format.bitsPerSample));
    image.m_photometric = format.channels == 3 ? TiffPhotometric::kRgb : TiffPhotometric::kBlackIsZero;
    image.m_xResolution = {saturateTo<uint32_t>(format.xResolution)};
    image.m_yResolution = {saturateTo<uint32_t>(format.yResolution)};
}

}  // namespace

void TiffDump::open(const std::string& path, const DumpFormat& format)
{
    close();
    m_rowsDone = 0;
    try {
        cTiffFile file(path);
        describe(file.library(), format);
        if (file.library().writeDirectory() == TiffStatus::kSuccess)
            m_file = std::move(file);
    } catch (const std::runtime_error&) {
        m_file.reset();
    }
}

void TiffDump::append(std::span<const uint8_t> rows)
{
    if (!m_file || m_file->library().bytesPerRow() == 0)
        return;
    const int32_t count = saturateTo(rows.size() / m_file->library().bytesPerRow());
    try {
        m_file->writeRows(rows, m_rowsDone, count);
        m_rowsDone = saturateTo(int64_t{m_rowsDone} + count);
    } catch (const std::runtime_error&) {
        m_file.reset();
    }
}

void TiffDump::append(std::span<const uint16_t> rows)
{
    append({reinterpret_cast<const uint8_t*>(rows.data()), rows.size_bytes()});
}

void TiffDump::close()
{
    if (m_file)
        std::ignore = m_file->library().trimToWrittenRows();
    m_file.reset();
}

}  // namespace dravix
