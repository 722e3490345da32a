/*
 * Sizes, frees and addresses the lines of a strip, keeping its own memory from band to band while
 * the stride is unchanged and the size fits.
 */
#include "pipeline/strip.h"

#include <new>

namespace dravix {

bool TstripBuf::alloc(int lines)
{
    const int stride = m_format->m_bytesPerLine;
    if (lines < 0 || stride < 0 || m_borrowed)
        return false;

    const int64_t size = int64_t{lines} * stride;
    if (lines == 0 || stride != m_stride || size > 2 * int64_t{std::ssize(m_storage)}) {
        release();
        if (size >= INT32_MAX)
            return false;
        try {
            // The storage counts 16-bit units, rounded up: 15 bytes take 8.
            m_storage.assign(static_cast<size_t>(size + 1) / 2, 0xFFFF);
        } catch (const std::bad_alloc&) {
            return false;
        }
        m_data = reinterpret_cast<uint8_t*>(m_storage.data());
        m_stride = stride;
    }
    m_lines = lines;
    return true;
}

void TstripBuf::release()
{
    if (!m_borrowed)
        *this = TstripBuf(*m_format);
}

uint8_t* TstripBuf::bytePtr(int x, int y) const
{
    const size_t column = std::max(0, std::min(x, m_format->m_width - 1));
    // With the cap at 8, column 10 at 3 bytes a pixel is byte 30; at 1 bit a pixel, column 19
    // gives 19 * 1 / 8 = 2 before the last factor.
    const int bits = std::min(m_format->m_bitsPerPixel, 8);
    return line(std::max(0, std::min(y, m_lines - 1))).data() + column * bits / 8 * m_format->m_bytesPerPixel;
}

}  // namespace dravix
