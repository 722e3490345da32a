/*
 * Builds colour tables, either from scratch or on top of what a palette already holds. append()
 * gives a colour the next position as its index, and appendIfNew() adds the checks for room and
 * duplicates, so a filler may offer more colours than fit. makeHalftone() and completeOptimised()
 * both draw on the colours of makeWeb(). The TlogPalette constructor copies a finished palette
 * into the system's structure.
 */
#include "pipeline/palette.h"

#include <algorithm>

namespace dravix {
namespace {

constexpr int kWhite = 255;
constexpr int kSilver = 192;
constexpr int kHalfBright = 128;
constexpr int kRampStep = 17;

// The three channels as multipliers: grey first, then the primaries.
constexpr std::array<int, 3> kGreyAxis = {1, 1, 1};
constexpr std::array<std::array<int, 3>, 3> kPrimaryAxes = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

void appendIfNew(Tpalette& palette, int red, int green, int blue)
{
    if (palette.m_count < Tpalette::kCapacity && !palette.contains(red, green, blue))
        palette.append(red, green, blue);
}

// The levels between white and black, brightest first.
void appendRamp(Tpalette& palette, const std::array<int, 3>& axis)
{
    // Fourteen levels, from 238 down to 17; white and black themselves are left out.
    for (int level = kWhite - kRampStep; level > 0; level -= kRampStep)
        appendIfNew(palette, level * axis[0], level * axis[1], level * axis[2]);
}

// The web colours that lie on none of the ramps.
void appendMixedWebColors(Tpalette& palette)
{
    constexpr int kMostTaken = 192;
    Tpalette web;
    web.makeWeb();
    int taken = 0;
    for (const auto& [index, red, green, blue] : web.colors()) {
        const bool grey = red == green && green == blue;
        const bool primary = (red != 0) + (green != 0) + (blue != 0) == 1;
        // Of the 216 web colours 6 are grey and 15 primary, which leaves 195. The limit drops the
        // last three, (0, 51, 153) to (0, 51, 51).
        if (!grey && !primary && taken++ < kMostTaken)
            appendIfNew(palette, red, green, blue);
    }
}

}  // namespace

bool Tpalette::contains(int red, int green, int blue) const
{
    return std::ranges::any_of(
        colors(), [&](const Entry& entry) { return entry.red == red && entry.green == green && entry.blue == blue; });
}

bool Tpalette::isValid() const
{
    // The count is tested first because colors() needs it to lie within the array.
    return m_count >= 0 && m_count <= kCapacity &&
           std::ranges::all_of(colors(), [](const Entry& entry) { return entry.index < kCapacity; });
}

void Tpalette::append(int red, int green, int blue)
{
    const uint16_t index = m_count++;
    m_entries[index] = {index, static_cast<uint16_t>(red), static_cast<uint16_t>(green), static_cast<uint16_t>(blue)};
}

void Tpalette::makeGray(int count)
{
    // Entries past the count get index 0 here, where reset() gives them their position; operator==
    // compares those too.
    m_entries = {};
    m_count = 0;
    // Five greys give a step of 64 and the levels 0, 64, 128, 192 and 255, the last cut down from
    // 256.
    const int step = kCapacity / (count - 1);
    for (int k = 0; k < count; ++k) {
        const int level = std::min(k * step, kWhite);
        append(level, level, level);
    }
}

void Tpalette::makeWeb()
{
    constexpr int kStep = 51;
    reset();
    for (int red = kWhite; red >= 0; red -= kStep)
        for (int green = kWhite; green >= 0; green -= kStep)
            for (int blue = kWhite; blue >= 0; blue -= kStep)
                append(red, green, blue);
}

void Tpalette::makeHalftone()
{
    makeWeb();
    for (const int red : {kHalfBright, 0})
        for (const int green : {kHalfBright, 0})
            for (const int blue : {kHalfBright, 0})
                appendIfNew(*this, red, green, blue);
    // 216 web colours, 7 new half-bright ones (black is there already), this silver and 32 ramp
    // colours fill the 256 places exactly, so append() needs no check.
    append(kSilver, kSilver, kSilver);

    constexpr int kLevelsBetweenWeb[] = {221, 187, 170, 136, 119, 85, 68, 34};
    for (const auto& axis : {kGreyAxis, kPrimaryAxes[0], kPrimaryAxes[1], kPrimaryAxes[2]})
        for (const int level : kLevelsBetweenWeb)
            append(level * axis[0], level * axis[1], level * axis[2]);

    // Saved files carry the palette in this order, with a grey at the last 4-bit index.
    constexpr int kLastNibble = 15;
    constexpr int kWebGrey = 86;
    std::swap(m_entries[kLastNibble], m_entries[kWebGrey]);
    // Entry 86 was (153, 153, 153) and entry 15 was (255, 153, 102). Swapping the indexes back
    // makes each equal to its position again.
    std::swap(m_entries[kLastNibble].index, m_entries[kWebGrey].index);
}

// When few places are free the earlier colours win, so the order is one of priority. An empty
// palette gets 3 + 7 + 14 + 192 = 216 colours before the primary ramps, whose 42 then compete for
// 40 places.
void Tpalette::completeOptimised()
{
    for (const int level : {0, kWhite, kSilver})
        appendIfNew(*this, level, level, level);
    for (const int blue : {0, kHalfBright})
        for (const int green : {0, kHalfBright})
            for (const int red : {0, kHalfBright})
                appendIfNew(*this, red, green, blue);
    appendRamp(*this, kGreyAxis);
    appendMixedWebColors(*this);
    for (const auto& axis : kPrimaryAxes)
        appendRamp(*this, axis);
}

TlogPalette::TlogPalette(const Tpalette& palette) : m_count(palette.m_count)
{
    // Entries past m_count stay zero.
    std::ranges::transform(palette.colors(), m_entries.begin(), [](const Tpalette::Entry& entry) {
        return tagPALETTEENTRY{static_cast<uint8_t>(entry.red), static_cast<uint8_t>(entry.green),
                               static_cast<uint8_t>(entry.blue), 0};
    });
}

}  // namespace dravix
