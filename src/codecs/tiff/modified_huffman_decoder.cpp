// The one-dimensional run-length code of ITU-T T.4, with every row starting on a byte and no end-of-line codes.
#include <algorithm>
#include <array>
#include <string_view>

#include "codecs/tiff/strip_decoder.h"

namespace dravix {
namespace {

// The code words for runs of 0 to 63 pixels, which end a run, then those for 64, 128 ... 1728, which only add to it.
constexpr std::string_view kWhiteWords =
    "00110101 000111 0111 1000 1011 1100 1110 1111 10011 10100 00111 01000 001000 000011 110100 110101 101010 "
    "101011 0100111 0001100 0001000 0010111 0000011 0000100 0101000 0101011 0010011 0100100 0011000 00000010 "
    "00000011 00011010 00011011 00010010 00010011 00010100 00010101 00010110 00010111 00101000 00101001 00101010 "
    "00101011 00101100 00101101 00000100 00000101 00001010 00001011 01010010 01010011 01010100 01010101 00100100 "
    "00100101 01011000 01011001 01011010 01011011 01001010 01001011 00110010 00110011 00110100 "
    "11011 10010 010111 0110111 00110110 00110111 01100100 01100101 01101000 01100111 011001100 011001101 011010010 "
    "011010011 011010100 011010101 011010110 011010111 011011000 011011001 011011010 011011011 010011000 010011001 "
    "010011010 011000 010011011 ";
constexpr std::string_view kBlackWords =
    "0000110111 010 11 10 011 0011 0010 00011 000101 000100 0000100 0000101 0000111 00000100 00000111 000011000 "
    "0000010111 0000011000 0000001000 00001100111 00001101000 00001101100 00000110111 00000101000 00000010111 "
    "00000011000 000011001010 000011001011 000011001100 000011001101 000001101000 000001101001 000001101010 "
    "000001101011 000011010010 000011010011 000011010100 000011010101 000011010110 000011010111 000001101100 "
    "000001101101 000011011010 000011011011 000001010100 000001010101 000001010110 000001010111 000001100100 "
    "000001100101 000001010010 000001010011 000000100100 000000110111 000000111000 000000100111 000000101000 "
    "000001011000 000001011001 000000101011 000000101100 000001011010 000001100110 000001100111 "
    "0000001111 000011001000 000011001001 000001011011 000000110011 000000110100 000000110101 0000001101100 "
    "0000001101101 0000001001010 0000001001011 0000001001100 0000001001101 0000001110010 0000001110011 "
    "0000001110100 0000001110101 0000001110110 0000001110111 0000001010010 0000001010011 0000001010100 "
    "0000001010101 0000001011010 0000001011011 0000001100100 0000001100101 ";
// Both colours go on with these, for 1792 to 2560.
constexpr std::string_view kLongRunWords =
    "00000001000 00000001100 00000001101 000000010010 000000010011 000000010100 000000010101 000000010110 "
    "000000010111 000000011100 000000011101 000000011110 000000011111 ";

constexpr int kMakeUpStep = 64;
constexpr int kLongestWord = 13;
constexpr int16_t kNoRun = -1;

// Run lengths by code word. A 1 stands before the word's bits, so that words of different lengths differ.
using RunTable = std::array<int16_t, 2 << kLongestWord>;

constexpr RunTable makeRunTable(std::string_view words)
{
    RunTable table{};
    table.fill(kNoRun);
    int16_t run = 0;
    size_t word = 1;
    for (const std::string_view list : {words, kLongRunWords}) {
        for (const char digit : list) {
            if (digit != ' ') {
                word = word * 2 + (digit == '1');
                continue;
            }
            table[word] = run;
            run += run < kMakeUpStep ? 1 : kMakeUpStep;
            word = 1;
        }
    }
    return table;
}

constexpr RunTable kWhiteRuns = makeRunTable(kWhiteWords);
constexpr RunTable kBlackRuns = makeRunTable(kBlackWords);

void setBits(std::span<uint8_t> row, int64_t from, int64_t to)
{
    for (int64_t bit = from; bit < to; ++bit)
        row[bit / 8] |= 0x80 >> bit % 8;
}

class ModifiedHuffmanDecoder final : public StripDecoder {
public:
    ModifiedHuffmanDecoder(int32_t width, bool whiteIsZero) : m_width(width), m_whiteIsZero(whiteIsZero) {}

    Result decodeRow(std::span<uint8_t> row) override
    {
        std::ranges::fill(row, 0);
        bool white = true;
        for (int64_t column = 0; column < m_width; white = !white) {
            const int64_t run = readRun(white ? kWhiteRuns : kBlackRuns);
            if (run == kNoRun)
                return Result::kFailed;
            if (white != m_whiteIsZero)
                setBits(row, column, std::min<int64_t>(column + run, m_width));
            column += run;
        }
        m_input.skipToNextByte();
        return Result::kDecoded;
    }

private:
    int readWord(const RunTable& runs)
    {
        size_t word = 1;
        for (int length = 0; length < kLongestWord && runs[word] == kNoRun; ++length) {
            const int bit = m_input.read(1);
            if (bit == BitReader::kEnd)
                return kNoRun;
            word = word * 2 + bit;
        }
        return runs[word];
    }

    int64_t readRun(const RunTable& runs)
    {
        for (int64_t total = 0;;) {
            const int run = readWord(runs);
            if (run == kNoRun)
                return kNoRun;
            total += run;
            if (run < kMakeUpStep)
                return total;
        }
    }

    int32_t m_width;
    bool m_whiteIsZero;
};

}  // namespace

std::unique_ptr<StripDecoder> makeModifiedHuffmanDecoder(int32_t width, bool whiteIsZero)
{
    return std::make_unique<ModifiedHuffmanDecoder>(width, whiteIsZero);
}

}  // namespace dravix
