#include "pipeline/image_format.h"

#include <array>

namespace dravix {
namespace {

// The pixel type that each layout mode gives to the types of one family.
struct Family {
    PixelType working, xrgb, dib, packed, deep, contone8;
};

constexpr Family kColor{kPixelRgb16, kPixelXrgb8, kPixelBgr8Padded, kPixelRgb8, kPixelRgb16, kPixelRgb8};
constexpr Family kGrey{kPixelGrey16, kPixelGrey8Padded, kPixelGrey8Padded, kPixelGrey8, kPixelGrey16, kPixelGrey8};
constexpr Family kIndexed4{kPixelIndexed4, kPixelIndexed4Padded, kPixelIndexed4Padded,
                           kPixelIndexed4, kPixelIndexed4,       kPixelGrey8};
constexpr Family kIndexed8{kPixelIndexed8, kPixelIndexed8Padded, kPixelIndexed8Padded,
                           kPixelIndexed8, kPixelIndexed8,       kPixelRgb8};
constexpr Family kIndexed8Padded{kPixelIndexed8Padded, kPixelIndexed8Padded, kPixelIndexed8Padded,
                                 kPixelIndexed8,       kPixelIndexed8,       kPixelRgb8};
constexpr Family kBilevel{kPixelBilevel, kPixelBilevelPadded, kPixelBilevelPadded,
                          kPixelBilevel, kPixelBilevel,       kPixelGrey8};
constexpr Family kHalftone{kPixelHalftone, kPixelHalftone, kPixelHalftonePadded,
                           kPixelHalftone, kPixelHalftone, kPixelGrey8};

struct PixelTraits {
    const Family* family;  // null: every mode keeps the type
    int channels;
    int bitsPerChannel;
    int storedBits;  // of one pixel
    bool padded = false;
};

constexpr std::array<PixelTraits, kPixelHalftonePadded + 1> kTraits{{
    {&kColor, 3, 8, 24},                // kPixelRgb8
    {&kColor, 3, 8, 24, true},          // kPixelBgr8Padded
    {&kColor, 3, 8, 24},                // kPixelBgr8
    {&kColor, 3, 8, 32},                // kPixelXrgb8
    {&kColor, 3, 10, 48},               // kPixelRgb10BigEndian
    {&kColor, 3, 8, 24},                // kPixelRgb8Coded
    {&kColor, 3, 8, 24},                // kPixelBgr8Coded
    {&kColor, 3, 12, 48},               // kPixelRgb12BigEndian
    {&kColor, 3, 12, 48},               // kPixelRgb12LittleEndian
    {&kColor, 3, 16, 48},               // kPixelRgb16
    {nullptr, 0, 0, 0},                 // kPixelNone
    {&kColor, 3, 16, 48},               // kPixelRgb16BigEndian
    {&kGrey, 1, 8, 8},                  // kPixelGrey8
    {nullptr, 1, 8, 8, true},           // kPixelGrey8Padded
    {&kIndexed4, 1, 4, 4},              // kPixelIndexed4
    {&kIndexed4, 1, 4, 4, true},        // kPixelIndexed4Padded
    {&kGrey, 1, 10, 16},                // kPixelGrey10BigEndian
    {&kGrey, 1, 12, 16},                // kPixelGrey12BigEndian
    {&kGrey, 1, 12, 16},                // kPixelGrey12LittleEndian
    {&kGrey, 1, 16, 16},                // kPixelGrey16
    {&kGrey, 1, 16, 16},                // kPixelGrey16BigEndian
    {&kGrey, 1, 8, 8},                  // kPixelGrey8Coded
    {&kIndexed8, 1, 8, 8},              // kPixelIndexed8
    {&kIndexed8Padded, 1, 8, 8, true},  // kPixelIndexed8Padded
    {&kBilevel, 1, 1, 1},               // kPixelBilevel
    {&kBilevel, 1, 1, 1, true},         // kPixelBilevelPadded
    {&kHalftone, 1, 1, 1},              // kPixelHalftone
    {&kHalftone, 1, 1, 1, true},        // kPixelHalftonePadded
}};

const PixelTraits* traitsOf(PixelType type)
{
    return type >= 0 && type < std::ssize(kTraits) && type != kPixelNone ? &kTraits[type] : nullptr;
}

constexpr int64_t bytesFor(int64_t bits) { return (bits + 7) / 8; }

}  // namespace

void TimageFormat::setType(PixelType type)
{
    m_type = type;
    recompute();
}

void TimageFormat::setMode(LayoutMode mode)
{
    m_mode = mode;
    recompute();
}

void TimageFormat::setWidth(int32_t pixels)
{
    m_width = pixels;
    recompute();
}

void TimageFormat::setRotation(int32_t degrees)
{
    const int quarterTurns = static_cast<int>((int64_t{degrees} - m_rotation) / 90 & 3);
    m_rotation += 90 * quarterTurns;
    if (quarterTurns % 2 == 1)
        std::swap(m_width, m_height);
    recompute();
}

void TimageFormat::normalizeType()
{
    const PixelTraits* traits = traitsOf(m_type);
    if (!traits || !traits->family)
        return;
    const Family& family = *traits->family;
    switch (m_mode) {
    case kLayoutAsIs: break;
    case kLayoutWorking: m_type = family.working; break;
    case kLayoutXrgb: m_type = family.xrgb; break;
    case kLayoutDib: m_type = family.dib; break;
    case kLayoutPacked:
    case kLayoutPacked2:
    case kLayoutPacked3: m_type = family.packed; break;
    case kLayoutDeepRgb:
    case kLayoutDeepBgr: m_type = family.deep; break;
    case kLayoutContone8: m_type = family.contone8; break;
    }
}

void TimageFormat::recompute()
{
    normalizeType();
    const PixelTraits* traits = traitsOf(m_type);
    if (!traits)
        return;
    m_channels = traits->channels;
    m_bitsPerChannel = traits->bitsPerChannel;
    m_bitsPerPixel = m_channels * m_bitsPerChannel;
    m_bytesPerChannel = static_cast<int32_t>(bytesFor(m_bitsPerChannel));
    m_bytesPerPixel = static_cast<int32_t>(bytesFor(traits->storedBits));

    // A line too long to count saturates, at a size for which no strip can be had.
    const int64_t bytes = bytesFor(int64_t{m_width} * traits->storedBits);
    m_bytesPerLine = saturateTo(traits->padded ? (bytes + 3) / 4 * 4 : bytes);
}

}  // namespace dravix
