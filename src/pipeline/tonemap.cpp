/*
 * Builds lookup tables for tone curves, and combines, resamples and inverts them. Clip, gamma and
 * density curves are put together from straight lines by drawSegment(), which writes through
 * editEntries(). That call forgets whether the table is an identity, a known gamma or monotonic,
 * so a builder that knows its result records it after its last write. Inverse lookups use the
 * monotonic flag to choose between a search in halving steps and a scan.
 */
#include "pipeline/tonemap.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "platform/numeric.h"

namespace dravix {
namespace {

constexpr int kPowerSamples = 256;
constexpr int kSegmentFractionBits = 15;
constexpr int kRunFractionBits = 12;
constexpr double kSameGamma = 0.001;

// Just under a half, which therefore rounds toward zero.
constexpr double kRoundingBias = 0.499;

// The gamma that the sRGB curve passes for.
constexpr double kSrgbGamma = 2.2;

// A gamma such as 1.005 counts as 1: setGamma() then lays down an exact identity, and applyGamma()
// leaves the table's values alone.
constexpr bool isNeutral(double gamma) { return gamma >= 0.99 && gamma <= 1.01; }

// From linear light, 0 to 1, to a level from 0 to `white`.
double encodeSrgb(double light, int white)
{
    // Near black the straight part takes over, because the power formula would give -0.055 of
    // white at zero light.
    return light <= 0.00304 ? light * white * 12.92 : (1.055 * std::pow(light, 1 / 2.4) - 0.055) * white;
}

}  // namespace

// m_identity starts out false, so setIdentity() does fill the new table. At least one entry is
// kept, so last() is a valid index.
Ttonemap::Ttonemap(int size) : m_table(std::max(size, 1)) { setIdentity(); }

std::span<uint16_t> Ttonemap::editEntries()
{
    m_identity = false;
    m_gamma.reset();
    m_monotonic.reset();
    return m_table;
}

// Clamps before narrowing, as 65536 would otherwise become 0. The result can also serve as an
// index into a table of this size.
uint16_t Ttonemap::clipped(int64_t value) const { return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, last())); }

// In a table of 256 with gamma 2, the value 64 becomes 0.251, its root 0.501, and the result 128.
int Ttonemap::power(int value, double gamma) const
{
    return roundHalfUp(std::pow(double(value) / last(), 1 / gamma) * last());
}

int Ttonemap::mapLinear(int value, int fromStart, int fromEnd, int toStart, int toEnd)
{
    if (fromStart == fromEnd)
        return toEnd;
    // A descending range works too, since both differences change sign: 3 in the range 10 to 0
    // lies at 0.7, which becomes 70 between 0 and 100.
    const double position = std::clamp((double(value) - fromStart) / (double(fromEnd) - fromStart), 0.0, 1.0);
    const double result = toStart + position * (double(toEnd) - toStart);
    return truncateTo(result >= 0 ? result + kRoundingBias : result - kRoundingBias);
}

void Ttonemap::setIdentity()
{
    if (m_identity)
        return;
    const std::span<uint16_t> table = editEntries();
    std::iota(table.begin(), table.end(), uint16_t{0});
    m_identity = true;
    m_monotonic = true;
}

void Ttonemap::drawSegment(int x0, int y0, int x1, int y1, bool clip)
{
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const std::span<uint16_t> table = editEntries();
    // The slope carries 15 fraction bits: a line from (0, 0) to (4, 2) climbs by 16384 a step and
    // yields 0, 0, 1, 1, 2. A line of a single place gets slope 0, which avoids a division by
    // zero, and takes y0.
    const int64_t slope = x0 == x1 ? 0 : ((int64_t{y1} - y0) << kSegmentFractionBits) / (int64_t{x1} - x0);
    const int64_t ceiling = clip || x0 == x1 ? last() : INT64_MAX;
    const int first = std::max(x0, 0);
    const int end = std::min(x1, last());

    // A line that starts left of the table enters it at the height it has reached by index 0.
    int64_t level = (int64_t{y0} << kSegmentFractionBits) + slope * (int64_t{first} - x0);
    for (int x = first; x <= end; ++x, level += slope)
        table[x] = static_cast<uint16_t>(std::clamp<int64_t>(level >> kSegmentFractionBits, 0, ceiling));
}

void Ttonemap::setClip(int black, int white)
{
    // The order matters where lines meet: with black and white both 100, entry 100 is first 0 and
    // ends as the maximum.
    drawSegment(0, 0, black, 0);
    drawSegment(black, 0, white, last());
    drawSegment(white, last(), last(), last());
}

void Ttonemap::setGamma(double gamma)
{
    if (isNeutral(gamma)) {
        setIdentity();
        m_gamma = gamma;
        return;
    }
    // Any write through editEntries() clears m_gamma, so a match means that the curve is still in
    // the table.
    if (m_gamma && std::abs(*m_gamma - gamma) < kSameGamma)
        return;

    const int step = std::max(size() / kPowerSamples, 1);
    for (int x = 0, y = power(0, gamma); x < size(); x += step) {
        const int next = power(x + step, gamma);
        drawSegment(x, y, std::min(x + step, last()), std::min(next, last()));
        y = next;
    }
    // Recorded after the loop, since each drawSegment() clears both facts.
    m_gamma = gamma;
    m_monotonic = true;
}

void Ttonemap::setGammaWithToe(double gamma, double maxSlope)
{
    setGamma(gamma);
    int end = std::min(1, last());
    // Finds the first place where a line from the origin to the curve is no steeper than maxSlope.
    // With 256 entries, gamma 2 and maxSlope 4 that is 16, where the entry is 64. Starting at 1
    // avoids dividing by zero.
    while (end < last() && double(m_table[end]) / end > maxSlope)
        ++end;
    drawSegment(0, 0, end, m_table[end]);
}

void Ttonemap::setSrgb()
{
    const std::span<uint16_t> table = editEntries();
    for (int i = 0; i < size(); ++i)
        table[i] = clipped(roundHalfUp(encodeSrgb(double(i) / last(), last())));
    // A later setGamma(2.2) finds this value and leaves the sRGB curve in place.
    m_gamma = kSrgbGamma;
    m_monotonic = true;
}

void Ttonemap::applyGamma(double gamma)
{
    if (m_identity)
        return setGamma(gamma);
    if (isNeutral(gamma))
        return;

    const int step = std::max(size() / kPowerSamples, 1);
    int y = clipped(power(m_table[0], gamma));
    for (int x = 0; x < size(); x += step) {
        const int end = std::min(x + step, last());
        // The entry at `end` still holds its old value here: a run writes only places before the
        // start of the next, and the last run reads its end before writing it.
        const int next = clipped(power(m_table[end], gamma));
        const int slope = end == x ? 0 : ((next - y) << kRunFractionBits) / (end - x);
        for (int j = 0; j < std::min(step, size() - x); ++j)
            m_table[x + j] = static_cast<uint16_t>(y + (slope * j >> kRunFractionBits));
        y = next;
    }
    // A power keeps the order of the values. A table not known to be monotonic is from now on searched as if not.
    m_monotonic = m_monotonic.value_or(false);
    // Cleared by hand, because editEntries() would also discard what is known about the order.
    // m_identity is already false at this point.
    m_gamma.reset();
}

void Ttonemap::remapRange(int fromStart, int fromEnd, int toStart, int toEnd)
{
    for (uint16_t& entry : editEntries())
        entry = clipped(mapLinear(entry, fromStart, fromEnd, toStart, toEnd));
}

void Ttonemap::scale(double factor)
{
    for (uint16_t& entry : editEntries())
        entry = clipped(roundHalfUp(entry * factor));
}

void Ttonemap::assign(const Ttonemap& other)
{
    // Only between equal sizes is the copy exact, so only then is the result still known to be the
    // identity.
    const bool identity = other.m_identity && size() == other.size();
    resampleFrom(other);
    m_identity = identity;
}

void Ttonemap::resampleFrom(const Ttonemap& other)
{
    const int theirs = other.size();
    const auto toOurs = [&](int value) { return mapLinear(value, 0, theirs, 0, size()); };
    // Worked out first, because editEntries() clears m_identity.
    const bool staysIdentity = m_identity && !differs(other);
    const std::span<uint16_t> table = editEntries();

    if (theirs == size()) {
        m_table = other.m_table;
    } else if (theirs > size()) {
        for (int i = 0; i < last(); ++i)
            table[i] = clipped(toOurs(other[mapLinear(i, 0, size(), 0, theirs)]));
    } else {
        for (int i = 0; i + 1 < theirs; ++i)
            drawSegment(toOurs(i), toOurs(other[i]), toOurs(i + 1), toOurs(other[i + 1]));
    }
    m_identity = staysIdentity;
}

void Ttonemap::compose(const Ttonemap& other)
{
    if (m_identity)
        return assign(other);
    if (other.m_identity || size() != other.size())
        return;
    // Without a copy, later entries would look up values already replaced: in 2, 0, 1 the first
    // becomes 1, and the second would then read that 1 instead of 2.
    if (&other == this)
        return compose(Ttonemap(other));
    for (uint16_t& entry : editEntries())
        entry = other[entry];
}

void Ttonemap::invert(const Ttonemap& other)
{
    if (size() != other.size())
        return;
    // The inverse is complete before it replaces the table, so `other` may be this map.
    // editEntries() is called only to drop the facts about the old curve.
    m_table = other.inverseTable();
    editEntries();
}

std::vector<uint16_t> Ttonemap::inverseTable() const
{
    std::vector<uint16_t> inverse(m_table.size());
    if (isMonotonic()) {
        for (int value = 0; value < size(); ++value)
            inverse[value] = static_cast<uint16_t>(binarySearch(value));
        return inverse;
    }
    // Taking the values in the curve's own direction, the first index that reaches one never moves back.
    const bool falling = isFalling();
    // The curve 0, 2, 1, 3 gives the inverse 0, 1, 1, 3, as index 1 already reaches both 1 and 2.
    for (int step = 0, index = 0; step < size(); ++step) {
        const int value = falling ? last() - step : step;
        while (index < last() && (falling ? m_table[index] > value : m_table[index] < value))
            ++index;
        inverse[value] = static_cast<uint16_t>(index);
    }
    return inverse;
}

bool Ttonemap::isMonotonic() const
{
    // Although const, this stores the answer, so repeated lookups test the order once until the
    // next edit.
    if (!m_monotonic)
        m_monotonic = isFalling() ? std::ranges::is_sorted(m_table, std::greater()) : std::ranges::is_sorted(m_table);
    return *m_monotonic;
}

int Ttonemap::inverseLookup(int value) const
{
    if (isMonotonic())
        return binarySearch(value);
    const bool falling = isFalling();
    const auto reaches = [&](int entry) { return falling ? entry <= value : entry >= value; };
    // The last entry is left out of the search, so a value that no entry reaches yields the last
    // index.
    return static_cast<int>(std::find_if(m_table.begin(), m_table.end() - 1, reaches) - m_table.begin());
}

int Ttonemap::binarySearch(int value) const
{
    const bool falling = isFalling();
    int index = std::max(size() / 2 - 1, 0);
    // Looking for 6 in an identity of 8 entries visits 3, 7, 5 and 6, with steps of 4, 2 and 1.
    for (int step = size() / 2; step != 0 && m_table[index] != value; step /= 2) {
        const bool down = (m_table[index] > value) != falling;
        index = down ? std::max(index - step, 0) : std::min(index + step, last());
    }
    if (m_table[index] >= value)
        return index;
    // In a falling table the larger values stand at the lower indexes, so the entry that reaches
    // the value is sought one place back.
    if (falling)
        return std::max(index - 1, 0);
    return index < size() - 2 ? index + 1 : index;
}

TphotoTonemap::TphotoTonemap(int size, std::span<const DensityPoint> points, double step, int split)
    : Ttonemap(size), m_points(points), m_step(step), m_split(split)
{
}

double TphotoTonemap::interpolate(int point, double upper, double lower) const
{
    const auto& [first, normal, second] = m_points[point];
    // The two parts bend in opposite directions: a positive `lower` leans toward the third
    // density, a positive `upper` toward the first. With densities 0.8, 1.0 and 1.4, a bend of 0.5
    // gives 1.2 and one of -0.5 gives 0.9.
    const double bend = point < m_split ? std::clamp(lower, -1.0, 1.0) : -std::clamp(upper, -1.0, 1.0);
    return bend >= 0 ? (1 - bend) * normal + bend * second : (1 + bend) * normal - bend * first;
}

int TphotoTonemap::densityToIndex(double density) const
{
    // Density is a negative power of ten: in a full-size table 0 gives 65535 and 1 gives 6553.
    // Negative densities, which an offset can produce, are held at the last index.
    return std::min(truncateTo((size() - 1) * std::pow(10.0, -density)), size() - 1);
}

bool TphotoTonemap::setDensityCurve(double offset, double upper, double lower)
{
    const Shape shape{offset, upper, lower};
    if (shape == m_lastShape)
        return false;
    drawCurve(shape);
    return true;
}

void TphotoTonemap::drawCurve(const Shape& shape)
{
    const auto input = [&](int point) { return densityToIndex(point * m_step - shape.offset); };
    const auto output = [&](int point) { return densityToIndex(interpolate(point, shape.upper, shape.lower)); };

    const int densest = static_cast<int>(m_points.size()) - 1;
    // Indexes fall as the density grows, so these segments run from right to left and
    // drawSegment() swaps their ends.
    for (int point = 0; point < densest; ++point)
        drawSegment(input(point), output(point), input(point + 1), output(point + 1));

    const std::span<uint16_t> table = editEntries();
    // Entries beyond the outermost points take the value at the nearest one; otherwise they would
    // keep what an earlier shape left there.
    std::ranges::fill(table.first(input(densest)), table[input(densest)]);
    std::ranges::fill(table.subspan(input(0)), uint16_t{table[input(0)]});
    m_lastShape = shape;
}

}  // namespace dravix
