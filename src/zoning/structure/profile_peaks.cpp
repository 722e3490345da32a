#include "zoning/structure/profile_peaks.h"

namespace dravix::zoning {

namespace {

// Ink ratios.
constexpr double kTextRatio = 0.1;
constexpr double kTableTextRatio = 0.0875;
constexpr double kLevelStep = 0.01;
constexpr double kNegligibleRise = 1e-6;

constexpr double kFlankShareOfPeak = 0.35;
constexpr double kTextSmoothingInches = 0.015;
constexpr double kTableSmoothingInches = 0.03;
constexpr double kEvenSizeShare = 0.6;
constexpr int32_t kLineSizePerHalfWidth = 6;
constexpr double kBodyInches = 0.1;
constexpr double kBodyShareOfWidest = 0.1;

constexpr int32_t kTolerableSizeSpreadLines = 4;
constexpr double kBodyTextPitchTolerance = 0.4;
constexpr Interval kBodyTextHundredthsOfInch{6, 18};
constexpr double kNearBestQuality = 0.99;

// Whether a line may grow over the peak of the line before it. It can reach only a peak that ends its line.
enum class EarlierPeaks { kOpen, kClaimed };

// Walks a smoothed profile from peak to peak, growing each into a line. It keeps its buffers from walk to walk.
class PeakWalker {
public:
    // The lines of at least `minSize` around the peaks of at least `minPeak`; valid until the next walk.
    std::span<const Interval> walk(std::span<const double> ratios, Interval range, double minPeak, int32_t minSize,
                                   EarlierPeaks earlierPeaks)
    {
        m_claimed.assign(ratios.size(), false);
        m_lines.clear();
        for (int32_t i = range.begin; i < range.end;) {
            const bool isPeak = ratios[i] >= minPeak && (i == range.begin || ratios[i - 1] <= ratios[i]) &&
                                (i + 1 == range.end || ratios[i + 1] <= ratios[i]);
            if (!isPeak) {
                ++i;
                continue;
            }
            const Interval line = grow(ratios, range, i);
            if (line.length() >= minSize) {
                m_lines.push_back(line);
                m_claimed[i] = earlierPeaks == EarlierPeaks::kClaimed;
            }
            i = line.end + 1;
            while (i < range.end && ratios[i] <= ratios[i - 1] + kNegligibleRise)
                ++i;
        }
        return m_lines;
    }

    std::span<const Interval> walk(std::span<const double> ratios, double minPeak, int32_t minSize)
    {
        return walk(ratios, {0, static_cast<int32_t>(ratios.size())}, minPeak, minSize, EarlierPeaks::kOpen);
    }

    // The entries that the peaks of the last walk took, even of those too narrow to be lines.
    std::vector<bool> claimed() const { return {m_claimed.begin(), m_claimed.end()}; }

private:
    Interval grow(std::span<const double> ratios, Interval range, int32_t peak)
    {
        double top = ratios[peak];
        const auto claim = [&](int32_t i) {
            if (m_claimed[i] || ratios[i] < kFlankShareOfPeak * top)
                return false;
            m_claimed[i] = true;
            top = std::max(top, ratios[i]);
            return true;
        };
        Interval line{peak, peak + 1};
        while (line.begin > range.begin && claim(line.begin - 1))
            --line.begin;
        while (line.end < range.end && claim(line.end))
            ++line.end;
        return line;
    }

    std::vector<uint8_t> m_claimed;
    std::vector<Interval> m_lines;
};

// The half-width that gives the most lines of even size. Large lines that stay ragged are tried with wider smoothing.
int32_t TessaryChooseProfileSmoothing(PeakWalker& walker, std::span<const double> ratios, int32_t usual)
{
    if (usual < 1)
        return usual;
    const auto linesAt = [&](int32_t halfWidth) {
        const std::vector<double> smoothed = TessaryMovingAverageDouble(ratios, halfWidth);
        return sizesOf(walker.walk(smoothed, kTextRatio, std::max(2, 2 * halfWidth)));
    };
    const auto areEven = [](const LineSizes& lines) {
        return TessaryRound(kEvenSizeShare * lines.largest) <= lines.smallest;
    };

    int32_t chosen = usual;
    int32_t mostLines = 0;
    LineSizes lines;
    for (int32_t halfWidth = 0; halfWidth <= usual; ++halfWidth) {
        lines = linesAt(halfWidth);
        if (lines.count >= mostLines && areEven(lines)) {
            if (halfWidth == usual)
                return usual;
            chosen = halfWidth;
            mostLines = lines.count;
        }
    }
    const int32_t wider = lines.largest / kLineSizePerHalfWidth;
    return chosen < wider && lines.count > 1 && areEven(linesAt(wider)) ? wider : chosen;
}

// The body of the region: the longest stretch of lines that do more than graze it.
Interval TessaryLongestProfileRun(const TessaryAnalysis& analysis, const Profile& profile)
{
    const int32_t widest = std::ranges::max(profile, {}, &ProfileLine::count).count;
    const int32_t graze =
        std::min(std::max(1, analysis.pixelsIn(kBodyInches)), TessaryRound(kBodyShareOfWidest * widest));
    const auto stretches = stretchesWhere(profile.size(), [&](int32_t i) { return profile[i].count > graze; });
    return stretches.empty() ? Interval{} : std::ranges::max(stretches, {}, &Interval::length);
}

double relativeSpread(int32_t smallest, int32_t largest)
{
    return largest > 0 ? static_cast<double>(largest - smallest) / largest : 0;
}

double pitchSpread(std::span<const Interval> lines)
{
    int32_t smallest = lines[1].begin - lines[0].begin;
    int32_t largest = smallest;
    for (size_t i = 1; i < lines.size(); ++i) {
        for (const int32_t pitch : {lines[i].begin - lines[i - 1].begin, lines[i].end - lines[i - 1].end}) {
            smallest = std::min(smallest, pitch);
            largest = std::max(largest, pitch);
        }
    }
    return relativeSpread(smallest, largest);
}

bool isBodyText(const TessaryAnalysis& analysis, std::span<const Interval> lines)
{
    if (lines.size() <= 2 || analysis.m_xresolution < 1 || analysis.m_yresolution < 1)
        return false;
    const double dpi = (static_cast<double>(analysis.m_xresolution) + analysis.m_yresolution) * 0.5;
    const int32_t hundredths = truncateTo(100 * sizesOf(lines).mean / dpi);
    return hundredths >= kBodyTextHundredthsOfInch.begin && hundredths < kBodyTextHundredthsOfInch.end;
}

struct Trial {
    int32_t step;
    size_t lines;
    double quality;
};

// Nothing when the lines are too uneven in size or pitch to be text.
std::optional<Trial> rateLines(const TessaryAnalysis& analysis, int32_t step, std::span<const Interval> lines,
                               size_t mostLines)
{
    const LineSizes sizes = sizesOf(lines);
    const double sizeSpread = relativeSpread(sizes.smallest, sizes.largest);
    if (sizeSpread > kLineSizeTolerance && sizes.largest - sizes.smallest > kTolerableSizeSpreadLines)
        return std::nullopt;
    lines = lines.first(std::min(lines.size(), mostLines));
    if (lines.size() <= 1)
        return Trial{step, lines.size(), 1 - sizeSpread};
    const double spread = pitchSpread(lines);
    if (spread > kLineSizeTolerance && (spread > kBodyTextPitchTolerance || !isBodyText(analysis, lines)))
        return std::nullopt;
    return Trial{step, lines.size(), (1 - spread) * (1 - sizeSpread) * static_cast<double>(lines.size())};
}

// The highest peak level below `ceiling` at which the lines are the most and the most regular.
std::optional<double> TessaryFindProfileLevel(const TessaryAnalysis& analysis, PeakWalker& walker,
                                              std::span<const double> smoothed, int32_t minSize, double ceiling)
{
    if (minSize < 1)
        return std::nullopt;
    const int32_t steps = TessaryRound(100 * ceiling);
    std::vector<Trial> trials;
    size_t mostLines = 0;
    double bestQuality = 0;
    for (int32_t step = steps; step >= 1; --step) {
        const std::span<const Interval> lines = walker.walk(smoothed, kLevelStep * step, minSize);
        if (const std::optional<Trial> trial = rateLines(analysis, step, lines, smoothed.size() / minSize)) {
            trials.push_back(*trial);
            mostLines = std::max(mostLines, trial->lines);
            bestQuality = std::max(bestQuality, trial->quality);
        }
    }
    const auto hasMostLines = [=](const Trial& trial) { return trial.lines == mostLines; };
    const auto isNearBest = [=](const Trial& trial) { return trial.quality >= kNearBestQuality * bestQuality; };
    const auto isBoth = [=](const Trial& trial) { return hasMostLines(trial) && isNearBest(trial); };
    for (const auto found : {std::ranges::find_if(trials, isBoth), std::ranges::find_if(trials, hasMostLines),
                             std::ranges::find_if(trials, isNearBest)}) {
        // A best level at either end of those tried is no optimum.
        if (found != trials.end() && found->step > 1 && found->step < steps)
            return kLevelStep * found->step;
    }
    return std::nullopt;
}

struct Search {
    double smoothingInches;
    bool mayWidenSmoothing;  // beyond the smallest line size
    double highestLevel;     // peaks from this ratio on always count
    EarlierPeaks earlierPeaks;
};

constexpr Search kTextSearch{kTextSmoothingInches, true, kTextRatio, EarlierPeaks::kOpen};
constexpr Search kTableSearch{kTableSmoothingInches, false, kTableTextRatio, EarlierPeaks::kClaimed};

std::span<const Interval> findLines(const TessaryAnalysis& analysis, PeakWalker& walker, const Profile& profile,
                                    const Search& search)
{
    const int32_t usualHalfWidth = std::min(1, analysis.pixelsIn(search.smoothingInches));
    const int32_t minSize = 2 * usualHalfWidth;
    std::vector<double> ratios(profile.size());
    std::ranges::transform(profile, ratios.begin(), &ProfileLine::ratio);
    if (ratios.empty() || std::ssize(ratios) < minSize || std::ranges::max(ratios) < kTextRatio)
        return {};

    int32_t halfWidth = TessaryChooseProfileSmoothing(walker, ratios, usualHalfWidth);
    if (!search.mayWidenSmoothing)
        halfWidth = std::min(halfWidth, minSize);
    const std::vector<double> smoothed = TessaryMovingAverageDouble(ratios, halfWidth);
    const double halfPeak = 0.5 * std::ranges::max(smoothed);
    const double level = TessaryFindProfileLevel(analysis, walker, smoothed, minSize, halfPeak).value_or(halfPeak);
    return walker.walk(smoothed, TessaryLongestProfileRun(analysis, profile), std::min(level, search.highestLevel),
                       minSize, search.earlierPeaks);
}

}  // namespace

LineSizes sizesOf(std::span<const Interval> lines)
{
    if (lines.empty())
        return {};
    const auto [smallest, largest] = std::ranges::minmax(lines, {}, &Interval::length);
    double total = 0;
    for (const Interval line : lines)
        total += line.length();
    const auto count = static_cast<int32_t>(lines.size());
    return {count, largest.length(), smallest.length(), total / count,
            (lines.front().length() + lines.back().length()) * 0.5};
}

LineSizes TessaryAnalyzeProfile(const TessaryAnalysis& analysis, const Profile& profile)
{
    PeakWalker walker;
    return sizesOf(findLines(analysis, walker, profile, kTextSearch));
}

std::vector<bool> TessaryAnalyzeTableProfile(const TessaryAnalysis& analysis, const Profile& profile)
{
    PeakWalker walker;
    findLines(analysis, walker, profile, kTableSearch);
    std::vector<bool> flags = walker.claimed();
    flags.resize(profile.size());  // a profile too faint to search was never walked
    return flags;
}

}  // namespace dravix::zoning
