/*
 * Walks the density up or down in fixed steps and judges each by what the caller's function
 * measures. Both solvers first bring the mean into its band and then look at the two ends, colour
 * by one weighted difference and monochrome by two tests in turn. In a walk, `seen` belongs to the
 * current density until a search runs out, when the density alone goes back.
 */
#include "analysis/exposure/negative/exposure_solver.h"

#include <cmath>

namespace dravix {
namespace {

constexpr double kDensityStep = 0.02;
constexpr int kMaxSteps = 50;

constexpr double kLowestMeanLevel = 0.23555555555555555;
constexpr double kHighestMeanLevel = 0.25666666666666665;

// In percent of the pixels.
constexpr double kColorClipTolerance = 1.0;
constexpr double kBrightExcessAllowed = 1.0;
constexpr double kDarkExcessAllowed = 4.0;
constexpr double kLoneBrightAllowed = 0.15;

// Clipped highlights hurt more than clipped shadows.
constexpr double kBrightWeight = 2;

bool tooLight(const Measurement& seen) { return seen.meanLevel > kHighestMeanLevel; }
bool tooDark(const Measurement& seen) { return seen.meanLevel < kLowestMeanLevel; }

bool clipsHighlights(const Measurement& seen)
{
    return seen.brightPercent > seen.darkPercent + kBrightExcessAllowed ||
           (seen.brightPercent > kLoneBrightAllowed && seen.darkPercent <= 0);
}

bool clipsShadows(const Measurement& seen)
{
    return seen.darkPercent > seen.brightPercent + kDarkExcessAllowed ||
           (seen.darkPercent > 0 && seen.brightPercent <= 0);
}

// Successive searches along the density, which share one allowance of steps.
struct ExposureWalk {
    const Measure& measure;
    Measurement seen;
    double density = kNormalExposureDensity;
    int steps = 0;

    void takeStep(double step)
    {
        density += step;
        seen = measure(density);
        ++steps;
    }

    // False when the steps run out; the density is then `fallback`.
    bool stepWhile(bool (*isWrong)(const Measurement&), double step, double fallback)
    {
        while (isWrong(seen)) {
            if (steps == kMaxSteps) {
                density = fallback;
                return false;
            }
            takeStep(step);
        }
        return true;
    }

    void seekNormalMean()
    {
        // One step may jump across the band, and the second search then steps back. If the first
        // runs out, `seen` is still too light, so the second does nothing and the normal density
        // stands.
        stepWhile(tooLight, -kDensityStep, kNormalExposureDensity);
        stepWhile(tooDark, kDensityStep, kNormalExposureDensity);
    }
};

}  // namespace

double solveColorExposure(const Measure& measure)
{
    ExposureWalk walk{measure, measure(kNormalExposureDensity)};
    walk.seekNormalMean();
    if (walk.steps == kMaxSteps)
        return walk.density;

    // The clipping gets a fresh allowance. With 2 percent bright and 1 dark the imbalance is 3, so
    // the density falls; 1 bright and 2 dark balance exactly.
    for (walk.steps = 0; walk.steps < kMaxSteps;) {
        const double imbalance = kBrightWeight * walk.seen.brightPercent - walk.seen.darkPercent;
        if (std::abs(imbalance) <= kColorClipTolerance)
            break;
        walk.takeStep(imbalance < 0 ? kDensityStep : -kDensityStep);
    }
    return walk.density;
}

double solveMonochromeExposure(const Measure& measure, const Measure& remeasure)
{
    ExposureWalk walk{measure, measure(kNormalExposureDensity)};
    walk.seekNormalMean();

    const double normal = walk.density;
    walk.seen = remeasure(normal);
    // The steps spent on the mean count here too: after 30 of them, 20 are left for both ends
    // together.
    if (walk.stepWhile(clipsHighlights, -kDensityStep, normal))
        walk.stepWhile(clipsShadows, kDensityStep, normal);
    return walk.density;
}

}  // namespace dravix
