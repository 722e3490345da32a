// The BMP reader on any file.
#include "codecs/bmp_reader.h"

#include <stdexcept>

#include "codecs/bytes.h"
#include "support/picture_file.h"
#include "support/target.h"

using namespace dravix;
using namespace dravix::fuzz;

namespace {

constexpr size_t kFileSizeOffset = 2;

// A runtime_error from `open` counts as a proper refusal. Once a file has opened, all the checks
// below must hold.
void read(std::span<const uint8_t> file)
{
    cBmpReader reader;
    try {
        reader.open(fileWith(file.data(), file.size(), "input.bmp"));
    } catch (const std::runtime_error&) {
        return;
    }
    // Widened to size_t before multiplying, so that a large width cannot overflow 32 bits.
    const size_t rowBytes = size_t{3} * reader.width();
    // Less than the file size, not equal, as headers take room too: 2 by 2 pixels need 12 bytes
    // and a longer file. It also bounds the buffer allocated below.
    require(reader.width() > 0 && reader.height() > 0 && rowBytes * reader.height() < file.size(),
            "a file that opens holds a whole picture");
    require(reader.xResolution() > 0 && reader.yResolution() > 0, "it has a resolution");

    std::vector<uint8_t> whole(rowBytes * reader.height()), row(rowBytes);
    require(reader.readRows(whole, 0, reader.height()), "its rows can be read at once");
    for (int32_t y = 0; y < reader.height(); ++y) {
        require(reader.readRows(row, y, 1) && std::equal(row.begin(), row.end(), &whole[rowBytes * y]),
                "they are the same one by one");
    }
    require(!reader.readRows(row, reader.height(), 1), "there is no row beyond them");
}

}  // namespace

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy, because the fuzzer's input must not be written to and the size field is patched
    // below.
    std::vector<uint8_t> file(data, data + size);
    read(file);
    // Again with the right size in the header, which few mutations keep.
    if (size >= BmpHeader::kSize) {
        store32(&file[kFileSizeOffset], static_cast<uint32_t>(size));
        read(file);
    }
    return 0;
}
