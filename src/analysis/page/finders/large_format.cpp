/*
 * Finds the pictures on large-format film by narrowing down candidates. These come from the fixed
 * windows of the model or, for a model without any, from the lit bands across the image. A
 * candidate that may hold several pictures is cut at the gaps between its columns, and a frame
 * survives only if it shows enough detail. Whether the film is negative is settled at
 * construction, and it changes the light measure, the thresholds and the meaning of a gap in the
 * later steps.
 */
#include "analysis/page/finders/large_format.h"

#include <array>
#include <numeric>

namespace dravix {
namespace {

// With oneFrame set, the window is taken as a single picture; otherwise it is searched for gaps.
struct FixedWindow {
    std::string_view model;
    double top, left, bottom, right;  // inches
    bool oneFrame;
};

constexpr FixedWindow kFixedWindows[] = {
    {"Q101", 0.2, 1.5, 4.0, 6.26, true}, {"Q101", 4.62, 0.22, 6.9, 7.58, false}, {"Q101", 7.6, 0.22, 9.8, 7.58, false},
    {"Q102", 0.2, 0.2, 5.02, 4.0, true}, {"Q102", 6.53, 0.5, 8.74, 3.8, true},
};

constexpr int kPositiveLitLevel = 36;
constexpr int kNegativeLitLevel = 70;
constexpr int kQ102NegativeLitLevel = 80;

// Lit pixels in a row.
constexpr int kPositiveBandPixels = 15;
constexpr int kNegativeBandPixels = 20;

// Lit pixels in an inch of a column. Between negatives the clear film base is lit all the way.
constexpr int kPositiveFrameCover = 10;
constexpr int kFilmBaseCover = 90;
constexpr int kQ102FilmBaseCover = 100;
constexpr int kDarkGapReach = 2;  // columns to either side

constexpr double kLeastFrameInches = 0.75;
constexpr double kFrameBorderInches = 0.2f;
constexpr int kPositiveEdgeLevel = 120;
constexpr int kNegativeEdgeLevel = 25;
constexpr int kLeastEdgesPerSquareInch = 10;

// Five values over four: the thresholds above are tuned to that gain.
std::vector<int> smoothed(const std::vector<int>& profile)
{
    const int size = static_cast<int>(profile.size());
    // A profile shorter than five values is summed whole at each position.
    const int window = std::min(size, 5);
    std::vector<int> result(size);
    for (int i = 0; i < size; ++i) {
        // Near the ends the window is shifted inwards, not shortened, so that the gain stays the
        // same there. An even profile of 8 becomes 40 / 4 = 10 throughout.
        const auto first = profile.begin() + std::clamp(i - 2, 0, size - window);
        result[i] = std::accumulate(first, first + window, 0) / 4;
    }
    return result;
}

// The end is excluded.
struct Stretch {
    int start, end;
};

// Each runs from a position that starts one to the next position that ends it, or to the last.
template <class Starts, class Ends>
std::vector<Stretch> findStretches(int first, int last, Starts starts, Ends ends)
{
    std::vector<Stretch> stretches;
    for (int i = first; i < last; ++i) {
        if (!starts(i))
            continue;
        // The starting position is not tested for an end, so a stretch is at least one long.
        const int start = i++;
        while (i < last && !ends(i))
            ++i;
        // The loop's own step then skips the position that ended the stretch, so it cannot start
        // the next one. A stretch from 3 that ends at 6 lets the search go on at 7.
        stretches.push_back({start, i});
    }
    return stretches;
}

// A dense part of a negative is dark too, but not for long.
bool isDarkGap(const std::vector<int>& cover, int x, int lastColumn)
{
    if (cover[x] != 0)
        return false;
    // So near the sides the neighbours would reach past the band, and one dark column has to do.
    if (x <= kDarkGapReach || x >= lastColumn - kDarkGapReach)
        return true;
    return std::all_of(&cover[x - kDarkGapReach], &cover[x + kDarkGapReach + 1], [](int lit) { return lit == 0; });
}

}  // namespace

TtmaTemplateFinder::TtmaTemplateFinder(const WorkingImage& image, bool negative, std::string_view model)
    : m_image(image),
      m_negative(negative),
      m_model(model),
      m_litLevel(!negative         ? kPositiveLitLevel
                 : model == "Q102" ? kQ102NegativeLitLevel
                                   : kNegativeLitLevel),
      m_filmBaseCover(model == "Q102" ? kQ102FilmBaseCover : kFilmBaseCover)
{
}

std::vector<Trect> TtmaTemplateFinder::FindRectsInZuvTemplate() const
{
    std::vector<Candidate> candidates = fixedWindows();
    // Bands are a substitute for a model without windows. They are not tried when the windows
    // exist but turn out to hold no picture.
    if (candidates.empty())
        candidates = litBands();

    std::vector<Trect> frames;
    for (const auto& [rect, oneFrame] : candidates) {
        // Clipping can leave nothing of a window, and holdsPicture divides by the frame's area.
        if (rect.isEmpty())
            continue;
        for (const Trect& frame : oneFrame ? std::vector{rect} : cutIntoFrames(rect)) {
            if (holdsPicture(frame))
                frames.push_back(frame);
        }
    }
    return frames;
}

// The orange mask of a negative lets little blue through.
bool TtmaTemplateFinder::isLit(int x, int y) const
{
    const uint8_t* rgb = m_image.pixel(x, y);
    return (m_negative ? (rgb[0] + rgb[1]) / 2 : m_image.brightnessAt(x, y)) >= m_litLevel;
}

bool TtmaTemplateFinder::isEdge(int x, int y) const
{
    const auto at = [&](int dx, int dy) { return m_image.brightnessAt(x + dx, y + dy); };
    // The centre is weighed against its four diagonal neighbours, so an even area gives 0. A
    // centre of 100 among corners of 90 gives 40, an edge on a negative but not on a positive. The
    // caller must keep the position at least one pixel inside the image.
    const auto response = static_cast<uint8_t>(std::abs(4 * at(0, 0) - at(-1, -1) - at(1, -1) - at(-1, 1) - at(1, 1)));
    return response >= (m_negative ? kNegativeEdgeLevel : kPositiveEdgeLevel);
}

std::vector<TtmaTemplateFinder::Candidate> TtmaTemplateFinder::fixedWindows() const
{
    std::vector<Candidate> windows;
    for (const FixedWindow& window : kFixedWindows) {
        if (window.model != m_model)
            continue;
        Trect rect{m_image.pixelsIn(window.top), m_image.pixelsIn(window.left), m_image.pixelsIn(window.bottom),
                   m_image.pixelsIn(window.right)};
        rect.intersect({0, 0, m_image.height - 1, m_image.width - 1});
        windows.push_back({rect, window.oneFrame});
    }
    return windows;
}

std::vector<TtmaTemplateFinder::Candidate> TtmaTemplateFinder::litBands() const
{
    Profile lit(m_image.height);
    for (int y = 0; y < m_image.height - 1; ++y) {
        for (int x = 0; x < m_image.width - 1; ++x)
            lit[y] += isLit(x, y);
    }
    lit = smoothed(lit);

    // A row equal to the limit continues a band but starts none. For positives, 13 lit pixels in
    // each of five rows smooth to 65 / 4 = 16 and start a band, while 12 give 15 and do not.
    const int limit = m_negative ? kNegativeBandPixels : kPositiveBandPixels;
    const auto starts = [&](int y) { return lit[y] > limit; };
    const auto ends = [&](int y) { return lit[y] < limit; };
    std::vector<Candidate> bands;
    for (const auto& [top, bottom] : findStretches(0, m_image.height - 1, starts, ends))
        bands.push_back({{top, 0, bottom, m_image.width - 1}});
    return bands;
}

TtmaTemplateFinder::Profile TtmaTemplateFinder::columnProfile(const Trect& band) const
{
    Profile cover(m_image.width);
    for (int y = band.m_top; y < band.m_bottom; ++y) {
        for (int x = 0; x < m_image.width; ++x)
            cover[x] += isLit(x, y);
    }
    // Counts become lit pixels per inch, so the thresholds hold for a band of any height. At 75
    // dpi a column lit on all 299 rows comes to 74, and among equal neighbours smoothing lifts it
    // to 92, just above the usual film base limit of 90. The added 1 also keeps the divisor from
    // being zero.
    for (int& lit : cover)
        lit = saturateTo(int64_t{lit} * m_image.resolution / (band.height() + 1));
    return smoothed(cover);
}

// Full white is the column's most frequent level.
bool TtmaTemplateFinder::isBareLamp(int x, const Trect& band) const
{
    std::array<int, 256> counts{};
    for (int y = band.m_top; y < band.m_bottom; ++y)
        ++counts[m_image.brightnessAt(x, y)];
    // The first of equal maxima is found, so a tie with a darker level does not count as bare
    // lamp.
    return std::ranges::max_element(counts) == counts.end() - 1;
}

std::vector<Trect> TtmaTemplateFinder::cutIntoFrames(const Trect& band) const
{
    const Profile cover = columnProfile(band);
    // On a negative a frame lies between two extremes, the dark holder and the clear film base, so
    // either of them ends it. On a positive it ends where the light fades or where the lamp shines
    // through unhindered.
    const auto starts = [&](int x) {
        return m_negative ? cover[x] > 1 && cover[x] < m_filmBaseCover : cover[x] > kPositiveFrameCover;
    };
    const auto ends = [&](int x) {
        return m_negative ? cover[x] > m_filmBaseCover || isDarkGap(cover, x, band.m_right)
                          : cover[x] < kPositiveFrameCover || isBareLamp(x, band);
    };

    std::vector<Trect> frames;
    for (const auto& [left, right] : findStretches(band.m_left, band.m_right, starts, ends)) {
        // The shorter side decides, so a band that is too low yields no frames however wide its
        // stretches are.
        if (std::min(right - left, band.height()) >= m_image.pixelsIn(kLeastFrameInches))
            frames.push_back({band.m_top, left, band.m_bottom, right});
    }
    return frames;
}

bool TtmaTemplateFinder::holdsPicture(const Trect& frame) const
{
    // The border is left out so that the outline of the film window does not pass for detail in
    // the picture.
    const int border = m_image.pixelsIn(kFrameBorderInches);
    Trect inside = frame;
    inside.inset(border, border);
    // This keeps a pixel free on each side for the diagonal neighbours that isEdge reads.
    inside.intersect({1, 1, m_image.height - 1, m_image.width - 1});

    int edges = 0;
    for (int y = inside.m_top; y < inside.m_bottom; ++y) {
        for (int x = inside.m_left; x < inside.m_right; ++x)
            edges += isEdge(x, y);
    }
    const double dpi = m_image.resolution;
    // The area is that of the whole frame, border included: 2 by 3 inches need 60 edges. A frame
    // too small to have an inside counts none and is dropped.
    return edges / (frame.width() / dpi * (frame.height() / dpi)) >= kLeastEdgesPerSquareInch;
}

}  // namespace dravix
