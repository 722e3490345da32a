#include "zoning/segmentation/threshold.h"

#include <cmath>

namespace dravix::zoning {

namespace {

constexpr int32_t kLowestThreshold = 16;
constexpr int32_t kDarkestPaper = 64;
constexpr int32_t kHistogramHalfWidth = 8;
constexpr int32_t kSlopeHalfWidth = 4;
constexpr int32_t kMaxRounds = 256;
constexpr double kSteepSlopePerPixel = 1 / 23277.6;
constexpr double kEqualVariances = 1e-9;

struct Gaussian {
    double mass;
    double mean;
    double variance;
};

std::optional<Gaussian> fitGaussian(std::span<const double> histogram, Interval levels)
{
    double mass = 0;
    double sum = 0;
    double sumOfSquares = 0;
    for (int32_t level = levels.begin; level < levels.end; ++level) {
        mass += histogram[level];
        sum += level * histogram[level];
        sumOfSquares += level * level * histogram[level];
    }
    if (mass <= 0)
        return std::nullopt;
    const double mean = sum / mass;
    const double variance = sumOfSquares / mass - mean * mean;
    if (variance <= 0)
        return std::nullopt;
    return Gaussian{mass, mean, variance};
}

// The grey level at which the curves fitted to either side of `threshold` cross.
std::optional<int32_t> improveThreshold(std::span<const double> histogram, int32_t threshold)
{
    const std::optional<Gaussian> ink = fitGaussian(histogram, {0, threshold});
    const std::optional<Gaussian> paper = fitGaussian(histogram, {threshold, kGreyLevels});
    if (!ink || !paper)
        return std::nullopt;
    const double a = 1 / ink->variance - 1 / paper->variance;
    const double b = -2 * (ink->mean / ink->variance - paper->mean / paper->variance);
    const double c = ink->mean * ink->mean / ink->variance - paper->mean * paper->mean / paper->variance +
                     std::log(ink->variance) - std::log(paper->variance) -
                     2 * (std::log(ink->mass) - std::log(paper->mass));
    if (b * b < 4 * a * c)
        return std::nullopt;
    const double root = std::abs(a) < kEqualVariances ? -c / b : (std::sqrt(b * b - 4 * a * c) - b) / (2 * a);
    if (!(root > -1 && root < kGreyLevels))
        return std::nullopt;
    return truncateTo(root);
}

// The foot of the paper's peak, on the side where the ink is.
int32_t TessaryInitialThreshold(std::span<const double> histogram)
{
    const Interval paper = TessaryFindDensestWindow(histogram, kDarkestPaper).bins;
    if (paper.begin <= kDarkestPaper)
        return paper.end;
    const bool inkIsDarker = sumOf(histogram, {0, paper.begin}) > sumOf(histogram, {paper.end, kGreyLevels});
    return inkIsDarker ? paper.begin : kDefaultThreshold;
}

// Moves a threshold that lies on the steep flank of the paper's peak down to its foot.
int32_t descendFlank(std::span<const double> histogram, int32_t threshold, int64_t pixels)
{
    std::vector<double> steps(kGreyLevels - 1);
    for (size_t level = 0; level < steps.size(); ++level)
        steps[level] = histogram[level + 1] - histogram[level];
    const std::vector<double> slopes = TessaryMovingAverageDouble(steps, kSlopeHalfWidth);
    const double steep = static_cast<double>(pixels) * kSteepSlopePerPixel;
    while (threshold > 0 && threshold < std::ssize(slopes) && slopes[threshold] > steep)
        --threshold;
    return threshold;
}

int32_t TessaryMinimumErrorThreshold(const Histogram& bins, int64_t pixels)
{
    const std::vector<double> counts(bins.begin(), bins.end());
    const std::vector<double> histogram = TessaryMovingAverageDouble(counts, kHistogramHalfWidth);
    int32_t threshold = TessaryInitialThreshold(histogram);
    for (int32_t round = 0; round < kMaxRounds; ++round) {
        const std::optional<int32_t> improved = improveThreshold(histogram, threshold);
        if (!improved)
            return kDefaultThreshold;
        const bool settled = std::abs(*improved - threshold) <= 1;
        threshold = *improved;
        if (settled)
            break;
    }
    return descendFlank(histogram, threshold, pixels);
}

}  // namespace

const Histogram& TessaryGrayHistogram(TessaryAnalysis& analysis)
{
    if (analysis.m_gray_histogram.empty())
        analysis.m_gray_histogram = histogramOf(analysis.m_gray);
    return analysis.m_gray_histogram;
}

void TessaryComputeThreshold(TessaryAnalysis& analysis)
{
    analysis.m_threshold = kDefaultThreshold;
    if (!analysis.isLoaded())
        return;
    const int32_t threshold = TessaryMinimumErrorThreshold(TessaryGrayHistogram(analysis), analysis.page().area());
    analysis.m_threshold = static_cast<uint8_t>(std::max(threshold, kLowestThreshold));
}

void TessaryBinarize(TessaryAnalysis& analysis)
{
    analysis.m_binary =
        maskWhere(analysis.m_gray, [threshold = analysis.m_threshold](uint8_t grey) { return grey < threshold; });
    analysis.m_work = analysis.m_binary;
}

}  // namespace dravix::zoning
