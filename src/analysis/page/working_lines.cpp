/*
 * Reduces scan lines to working lines and paints over what is not glass. The geometry fixes the
 * steps, and the constructor turns the bed regions into margins and marked areas, both kept in
 * input pixels. From then on convert handles one line at a time: it samples through the gamma
 * table, then paints the areas and last the margins. It does not skip rows itself, so the caller
 * has to choose them by rowStep. The lid measurement runs beside this on the raw samples, and its
 * mean outlives the object in a static that all sessions share.
 */
#include "analysis/page/working_lines.h"

#include <atomic>
#include <cmath>

namespace dravix {
namespace {

constexpr int kMostWorkingDpi = 100;
constexpr int kMostFilmWorkingDpi = 150;

constexpr size_t kMostMarkedAreas = 10;
constexpr int kFixtureChromaLimit = 18;

// Compared with the luminance of working pixels, so these levels apply after the gamma table.
struct FixtureLevels {
    LevelRange dark, light;
};

constexpr FixtureLevels kUsualFixture{{0, 100}, {100, 240}};
constexpr FixtureLevels kDarkLidFixture{{0, 100}, {100, 140}};
constexpr std::array<FixtureLevels, 6> kMeasuredFixtures{{
    {{40, 104}, {148, 184}},
    {{0, 1}, {18, 80}},
    {{50, 80}, {150, 210}},
    {{0, 1}, {205, 220}},
    {{0, 1}, {130, 225}},
    {{0, 120}, {120, 235}},
}};

constexpr std::string_view kDarkLidModel = "Q113";
constexpr int kDarkLidMeanLimit = 100;  // high byte

// The last mean that any session measured, at the full rate and reduced. It stands in when a pass cannot measure.
std::array<std::atomic<int>, 2> lastLidMeans;

FixtureLevels fixtureLevels(const ScannerTraits& scanner, size_t areaIndex)
{
    if (scanner.model == kDarkLidModel)
        return kDarkLidFixture;
    // The index is the order in which areas were stored, so the order of the bed's region list
    // decides which levels an area gets. From the seventh area on, the usual levels apply.
    const bool measured = scanner.isAnyOf({"Q105", "Q108", "Q109"}) && areaIndex < kMeasuredFixtures.size();
    return measured ? kMeasuredFixtures[areaIndex] : kUsualFixture;
}

Trect inPixels(const TbedRegion& region, const TimageFormat& format)
{
    const auto convert = [](int32_t units, int dpi) { return saturateTo(int64_t{units} * dpi / kBedUnitsPerInch); };
    return {convert(region.top, format.m_yResolution), convert(region.left, format.m_xResolution),
            convert(region.bottom, format.m_yResolution), convert(region.right, format.m_xResolution)};
}

// The working columns that are sampled from the first so many input columns.
int columnsWithin(int64_t inputColumns, const WorkingGeometry& geometry)
{
    // Working column x comes from input column x * step, so the count is rounded up: at step 4,
    // the first 10 input columns give (10 + 3) / 4 = 3 working columns, taken from 0, 4 and 8. The
    // clamp matters when the width is no multiple of the step, because the working width is
    // rounded down.
    const int64_t columns = (inputColumns + geometry.columnStep - 1) / geometry.columnStep;
    return static_cast<int>(std::clamp<int64_t>(columns, 0, geometry.format.width));
}

template <size_t kChannels>
void samplePixels(std::span<const uint16_t> input, size_t step, const GammaTable& gamma, std::span<uint8_t> working)
{
    // Picks single pixels without averaging. `first` is already a multiple of the channel count,
    // so at step 4 in colour, working byte 3 reads sample 12, the start of input pixel 4.
    for (size_t first = 0; first < working.size(); first += kChannels) {
        for (size_t channel = 0; channel < kChannels; ++channel)
            working[first + channel] = gamma[input[first * step + channel] >> 8];
    }
}

}  // namespace

WorkingGeometry WorkingGeometry::of(const TimageFormat& input, bool film)
{
    const auto stepFor = [limit = film ? kMostFilmWorkingDpi : kMostWorkingDpi](int dpi) {
        int step = 1;
        // 600 dpi passes through 300 and 150 to 75, which is step 8; for film it stops at 150,
        // step 4.
        while (dpi / step > limit)
            step *= 2;
        return step;
    };
    const int columnStep = stepFor(input.m_xResolution);
    const int rowStep = stepFor(input.m_yResolution);
    // Only the horizontal resolution is recorded. The axes are halved separately and can differ:
    // 400 by 300 dpi becomes 100 across and 75 down.
    return {{input.m_width / columnStep, input.m_height / rowStep, input.m_channels, input.m_xResolution / columnStep},
            columnStep,
            rowStep};
}

GammaTable buildGammaTable(double gamma, double maxSlope)
{
    GammaTable table;
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = truncateTo<uint8_t>(255 * std::pow(i * (1.0 / 255), 1 / gamma) + 0.5);

    const auto chordSlope = [&](size_t i) { return static_cast<double>(table[i]) / i; };
    // Looks for the first level whose chord from the origin is no steeper than maxSlope, starting
    // at 1 because level 0 would divide by zero. With gamma 2 and slope 4 that is level 16, where
    // the curve gives 64; level 8 then becomes 32 instead of 45.
    size_t knee = 1;
    while (knee + 1 < table.size() && chordSlope(knee) > maxSlope)
        ++knee;
    // Taken before the loop, which overwrites the entries that chordSlope reads.
    const double slope = chordSlope(knee);
    for (size_t i = 0; i <= knee; ++i)
        table[i] = truncateTo<uint8_t>(i * slope);
    return table;
}

// The initializer of m_measuresLid reads m_lidMayBeDark, so that member must stay declared first.
WorkingLines::WorkingLines(const TimageFormat& input, const WorkingGeometry& geometry, const ScannerTraits& scanner,
                           const GammaTable& gamma)
    : m_geometry(geometry),
      m_gamma(gamma),
      m_lidMayBeDark(scanner.model == kDarkLidModel),
      m_measuresLid(m_lidMayBeDark && scanner.adapterReady)
{
    findMargins(input, scanner);
    if (scanner.hasFeeder || scanner.adapterReady)
        findMarkedAreas(input, scanner);
}

// A margin region belongs to the side in whose quarter of the image it lies.
void WorkingLines::findMargins(const TimageFormat& input, const ScannerTraits& scanner)
{
    const int64_t width = input.m_width;
    const int64_t height = input.m_height;
    for (const TbedRegion& region : scanner.bedRegions) {
        if (!(region.flags & TbedRegion::kMargin))
            continue;
        const Trect rect = inPixels(region, input);
        // Clamped to the line, since measureLid takes this many pixels from its end.
        const auto columns = static_cast<int>(std::clamp<int64_t>(int64_t{rect.width()} + 1, 0, width));
        // At a width of 1000, a region ending by column 250 is a left margin and one starting at
        // 750 or later a right one. If several qualify, the last one counts.
        if (rect.m_right <= width / 4)
            m_leftMargin = columns;
        else if (rect.m_left >= 3 * width / 4)
            m_rightMargin = columns;

        // Tested apart from the columns, so a region in a corner sets a margin on both axes.
        if (rect.m_bottom <= height / 4)
            m_topMarginRow = rect.m_bottom;
        else if (rect.m_top >= 3 * height / 4 && !scanner.hasPhotoFeeder())
            m_bottomLimitRow = rect.m_top;
    }
}

void WorkingLines::findMarkedAreas(const TimageFormat& input, const ScannerTraits& scanner)
{
    for (const TbedRegion& region : scanner.bedRegions) {
        // Areas beyond the limit are passed over entirely and have no say in m_areasTestLevels
        // either.
        if (!(region.flags & (TbedRegion::kMarkedA | TbedRegion::kMarkedB)) || m_areas.size() == kMostMarkedAreas)
            continue;
        const FixtureLevels levels = fixtureLevels(scanner, m_areas.size());
        m_areas.push_back({inPixels(region, input), levels.dark, levels.light});
        m_areasTestLevels = region.flags & TbedRegion::kMarkedA;  // the last area decides for all
    }
}

void WorkingLines::convert(std::span<const uint16_t> input, int row, uint8_t lidLevel, std::span<uint8_t> working) const
{
    if (isMarginRow(row)) {
        std::ranges::fill(working, lidLevel);
        return;
    }
    const auto sample = m_geometry.format.channels == 1 ? samplePixels<1> : samplePixels<kRgbChannels>;
    sample(input, m_geometry.columnStep, m_gamma, working);
    // For the one model whose lid may be dark, areas are painted only if they test levels and the
    // caller passes kDarkLidLevel; otherwise they keep the scanned pixels.
    if (!m_lidMayBeDark || (m_areasTestLevels && lidLevel == kDarkLidLevel))
        paintMarkedAreas(row, lidLevel, working);
    paintMargins(lidLevel, working);
}

bool WorkingLines::isFixture(const MarkedArea& area, std::span<const uint8_t> pixel) const
{
    if (!m_areasTestLevels)
        return true;
    // A grey level repeated three times has itself as luminance and exactly 128 for both chromas,
    // so for grey scans the level ranges alone decide.
    const Rgb8 color = pixel.size() == 1 ? Rgb8{pixel[0], pixel[0], pixel[0]} : Rgb8{pixel[0], pixel[1], pixel[2]};
    // A pixel of 200, 120, 120 has luminance 144, within the usual light range, but its red chroma
    // is 168, which is 40 from neutral, so it is kept as part of an object.
    return (area.dark.contains(color.luminance()) || area.light.contains(color.luminance())) &&
           std::abs(color.blueChroma() - Rgb8::kNeutralChroma) < kFixtureChromaLimit &&
           std::abs(color.redChroma() - Rgb8::kNeutralChroma) < kFixtureChromaLimit;
}

void WorkingLines::paintMarkedAreas(int row, uint8_t lidLevel, std::span<uint8_t> working) const
{
    const size_t channels = m_geometry.format.channels;
    for (const MarkedArea& area : m_areas) {
        if (row < area.rect.m_top || row > area.rect.m_bottom)
            continue;
        // The right edge belongs to the area, hence the extra column: at step 4, input columns 10
        // to 20 give working columns 3 to 5, sampled from 12, 16 and 20.
        const int end = columnsWithin(int64_t{area.rect.m_right} + 1, m_geometry);
        for (int x = columnsWithin(area.rect.m_left, m_geometry); x < end; ++x) {
            const std::span<uint8_t> pixel = working.subspan(x * channels, channels);
            if (isFixture(area, pixel))
                std::ranges::fill(pixel, lidLevel);
        }
    }
}

void WorkingLines::paintMargins(uint8_t lidLevel, std::span<uint8_t> working) const
{
    const size_t channels = m_geometry.format.channels;
    std::ranges::fill(working.first(columnsWithin(m_leftMargin, m_geometry) * channels), lidLevel);
    std::ranges::fill(working.last(columnsWithin(m_rightMargin, m_geometry) * channels), lidLevel);
}

// Takes as many samples as the margin has pixels, from its second sample on.
void WorkingLines::measureLid(std::span<const uint16_t> input, int row)
{
    if (!m_measuresLid || m_rightMargin == 0 || isMarginRow(row))
        return;
    const auto margin = input.last(static_cast<size_t>(m_rightMargin) * m_geometry.format.channels).subspan(1);
    // In colour this covers about a third of the margin, as a pixel has three samples. In grey,
    // one sample fewer than the margin's width is left, which the minimum allows for.
    for (uint16_t sample : margin.first(std::min<size_t>(m_rightMargin, margin.size()))) {
        m_marginSum += sample >> 8;
        ++m_marginSamples;
    }
}

bool WorkingLines::concludeLidIsDark() const
{
    if (!m_lidMayBeDark)
        return false;
    // Full and reduced scans keep separate means. Both start at 0, so until something has been
    // measured the answer is dark.
    std::atomic<int>& mean = lastLidMeans[m_geometry.columnStep > 1 || m_geometry.rowStep > 1];
    // The test also keeps a pass without samples from dividing by zero.
    if (m_marginSum != 0)
        mean = static_cast<int>(m_marginSum / m_marginSamples);
    return mean < kDarkLidMeanLimit;
}

}  // namespace dravix
