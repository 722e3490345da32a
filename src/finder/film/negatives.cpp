#include "finder/film/negatives.h"

#include <cmath>
#include <utility>

#include "finder/film/axes.h"
#include "finder/film/frame_grid.h"
#include "finder/film/holder.h"
#include "finder/film/strip_frames.h"
#include "finder/regions/reshape.h"

namespace dravix::zoning {

namespace {

constexpr int32_t kDarkestLightPeak = 184;
constexpr int32_t kDarkestLamp = 208;
constexpr int32_t kDarkestFilmBase = 128;
constexpr double kLeastPeakInFrames = 0.25;
constexpr int32_t kThinFilmPerLampLevel = 2;
constexpr int32_t kPicturePerFilmBase = 7;

// How many times further from its neighbours than any other frame.
constexpr int32_t kIsolated = 5;
constexpr int32_t kFarIsolated = 10;
constexpr double kFeaturelessSpread = 0.1;  // standard deviation, as a share of the grey scale
constexpr double kLeastLitShare = 0.5;

constexpr int32_t kPiecesInSmallestFrame = 4;

constexpr double TESSARY_FRAME_PITCH_SHORT_IN = 0.9645669153543308;  // a frame's sides and a twentieth
constexpr double TESSARY_FRAME_PITCH_LONG_IN = 1.4468503937007875;
constexpr double kFullSizeFactor = 1.2;

// Whether the greys between the light peak's foot and the lamp hold a peak of their own, which is then thin film.
bool thinFilmBelowLamp(const Histogram& smoothed, int32_t peakFoot, const FrameSize& size)
{
    const Interval film{peakFoot, kDarkestLamp};
    const Interval lamp{kDarkestLamp, kGreyLevels};
    const auto filmPixels = static_cast<double>(sumOf(smoothed, film));
    const auto lampPixels = static_cast<double>(sumOf(smoothed, lamp));
    const int32_t filmLevel = TessaryRound(filmPixels / film.length());
    const int32_t lampLevel = TessaryRound(lampPixels * (1.0 / lamp.length()));
    return filmLevel >= kThinFilmPerLampLevel * lampLevel &&
           std::min(filmPixels, lampPixels) >= TessaryRound(kLeastPeakInFrames * size.area());
}

Mask frameCellsOf(TessaryAnalysis& analysis, Interval pictureGreys, const FrameSize& size)
{
    Mask holder = holderMask(analysis, pictureGreys.begin);
    TessaryCloseHolderEdges(holder, analysis.m_gray, pictureGreys.begin, size.longSide);
    Mask cells(analysis.page());
    for (const TessaryRegion& strip :
         traceCandidates(analysis, openingsOf(std::move(holder), analysis.m_gray, pictureGreys)))
        TessaryPaintFrameCells(cells, analysis.m_gray, strip, pictureGreys, size);
    return cells;
}

// For each frame, the gap along x plus the gap along y to the nearest other one.
std::vector<int32_t> nearestGaps(const std::vector<Box>& boxes, const Box& page)
{
    std::vector<int32_t> gaps(boxes.size(), page.width() + page.height());
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            const int32_t gap = std::max(0, -overlapOf(columnsOf(boxes[i]), columnsOf(boxes[j]))) +
                                std::max(0, -overlapOf(rowsOf(boxes[i]), rowsOf(boxes[j])));
            gaps[i] = std::min(gaps[i], gap);
            gaps[j] = std::min(gaps[j], gap);
        }
    }
    return gaps;
}

// The standard deviation of the greys from `darkest` on, as a share of the grey scale.
double TessaryRegionGreySpread(Histogram greys, int32_t darkest)
{
    std::fill_n(greys.begin(), darkest, 0);
    const auto pixels = static_cast<int32_t>(sumOf(greys, {0, kGreyLevels}));
    const int32_t mean = TessaryHistogramStats(greys, pixels);
    double squares = 0;
    for (int32_t grey = 0; grey < kGreyLevels; ++grey)
        squares += static_cast<double>(greys[grey]) * (grey - mean) * (grey - mean);
    return std::sqrt(squares / std::max(pixels, 1)) / kGreyLevels;
}

// The extent of one frame along an axis, joined with those of the others. `fullInches` is that side of a whole frame.
Interval joinedExtent(const Frames& frames, size_t own, Interval (*along)(const Box&), double fullInches, double dpi)
{
    Interval extent = along(frames[own].box());
    const double length = extent.length();
    if (length / dpi >= fullInches)
        return extent;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Interval other = along(frames[i].box());
        const double fullness = other.length() / (dpi * fullInches);
        // The more of a frame was seen, the better it must line up.
        const bool inLine = overlapOf(extent, other) / length > length / dpi * (1 / fullInches);
        if (inLine && fullness >= 1 / kFullSizeFactor && fullness <= kFullSizeFactor)
            extent = unionOf(extent, other);
    }
    return extent;
}

}  // namespace

Frames findNegativeFrames(TessaryAnalysis& analysis, const FrameSize& size)
{
    const Histogram smoothed = smoothedGreys(analysis);
    const int32_t darkThreshold = stripHolderThreshold(smoothed);
    const Interval pictureGreys{darkThreshold, lightCutOf(smoothed, darkThreshold, size)};

    Frames frames = traceCandidates(analysis, frameCellsOf(analysis, pictureGreys, size));
    removeSmallerThan(frames, size.smallestPiece());
    removeOverlapping(frames, analysis.page(), size);
    TessaryRegularizeFrameGrid(analysis, frames, size);
    removeNonPictures(frames, analysis.m_gray, size);
    removeIsolatedFrame(frames, analysis.m_gray, darkThreshold, size);
    removeSmallerThan(frames, saturateTo(int64_t{kPiecesInSmallestFrame} * size.smallestPiece()));
    TessaryJoinFramePieces(analysis, frames);
    TessarySortRegionsInColumnOrder(frames);
    for (TessaryRegion& frame : frames)
        frame.m_stats.photo = 1;
    return frames;
}

int32_t lightCutOf(const Histogram& smoothed, int32_t darkThreshold, const FrameSize& size)
{
    const std::vector<double> counts(smoothed.begin(), smoothed.end());
    const int32_t peakFoot = TessaryFindDensestWindow(counts, kDarkestLightPeak).bins.begin;
    if (peakFoot < kDarkestLamp && !thinFilmBelowLamp(smoothed, peakFoot, size))
        return peakFoot;

    // That peak was the lamp. A small one below it is the film's base.
    const int32_t lampFoot = std::max(peakFoot, kDarkestLamp);
    const int32_t baseFoot =
        TessaryFindDensestWindow(std::span(counts).first(kDarkestLamp), kDarkestFilmBase).bins.begin;
    const bool isBase =
        kPicturePerFilmBase * sumOf(smoothed, {baseFoot, lampFoot}) < sumOf(smoothed, {darkThreshold, baseFoot});
    return isBase ? baseFoot : lampFoot;
}

void removeIsolatedFrame(Frames& frames, const Plane& gray, int32_t darkThreshold, const FrameSize& size)
{
    if (frames.size() <= 2)
        return;
    std::vector<int32_t> gaps = nearestGaps(boxesOf(frames), gray.box());
    const auto widest = std::ranges::max_element(gaps);
    const auto loner = frames.begin() + (widest - gaps.begin());
    const int32_t gap = std::exchange(*widest, 0);
    const int64_t nextGap = std::ranges::max(gaps);
    if (gap < kIsolated * nextGap)
        return;

    // A window that takes in some of the holder is featureless only in its lit part, and must be odd in another way.
    const Histogram greys = histogramOf(gray, loner->m_runs);
    const auto litPixels = static_cast<double>(sumOf(greys, {darkThreshold, kGreyLevels}));
    const bool evenlyLit = litPixels >= kLeastLitShare * loner->m_size_in_pixels &&
                           TessaryRegionGreySpread(greys, darkThreshold) <= kFeaturelessSpread;
    const bool odd = sizeError(*loner, size) > 0 || gap >= kFarIsolated * nextGap;
    if (TessaryRegionGreySpread(greys, 0) <= kFeaturelessSpread || (evenlyLit && odd))
        frames.erase(loner);
}

void TessaryJoinFramePieces(const TessaryAnalysis& analysis, Frames& frames)
{
    for (size_t i = 0; i < frames.size(); ++i) {
        const Box box = frames[i].box();
        double fullWidth = TESSARY_FRAME_PITCH_SHORT_IN;
        double fullHeight = TESSARY_FRAME_PITCH_LONG_IN;
        if (box.height() < box.width())
            std::swap(fullWidth, fullHeight);
        const Box joined = boxOf(joinedExtent(frames, i, columnsOf, fullWidth, analysis.m_resolution),
                                 joinedExtent(frames, i, rowsOf, fullHeight, analysis.m_resolution));
        if (joined != box)
            TessaryRectangularizePolygonRegionFromBBox(analysis, frames[i], joined);
    }
}

}  // namespace dravix::zoning
