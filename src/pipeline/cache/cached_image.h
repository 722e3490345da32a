// A whole image in memory: a recording, which takes memory only as its lines arrive, an image made at its full size,
// or a page that the imaging kit has loaded.
#pragma once

#include "codecs/kit/kit.h"
#include "pipeline/strip.h"
#include "platform/memory.h"

namespace dravix {

// The share of each side that straightening has left of an image.
struct Shrinkage {
    double x = 1.0;
    double y = 1.0;

    bool operator==(const Shrinkage&) const = default;
};

class CachedImage {
public:
    // Empty when the memory is refused. A recording needs commitLines() before its lines are written.
    static CachedImage forRecording(const TimageFormat& format);
    static CachedImage ofSize(const TimageFormat& format, int width, int height);
    static CachedImage fromBitmap(const TimageFormat& format, KitBitmap bitmap);

    explicit operator bool() const { return m_reserved || m_mapping || m_bitmapStorage; }

    [[nodiscard]] bool commitLines(int lines);
    // For a recording that ended early.
    void cutToLines(int lines) { m_format.setHeight(lines); }

    const TimageFormat& format() const { return m_format; }
    // Valid until the image is moved.
    TstripBuf rows() const;

    Trect bounds() const { return {0, 0, m_format.m_height, m_format.m_width}; }
    // The pixels under a rectangle given in bed units from the image's corner; empty when it misses the image.
    Trect pixelsUnder(const Trect& area) const;
    // The same, but as far as the rectangle reaches past the image's edges.
    Trect pixelsReachedBy(const Trect& area) const;

    // Copies the lines of `window`, from `firstLine` of it on; what lies past the image comes out white.
    void copyLines(const Trect& window, int firstLine, int lines, const TstripBuf& target) const;

    // The selection map measures a straightened preview as it was before the turn; this says what is left of that.
    Shrinkage shrinkage;

private:
    TimageFormat m_format;
    platform::ReservedMemory m_reserved;
    platform::Mapping m_mapping;
    std::unique_ptr<uint8_t[]> m_bitmapStorage;
};

// 0 for an image without a resolution.
int32_t toBedUnits(int32_t pixels, double resolution);

}  // namespace dravix
