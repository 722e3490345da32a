// Decoders for compressed TIFF strips. A decoder keeps its place in the strip from one row to the next. Whatever the
// input, it writes only the row it is given and reads no further than the end of the file.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "codecs/tiff/bit_reader.h"

namespace dravix {

class StripDecoder {
public:
    enum class Result {
        kDecoded,
        kEnded,   // the strip says that it has no more data; the rest of the row is left as it was
        kFailed,  // the input is invalid or cut short
    };

    virtual ~StripDecoder() = default;

    // The file must stay open while rows are decoded.
    virtual void start(const platform::File& file, uint64_t offset) { m_input.start(file, offset); }
    virtual Result decodeRow(std::span<uint8_t> row) = 0;

protected:
    BitReader m_input;
};

std::unique_ptr<StripDecoder> makePackBitsDecoder();
std::unique_ptr<StripDecoder> makeLzwDecoder();
std::unique_ptr<StripDecoder> makeModifiedHuffmanDecoder(int32_t width, bool whiteIsZero);

}  // namespace dravix
