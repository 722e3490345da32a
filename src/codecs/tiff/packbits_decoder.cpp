#include "codecs/tiff/strip_decoder.h"

namespace dravix {
namespace {

// A header below it is followed by header + 1 literal bytes, one above it by a byte to repeat 257 - header times.
constexpr int kNoOperation = 128;

class PackBitsDecoder final : public StripDecoder {
public:
    // What a run holds beyond the end of the row is dropped.
    Result decodeRow(std::span<uint8_t> row) override
    {
        for (size_t filled = 0; filled < row.size();) {
            const int header = m_input.read(8);
            if (header == BitReader::kEnd)
                return Result::kFailed;
            if (header == kNoOperation)
                continue;

            const bool literal = header < kNoOperation;
            const int length = literal ? header + 1 : 257 - header;
            for (int i = 0, value = 0; i < length; ++i) {
                if (literal || i == 0)
                    value = m_input.read(8);
                if (value == BitReader::kEnd)
                    return Result::kFailed;
                if (filled < row.size())
                    row[filled++] = static_cast<uint8_t>(value);
            }
        }
        return Result::kDecoded;
    }
};

}  // namespace

std::unique_ptr<StripDecoder> makePackBitsDecoder() { return std::make_unique<PackBitsDecoder>(); }

}  // namespace dravix
