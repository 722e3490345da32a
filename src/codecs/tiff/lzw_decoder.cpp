#include <algorithm>
#include <array>

#include "codecs/tiff/lzw_codes.h"
#include "codecs/tiff/strip_decoder.h"

namespace dravix {
namespace {

using namespace lzw;

class LzwDecoder final : public StripDecoder {
public:
    LzwDecoder()
    {
        for (int code = 0; code < kClear; ++code)
            m_table[code] = {0, 1, static_cast<uint8_t>(code), static_cast<uint8_t>(code)};
    }

    void start(const platform::File& file, uint64_t offset) override
    {
        StripDecoder::start(file, offset);
        clearTable();
        m_pending = {};
        m_ended = false;
    }

    Result decodeRow(std::span<uint8_t> row) override
    {
        row = deliverPending(row);
        while (!row.empty() && !m_ended) {
            const int code = m_input.read(codeWidth(m_nextFree));
            if (code == kClear)
                clearTable();
            else if (code == kEndOfInformation)
                m_ended = true;
            else if (learn(code))
                row = deliver(code, row);
            else
                return Result::kFailed;
        }
        return row.empty() ? Result::kDecoded : Result::kEnded;
    }

private:
    // The string of `prefix`, followed by `last`.
    struct Entry {
        uint16_t prefix;
        uint16_t length;
        uint8_t first;
        uint8_t last;
    };

    void clearTable()
    {
        m_nextFree = kFirstFree;
        m_previous = kNoCode;
    }

    // Adds the string that the code implies; a full table stays as it is. False for a code that cannot come next.
    bool learn(int code)
    {
        if (code == BitReader::kEnd || code > m_nextFree || (code == m_nextFree && m_previous == kNoCode))
            return false;
        if (m_previous != kNoCode && m_nextFree < kTableSize) {
            const Entry& previous = m_table[m_previous];
            const uint8_t last = code == m_nextFree ? previous.first : m_table[code].first;
            m_table[m_nextFree++] = {static_cast<uint16_t>(m_previous), static_cast<uint16_t>(previous.length + 1),
                                     previous.first, last};
        }
        m_previous = code;
        return true;
    }

    void spell(int code, uint8_t* string) const
    {
        for (size_t i = m_table[code].length; i-- > 0; code = m_table[code].prefix)
            string[i] = m_table[code].last;
    }

    // Both return what is left of the row. A string that outruns it waits for the next.
    std::span<uint8_t> deliver(int code, std::span<uint8_t> row)
    {
        const size_t length = m_table[code].length;
        if (length <= row.size()) {
            spell(code, row.data());
            return row.subspan(length);
        }
        spell(code, m_string.data());
        m_pending = std::span(m_string).first(length);
        return deliverPending(row);
    }

    std::span<uint8_t> deliverPending(std::span<uint8_t> row)
    {
        const size_t length = std::min(m_pending.size(), row.size());
        std::copy_n(m_pending.begin(), length, row.begin());
        m_pending = m_pending.subspan(length);
        return row.subspan(length);
    }

    std::array<Entry, kTableSize> m_table{};
    std::array<uint8_t, kTableSize> m_string{};
    std::span<const uint8_t> m_pending;
    int m_nextFree = kFirstFree;
    int m_previous = kNoCode;
    bool m_ended = false;
};

}  // namespace

std::unique_ptr<StripDecoder> makeLzwDecoder() { return std::make_unique<LzwDecoder>(); }

}  // namespace dravix
