/*
 * Loads an image row by row, turns its 16-bit sRGB samples linear through a table, and rethrows
 * standard exceptions as a runtime_error that names the path.
 */
#include <stdexcept>

#include "codecs/image_reader.h"
#include "simulated/scene/picture.h"

namespace dravix::simulated {
namespace {

std::vector<uint16_t> srgbDecodingTable()
{
    std::vector<uint16_t> table(kMaxSample + 1);
    // One entry for each code spares a power per sample; adding 0.5 before the truncation rounds
    // to nearest.
    for (int code = 0; code <= kMaxSample; ++code)
        table[code] = truncateTo<uint16_t>(srgbToLinear(double(code) / kMaxSample) * kMaxSample + 0.5);
    return table;
}

}  // namespace

Picture Picture::load(const std::string& path)
try {
    ImageReader file(path);
    const std::vector<uint16_t> linear = srgbDecodingTable();
    std::vector<uint16_t> row(size_t(file.width()) * 3);
    std::vector<Pixel> pixels;
    for (int32_t y = 0; y < file.height(); ++y) {
        file.readRow(y, row);
        // Not before a row has been read: a damaged file may claim any size.
        if (y == 0)
            pixels.reserve(saturateTo<size_t>(int64_t{file.width()} * file.height()));
        for (size_t red = 0; red < row.size(); red += 3)
            pixels.push_back({linear[row[red]], linear[row[red + 1]], linear[row[red + 2]]});
    }
    // A file without rows or columns ends here, and so does a resolution below 1, which Scene::of
    // would divide by.
    if (pixels.empty() || file.xResolution() < 1 || file.yResolution() < 1)
        throw std::runtime_error("the picture has no size");
    return {file.width(), file.height(), double(file.xResolution()), double(file.yResolution()), std::move(pixels)};
} catch (const std::exception& error) {
    throw std::runtime_error(path + ": " + error.what());
}

}  // namespace dravix::simulated
