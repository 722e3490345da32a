/*
 * Compares a size in inches with a table of prints, each taken in both orientations. The three
 * tests share the same relative errors and differ in which they accept. A side of length 0 has an
 * error of 1 against every print, so it matches none.
 */
#include "finder/regions/print_sizes.h"

#include <cmath>

namespace dravix::zoning {

namespace {

// Relative errors.
constexpr double kTolerance = 0.025;
constexpr double kRelaxedTolerance = 0.05;
constexpr double kNearTolerance = 0.04;
constexpr double kProportionTolerance = 0.01;
constexpr double kBonusLossPerError = 1 / kTolerance;

struct Side {
    double inches;
    // Must be 1 / inches, since errorOf multiplies by it to get a relative error.
    double reciprocal;

    double errorOf(double measured) const { return std::abs(measured - inches) * reciprocal; }
};

struct PrintSize {
    Side longSide;
    Side shortSide;
    double bonus;
    double proportion;  // short to long
};

constexpr std::array<PrintSize, 3> TESSARY_PRINT_SIZES{{
    {{5.0, 0.2}, {3.5, 0.2857142857142857}, 5, 0.7},
    {{6.0, 0.16666666666666666}, {4.0, 0.25}, 5, 0.666667},
    {{5.905511811023622, 0.16933333333333334}, {3.937007874015748, 0.254}, 4, 0.666667},
}};

// The relative errors of a size against one print that lies one way.
struct Fit {
    const PrintSize* print;
    double widthError;
    double heightError;

    bool within(double widthTolerance, double heightTolerance) const
    {
        return widthError <= widthTolerance && heightError <= heightTolerance;
    }
};

auto fitsOf(Inches size)
{
    std::array<Fit, 2 * TESSARY_PRINT_SIZES.size()> fits;
    auto fit = fits.begin();
    for (const PrintSize& print : TESSARY_PRINT_SIZES) {
        *fit++ = {&print, print.longSide.errorOf(size.width), print.shortSide.errorOf(size.height)};
        *fit++ = {&print, print.shortSide.errorOf(size.width), print.longSide.errorOf(size.height)};
    }
    return fits;
}

}  // namespace

Inches inchesOf(const TessaryAnalysis& analysis, double width, double height)
{
    // Each axis has its own resolution: 1800 x 2400 pixels at 300 x 600 per inch are 6 x 4 inches.
    const auto at = [](int32_t resolution, double pixels) { return resolution > 0 ? pixels / resolution : 0; };
    return {at(analysis.m_xresolution, width), at(analysis.m_yresolution, height)};
}

std::optional<double> TessaryMatchPrintSize(Inches size)
{
    std::optional<double> best;
    for (const Fit& fit : fitsOf(size)) {
        if (!fit.within(kTolerance, kTolerance))
            continue;
        // Each side's factor falls from 1 to 0 as its error nears the tolerance. At 6.06 x 4.04
        // inches both errors are 0.01, so the bonus is 5 * 0.6 * 0.6 = 1.8.
        const double bonus =
            fit.print->bonus * (1 - kBonusLossPerError * fit.widthError) * (1 - kBonusLossPerError * fit.heightError);
        // A size can fit two prints: 5.95 x 3.97 inches earns about 2.3 as 6 x 4 and 1.9 as 15 x
        // 10 cm, and the higher counts.
        best = std::max(best.value_or(0), bonus);
    }
    return best;
}

bool TessaryIsPrintSizeTolerant(Inches size, bool relaxWidth, bool relaxHeight)
{
    return std::ranges::any_of(fitsOf(size), [=](const Fit& fit) {
        // The flags follow the measured width and height, not the print's long and short sides. A
        // size of 5.2 x 3.5 inches passes only with the width relaxed.
        return fit.within(relaxWidth ? kRelaxedTolerance : kTolerance, relaxHeight ? kRelaxedTolerance : kTolerance);
    });
}

bool TessaryIsNearPrintSize(Inches size)
{
    return std::ranges::any_of(fitsOf(size), [=](const Fit& fit) {
        if (fit.widthError <= kTolerance)
            return fit.heightError <= kTolerance;
        if (!fit.within(kNearTolerance, kNearTolerance))
            return false;
        // Both sides must be off in the same direction by about the same share. 6.2 x 4.13 inches
        // is some 3% too large each way but keeps the 2:3 shape, so it passes; 6.2 x 3.87 does
        // not. The check above rules out zero sides, so the division is defined.
        const double proportion = std::min(size.width, size.height) / std::max(size.width, size.height);
        return std::abs(proportion - fit.print->proportion) / fit.print->proportion < kProportionTolerance;
    });
}

}  // namespace dravix::zoning
