// An image put together from the header and the bands that `ImageCallback` delivers, or taken from a printed page.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/printer.h"

namespace dravix::client {

class ReceivedImage {
public:
    static ReceivedImage ofPage(const platform::PageRaster& page, int32_t dpi);

    // Starts afresh from a BITMAPINFOHEADER and its colour table.
    void begin(std::span<const uint8_t> header);
    void addBand(std::span<const uint8_t> band);

    bool empty() const { return m_rows.empty(); }

    // The bytes of a BMP file, as high as the rows that arrived.
    std::vector<uint8_t> toBitmapFile() const;

private:
    std::vector<uint8_t> m_header;
    size_t m_stride = 0;
    std::vector<uint8_t> m_rows;  // the top one first
};

}  // namespace dravix::client
