/*
 * The whole BMP is built in memory, headers first and then the rows, and is written in one go. The
 * switch is read before anything else, so nothing is allocated when pictures are not wanted.
 */
#include "analysis/page/debug_bitmap.h"

#include <tuple>

#include "analysis/page/analysis_log.h"
#include "pipeline/dib.h"
#include "platform/file.h"
#include "platform/paths.h"

namespace dravix {

void saveDebugBitmap(std::string_view name, const WorkingImage& image)
{
    if (!AnalysisLogBitmaps())
        return;
    TimageFormat format;
    format.setType(kPixelBgr8Padded);
    format.setWidth(image.width);
    format.setHeight(image.height);
    format.m_xResolution = format.m_yResolution = image.resolution;
    CDibHeader dib;
    dib.setFormat(format);

    std::vector<uint8_t> bytes = dib.filePrologue();
    const size_t pixelOffset = bytes.size();
    // The resize fills with zeros, which is what stays in the padding of each row.
    bytes.resize(pixelOffset + static_cast<size_t>(format.imageBytes()));
    for (int y = 0; y < image.height; ++y) {
        auto stored = bytes.begin() + static_cast<ptrdiff_t>(pixelOffset + dib.rowOffset(y));
        // Reversing each pixel turns red, green, blue into the file's blue, green, red: 10, 20, 30
        // is stored as 30, 20, 10.
        for (int x = 0; x < image.width; ++x)
            stored = std::reverse_copy(image.pixel(x, y), image.pixel(x, y) + kRgbChannels, stored);
    }

    platform::File file(platform::joinPath(platform::diagnosticsFolder(), name), platform::File::Mode::kCreate);
    if (file)
        std::ignore = file.writeAt(0, bytes);
}

}  // namespace dravix
