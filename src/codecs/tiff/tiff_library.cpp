// The geometry of an image's strips, which reading and writing share.
#include "codecs/tiff/tiff_library.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace dravix {
namespace {

constexpr uint64_t kMaxRowBytes = std::numeric_limits<int32_t>::max();

// The clamp keeps the count within the array even for fields that isValid() would refuse: 12
// samples give 10 depths, a negative count gives none.
std::span<const uint16_t> sampleDepths(const TiffImageFields& fields)
{
    const auto count = std::clamp<int16_t>(fields.m_samplesPerPixel, 0, TiffImageFields::kMaxSamples);
    return std::span(fields.m_bitsPerSample).first(count);
}

bool hasDepth(const TiffImageFields& fields, uint16_t bits)
{
    return std::ranges::all_of(sampleDepths(fields), [&](uint16_t depth) { return depth == bits; });
}

}  // namespace

// Three interleaved 8-bit samples at a width of 10 make 240 bits, so 30 bytes; as separate planes
// they take 10 bytes each. A negative width counts as 0, since it would turn huge in the unsigned
// product.
uint64_t TiffImageFields::bytesPerRow(int32_t plane) const
{
    const auto depths = planeCount() > 1 ? sampleDepths(*this).subspan(plane, 1) : sampleDepths(*this);
    return piecesOf(8, std::accumulate(depths.begin(), depths.end(), uint64_t{0}) * std::max(m_imageWidth, 0));
}

int32_t TiffImageFields::rowsPerStrip() const
{
    // The result is at least 1, so it can be divided by. In an image of 100 rows, both kOneStrip
    // and 500 give 100.
    return m_rowsPerStrip >= 1 && m_rowsPerStrip <= m_imageLength ? m_rowsPerStrip : std::max(m_imageLength, 1);
}

uint32_t TiffImageFields::stripsPerPlane() const
{
    return static_cast<uint32_t>(piecesOf(rowsPerStrip(), std::max(m_imageLength, 1)));
}

int32_t TiffImageFields::planeCount() const
{
    return m_planarConfig == TiffPlanarConfig::kInterleaved ? 1 : m_samplesPerPixel;
}

bool TiffImageFields::isValid() const
{
    // The sample count comes first because bytesPerRow(plane) looks the plane up among at most
    // kMaxSamples depths.
    if (m_imageWidth <= 0 || m_imageLength <= 0 || m_samplesPerPixel <= 0 || m_samplesPerPixel > kMaxSamples)
        return false;
    for (int32_t plane = 0; plane < planeCount(); ++plane) {
        if (bytesPerRow(plane) == 0 || bytesPerRow(plane) > kMaxRowBytes)
            return false;
    }
    return stripCount() <= std::numeric_limits<int32_t>::max();
}

bool TiffImageFields::isGreyOrRgb() const
{
    const bool grey = m_samplesPerPixel == 1 && m_photometric <= TiffPhotometric::kBlackIsZero;
    const bool rgb = m_samplesPerPixel == 3 && m_photometric == TiffPhotometric::kRgb && planeCount() == 1;
    return (grey || rgb) && (hasDepth(*this, 8) || hasDepth(*this, 16));
}

// Cuts a range at the end of its first strip; readRows and writeRows loop for the rest. With 30
// rows a strip, 10 rows from row 25 give rows 25 to 29 of strip 0, then rows 0 to 4 of strip 1.
// Strips are numbered plane after plane.
cTiffLibrary::StripPart cTiffLibrary::stripPart(int32_t plane, int32_t firstRow, int32_t count) const
{
    const int32_t rowInStrip = firstRow % rowsPerStrip();
    return {stripsPerPlane() * plane + firstRow / rowsPerStrip(), rowInStrip,
            std::min(rowsPerStrip() - rowInStrip, count)};
}

// Whether the rows are in the image, and a buffer of that size has room for them.
bool cTiffLibrary::holdsRows(int32_t plane, int32_t firstRow, int32_t count, size_t size, size_t stride) const
{
    if (!isValid() || plane < 0 || plane >= planeCount() || firstRow < 0 || count < 1 ||
        count > m_imageLength - firstRow)
        return false;
    // The last row needs no padding after it: 3 rows of 10 bytes at a stride of 16 need 2 * 16 +
    // 10 = 42 bytes.
    return stride >= bytesPerRow(plane) && size >= uint64_t{stride} * (count - 1) + bytesPerRow(plane);
}

bool cTiffLibrary::usesDifferencing() const
{
    return m_compression == TiffCompression::kLzw && m_predictor == TiffPredictor::kHorizontal;
}

bool cTiffLibrary::supportsPredictor() const
{
    // Differences are taken byte by byte, which suits 8-bit samples only. Without LZW the
    // predictor is ignored, so its value does not matter.
    if (usesDifferencing())
        return hasDepth(*this, 8);
    return m_compression != TiffCompression::kLzw || m_predictor == TiffPredictor::kNone;
}

void cTiffLibrary::forgetStrips()
{
    // m_stripRow can keep its value: it counts only together with m_strip, and no strip of a valid
    // image has the number kNoStrip.
    m_strip = kNoStrip;
    m_stripOffsets.clear();
    m_decoder.reset();
    m_rowsWritten = 0;
    m_encoder.reset();
}

}  // namespace dravix
