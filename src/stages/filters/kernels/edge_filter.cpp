#include "stages/filters/kernels/edge_filter.h"

#include "platform/numeric.h"
#include "stages/filters/kernels/perceptual.h"

namespace dravix {
namespace {

constexpr int kMaxDifference = 2 * kMaxSample;
constexpr double kUnitsPerLevel = 256.0;
constexpr double kResponseShare = kUnitsPerLevel / 9;  // of one direction in a mean of nine

// Far beyond the range of a sample, and four of them still add up safely.
constexpr int32_t kMaxResponse = 1 << 28;

std::vector<int32_t> tabulate(const EdgeResponse& response)
{
    std::vector<int32_t> table(2 * kMaxDifference + 1);
    for (int difference = -kMaxDifference; difference <= kMaxDifference; ++difference) {
        const int32_t value = truncateTo(response(difference / kUnitsPerLevel) * kResponseShare);
        table[difference + kMaxDifference] = std::clamp(value, -kMaxResponse, kMaxResponse);
    }
    return table;
}

void encode(ConstRow linear, Row encoded)
{
    const uint16_t* map = toPerceptual().entries().data();
    std::ranges::transform(linear, encoded.begin(), [map](uint16_t sample) { return map[sample]; });
}

// Six look-ups a sample leave nothing for vector instructions. Most differences are small, so the part of the table
// in use stays in the cache.
template <int kChannels>
void filterSamples(Row out, const ThreeRows& rows, SampleRange range, const int32_t* responseAtZero)
{
    const uint16_t* decode = fromPerceptual().entries().data();
    const auto [above, centre, below] = rows;
    for (ptrdiff_t i = range.begin; i < range.end; ++i) {
        const int value = centre[i];
        const int32_t* responseToSum = responseAtZero - 2 * value;
        const int correction = responseToSum[above[i - kChannels] + below[i + kChannels]] +
                               responseToSum[above[i] + below[i]] +
                               responseToSum[above[i + kChannels] + below[i - kChannels]] +
                               responseToSum[centre[i - kChannels] + centre[i + kChannels]];
        out[i] = decode[clampSample(value + correction)];
    }
}

}  // namespace

double EdgeResponse::operator()(double difference) const
{
    if (difference < 0)
        return std::max(rise * difference, std::min(limit, (-difference - threshold) * fall - threshold * rise));
    return std::min(rise * difference, std::max(-limit, (threshold - difference) * fall + threshold * rise));
}

void EdgeFilter::start(const EdgeResponse& response, int width, int channels)
{
    if (m_response != response) {
        m_table = tabulate(response);
        m_response = response;
    }
    for (auto& row : m_encoded)
        row.resize(static_cast<size_t>(width) * channels);
    m_channels = channels;
    m_primed = false;
}

void EdgeFilter::filterRow(Row out, const ThreeRows& rows)
{
    // Each row is encoded once, as it comes into reach.
    std::ranges::rotate(m_encoded, m_encoded.begin() + 1);
    if (!std::exchange(m_primed, true)) {
        encode(rows.above, m_encoded[0]);
        encode(rows.centre, m_encoded[1]);
    }
    encode(rows.below, m_encoded[2]);

    const SampleRange interior = copyMargins(out, rows.centre, m_channels, 1, 1);
    const auto filter = m_channels == kRgbChannels ? filterSamples<kRgbChannels> : filterSamples<1>;
    filter(out, {m_encoded[0], m_encoded[1], m_encoded[2]}, interior, &m_table[kMaxDifference]);
}

}  // namespace dravix
