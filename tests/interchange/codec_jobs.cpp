// Reads and writes files for interchange_test.py, which cannot call the codecs itself. Takes one job a line from the
// file "jobs" and prints a result code for each:
//
//   save FILE TYPE ROWS WIDTH HEIGHT BITS ORDER PALETTE QUALITY PROGRESSIVE   the image ends where the file ROWS does
//   page FILE NUMBER ROWS WIDTH HEIGHT BITS ORDER PALETTE
//   dump FILE ROWS WIDTH HEIGHT CHANNELS BITS
//   read FILE ROWS                                                            plane after plane, as they are stored
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "codecs/bytes.h"
#include "codecs/kit/kit.h"
#include "codecs/tiff/tiff_dump.h"
#include "support/scratch_folder.h"

namespace dravix {
namespace {

constexpr int32_t kXDpi = 300;
constexpr int32_t kYDpi = 150;

template <class T = int32_t>
T next(std::istream& job)
{
    T value{};
    job >> value;
    return value;
}

std::vector<uint8_t> nextFile(std::istream& job) { return test::readFile(next<std::string>(job)); }

KitBitmap nextBitmap(std::istream& job)
{
    KitBitmap bitmap;
    const int32_t width = next(job), height = next(job), bits = next(job);
    kitInitBitmap(bitmap, width, height, bits);
    bitmap.order = KitOrder{next(job)};
    bitmap.xResolution = kXDpi;
    bitmap.yResolution = kYDpi;
    const std::vector<uint8_t> palette = nextFile(job);
    for (size_t at = 0; at < palette.size(); at += 3)
        bitmap.palette.push_back({palette[at], palette[at + 1], palette[at + 2]});
    return bitmap;
}

int save(const std::string& path, std::istream& job)
{
    const KitFileType type{next(job)};
    const std::vector<uint8_t> rows = nextFile(job);
    const KitBitmap bitmap = nextBitmap(job);
    KitSaveOptions options;
    options.quality = next(job);
    options.progressive = next(job) != 0;

    const std::pair<KitComment, ByteWriter> comments[] = {
        {KitComment::kMake, ByteWriter().text("ZR").u8(0)},
        {KitComment::kModel, ByteWriter().text("ZR Lumbra Q101").u8(0)},
        {KitComment::kDateTime, ByteWriter().text("2001:02:03 09:05: 7").u8(0)},
        {KitComment::kSaturation, ByteWriter().u16(2)},
        {KitComment::kSharpness, ByteWriter().u16(1)},
        {KitComment::kMakerNote, ByteWriter().fill(536, 'n')},
    };
    for (const auto& [comment, data] : comments) {
        if (const KitResult result = kitSetComment(options, comment, data.bytes()); result != KitResult::kSuccess)
            return static_cast<int>(result);
    }

    size_t given = 0;
    return static_cast<int>(kitSaveFile(path, bitmap, type, options, [&](std::span<uint8_t> row) {
        if (given == rows.size())
            return KitRow::kEndOfImage;
        std::memcpy(row.data(), &rows[given], row.size());
        given += row.size();
        return KitRow::kFilled;
    }));
}

int page(const std::string& path, std::istream& job)
{
    const int32_t number = next(job);
    std::vector<uint8_t> rows = nextFile(job);
    KitBitmap bitmap = nextBitmap(job);
    bitmap.pixels = rows;
    return static_cast<int>(kitSavePage(path, bitmap, number));
}

int dump(const std::string& path, std::istream& job)
{
    const std::vector<uint8_t> rows = nextFile(job);
    TiffDump file;
    file.open(path, {next(job), next(job), next(job), next(job), kXDpi, kYDpi});
    file.append(rows);
    return file ? 0 : 1;
}

int read(const std::string& path, std::istream& job)
{
    // Few enough to make most reads begin and end inside a strip.
    constexpr int32_t kRowsAtOnce = 5;
    cTiffLibrary tiff(path);
    TiffStatus status = tiff.openFile(platform::File::Mode::kRead);
    if (status == TiffStatus::kSuccess)
        status = tiff.readDirectory(0);

    std::vector<uint8_t> rows;
    for (int32_t plane = 0; plane < tiff.planeCount(); ++plane) {
        const auto rowBytes = static_cast<size_t>(tiff.bytesPerRow(plane));
        for (int32_t row = 0; row < tiff.m_imageLength && status == TiffStatus::kSuccess; row += kRowsAtOnce) {
            const int32_t count = std::min(kRowsAtOnce, tiff.m_imageLength - row);
            rows.resize(rows.size() + rowBytes * count);
            status = tiff.readRows(plane, row, count, std::span(rows).last(rowBytes * count), rowBytes);
        }
    }
    test::writeFile(next<std::string>(job), rows);
    return static_cast<int>(status);
}

}  // namespace
}  // namespace dravix

int main()
{
    using namespace dravix;
    const std::map<std::string, int (*)(const std::string&, std::istream&)> verbs = {
        {"save", save}, {"page", page}, {"dump", dump}, {"read", dravix::read}};
    std::ifstream jobs("jobs");
    for (std::string line; std::getline(jobs, line);) {
        std::istringstream job(line);
        const auto verb = verbs.at(next<std::string>(job));
        std::cout << verb(next<std::string>(job), job) << '\n';
    }
}
