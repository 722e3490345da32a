/*
 * Finds one correction per pixel for the middle row of five, from the square roots of a reference
 * channel, and either adds it to every channel or uses it to rebuild the colours from local means.
 * filterRow runs the steps in a fixed order: roots, smoothed reference, corrections, output. Each
 * leaves its result in member buffers for the next. The root rows also carry over between calls,
 * so a filter serves one image, with its rows in order.
 */
#include "stages/filters/kernels/streak_filter.h"

#include <cmath>

#include "platform/numeric.h"

namespace dravix {
namespace {

constexpr int kRed = 0;
constexpr int kGreen = 1;
constexpr int kBlue = 2;
constexpr int kMiddleRow = StreakFilter::kWindowRows / 2;
constexpr int kBlockSamples = StreakFilter::kWindowRows * StreakFilter::kWindowRows;

constexpr double kOuterTap = 0.138;
constexpr double kInnerTap = 0.222;
constexpr double kCentreTap = 0.28;

// A neighbour keeps its full weight while it agrees within this many root units, less one, of the best.
constexpr double kAgreement = 3.0;

const std::vector<uint16_t>& rootTable()
{
    static const auto table = [] {
        std::vector<uint16_t> roots(kMaxSample + 1);
        // The factor spreads the roots over the whole 16-bit range: 16384 becomes 32768, and 65535
        // stays 65535 after truncation.
        for (size_t sample = 0; sample < roots.size(); ++sample)
            roots[sample] = truncateTo<uint16_t>(std::sqrt(static_cast<double>(sample) * 65536.0));
        return roots;
    }();
    return table;
}

uint16_t square(double root)
{
    const uint32_t whole = truncateTo<uint16_t>(root);
    // This undoes the table, so 32768 gives 16384 again. The product of two 16-bit values just
    // fits the unsigned 32 bits. Truncation can lose a step: 65535 comes back as 65534.
    return static_cast<uint16_t>(whole * whole >> 16);
}

using Color = std::array<double, 3>;

// One pixel in the root domain.
struct Pixel {
    std::array<int, 3> value;
    std::array<int, 3> mean;  // of the 5 x 5 block around it
    double correction;

    double corrected(int channel) const { return value[channel] + correction; }
    Color corrected() const { return {corrected(kRed), corrected(kGreen), corrected(kBlue)}; }

    // The local colour, moved so that one channel has the given level.
    Color around(int channel, double level) const
    {
        // Differences between the channel means are kept. With means of 700 for red and 500 for
        // blue, a blue level of 520 puts red at 720.
        const auto shifted = [&](int other) { return level + (mean[other] - mean[channel]); };
        return {shifted(kRed), shifted(kGreen), shifted(kBlue)};
    }
};

// Decides whether a channel may be rebuilt. The comparison with the mean threshold is strict, so a
// threshold of 0 admits a channel only under kAlways. With value 900, mean 1000 and threshold 150
// the channel is near its mean, and kJustBelowMean accepts it. The default case, which also serves
// kBothUncorrected and kMarkBoth, further needs a blue mean above 1000 or a level threshold above
// 1000.
bool mayRebuild(const Pixel& pixel, int channel, const StreakSettings& settings)
{
    const int mean = pixel.mean[channel];
    const bool nearMean = std::abs(mean - pixel.value[channel]) < settings.meanThreshold;
    switch (settings.restriction) {
    case StreakRestriction::kAlways: return true;
    case StreakRestriction::kNearMean: return nearMean;
    case StreakRestriction::kJustBelowMean: return nearMean && mean > pixel.value[channel];
    default: return nearMean && (pixel.mean[kBlue] > mean || mean < settings.levelThreshold);
    }
}

Color rebuildFromBlue(const Pixel& pixel, const StreakSettings& settings)
{
    const bool red = mayRebuild(pixel, kRed, settings);
    const bool green = mayRebuild(pixel, kGreen, settings);
    const Color plain = pixel.corrected();

    // Here the rebuilt pixel starts from blue's own value, without the correction; a pixel that
    // fails the test still receives it.
    if (settings.restriction == StreakRestriction::kBothUncorrected)
        return red && green ? pixel.around(kBlue, pixel.value[kBlue]) : plain;
    if (settings.restriction == StreakRestriction::kMarkBoth) {
        const double mark = settings.referenceChannel == kGreen ? kMaxSample : plain[kBlue];
        return red && green ? Color{mark, mark, mark} : plain;
    }
    // Red and green are chosen separately, so one may be rebuilt while the other only gets the
    // correction. Blue is corrected either way.
    const Color rebuilt = pixel.around(kBlue, plain[kBlue]);
    return {red ? rebuilt[kRed] : plain[kRed], green ? rebuilt[kGreen] : plain[kGreen], plain[kBlue]};
}

Color rebuild(const Pixel& pixel, const StreakSettings& settings)
{
    // With green as reference and blue as detail, the correction still comes from green but is
    // applied to blue's level. The remaining combinations rebuild every pixel, without consulting
    // the restriction.
    const int reference = settings.referenceChannel;
    if (reference == kBlue || (reference == kGreen && settings.detailChannel == kBlue))
        return rebuildFromBlue(pixel, settings);
    return pixel.around(reference, pixel.corrected(reference));
}

}  // namespace

StreakFilter::StreakFilter(const StreakSettings& settings, int width, int channels)
    : m_settings(settings),
      m_width(width),
      m_channels(channels),
      m_margin(2 * settings.spacing),
      m_columnSums(static_cast<size_t>(width) * channels),
      m_reference(width),
      m_smoothed(width),
      m_corrections(width)
{
    // A grey row has no second channel to read, and rebuildColors steps through samples in threes,
    // so both settings are overridden.
    if (channels == 1) {
        m_settings.referenceChannel = 0;
        m_settings.rebuildColor = false;
    }
    for (auto& roots : m_roots)
        roots.resize(m_columnSums.size());
}

void StreakFilter::filterRow(Row out, const Window& window)
{
    copyMargins(out, window[kMiddleRow], m_channels, m_margin, m_margin);
    takeRoots(window);
    smoothReference();
    computeCorrections();
    if (m_settings.rebuildColor)
        rebuildColors(out);
    else
        addCorrections(out);
}

// Each row is converted once, as it enters the window.
void StreakFilter::takeRoots(const Window& window)
{
    const auto& roots = rootTable();
    // The oldest row moves to the last slot and is overwritten there. The first call has nothing
    // to reuse and fills all five.
    std::ranges::rotate(m_roots, m_roots.begin() + 1);
    for (int row = m_primed ? kWindowRows - 1 : 0; row < kWindowRows; ++row)
        std::ranges::transform(window[row], m_roots[row].begin(), [&](uint16_t sample) { return roots[sample]; });
    m_primed = true;
}

void StreakFilter::smoothReference()
{
    // The margins keep the unsmoothed reference. computeCorrections looks one spacing into them,
    // and finds no detail there because both buffers agree.
    for (int x = 0; x < m_width; ++x)
        m_smoothed[x] = m_reference[x] = m_roots[kMiddleRow][x * m_channels + m_settings.referenceChannel];

    const int step = m_settings.spacing;
    for (int x = m_margin; x < m_width - m_margin; ++x) {
        const double* at = &m_reference[x];
        // The taps add up to 1, so a flat line passes unchanged. The outer ones reach two
        // spacings, which is what sets the margin.
        m_smoothed[x] = kOuterTap * at[-2 * step] + kInnerTap * at[-step] + kCentreTap * at[0] + kInnerTap * at[step] +
                        kOuterTap * at[2 * step];
    }
}

void StreakFilter::computeCorrections()
{
    const int step = m_settings.spacing;
    const double strength = m_settings.strength;
    for (int x = m_margin; x < m_width - m_margin; ++x) {
        const auto distance = [&](int offset) { return std::abs(m_reference[x] - m_smoothed[x + offset]); };
        const double nearest = std::min({distance(-step), distance(0), distance(step)});
        // Subtracting the nearest distance gives the best candidate a weight of 1 and keeps the
        // divisor at 1 or more. Distances of 10, 12 and 15 give weights of 1, 1 and 0.5, so the
        // total is 2.5 and never zero.
        const auto weight = [&](int offset) { return std::min(kAgreement / (distance(offset) - nearest + 1), 1.0); };
        const double total = weight(-step) + weight(0) + weight(step);
        const auto detail = [&](int offset) {
            return (m_reference[x + offset] - m_smoothed[x + offset]) * weight(offset) / total;
        };
        m_corrections[x] = strength * (detail(-step) + detail(step) + detail(0));
    }
}

void StreakFilter::addCorrections(Row out) const
{
    for (int x = m_margin; x < m_width - m_margin; ++x) {
        // All channels of a pixel move by the same amount in the root domain, although only the
        // reference channel was measured.
        for (int i = x * m_channels; i < (x + 1) * m_channels; ++i)
            out[i] = square(m_roots[kMiddleRow][i] + m_corrections[x]);
    }
}

void StreakFilter::rebuildColors(Row out)
{
    // Summing each column once lets neighbouring pixels share the sums, so a 5 x 5 mean takes five
    // additions rather than twenty-five.
    for (size_t i = 0; i < m_columnSums.size(); ++i)
        m_columnSums[i] = m_roots[0][i] + m_roots[1][i] + m_roots[2][i] + m_roots[3][i] + m_roots[4][i];

    for (int x = m_margin; x < m_width - m_margin; ++x) {
        Pixel pixel{.value = {}, .mean = {}, .correction = m_corrections[x]};
        for (int channel = 0; channel < kRgbChannels; ++channel) {
            const int32_t* sums = &m_columnSums[kRgbChannels * x + channel];
            pixel.value[channel] = m_roots[kMiddleRow][kRgbChannels * x + channel];
            const auto column = [sums](int offset) { return sums[offset * kRgbChannels]; };
            // The block reaches two columns to either side, which the margin covers as long as the
            // spacing is at least 1.
            pixel.mean[channel] = (column(-2) + column(-1) + column(0) + column(1) + column(2)) / kBlockSamples;
        }
        std::ranges::transform(rebuild(pixel, m_settings), &out[kRgbChannels * x], square);
    }
}

}  // namespace dravix
