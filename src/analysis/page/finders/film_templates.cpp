/*
 * Recognises a film holder by counting bright marks in small windows, and blackens fixed strips of
 * the image so that light between the film windows is not taken for a picture. Both jobs pick a
 * table by scanner and turn its inches into pixels through pixelsOf, so they follow the resolution
 * of the image. Detection only reads the image, while masking overwrites it in place. A scanner
 * without a table gets kTemplateNone from the one and an untouched image from the other.
 */
#include "analysis/page/finders/film_templates.h"

#include <limits>

namespace dravix {
namespace {

constexpr double kEnd = std::numeric_limits<double>::infinity();
constexpr int kMarkLevel = 220;

// In inches, the far edges excluded.
struct Area {
    // Left and right come first here, unlike in Trect, which starts with the top; pixelsOf puts
    // them in order.
    double left, right, top, bottom;
};

// The number of marks in a window names the holder.
constexpr Area kCountedMarks[] = {{3.2, 4.6, 0, 0.15}, {6.58, kEnd, 0.14, 0.68}};

// Each holder has its mark in a window of its own.
constexpr std::pair<Area, TemplateType> kPlacedMarks[] = {
    {{1.86, 2.24, 1.94, 2.3}, kTemplateSlides},
    {{1.14, 1.51, 7.04, 7.38}, kTemplateNegatives},
    {{1.97, 2.23, 5.54, 5.78}, kTemplateLargeFormat},
};

constexpr Area kSlideHolderWebs[] = {
    {0, kEnd, 0, 0.32}, {0, kEnd, 2.32, 2.64}, {0, kEnd, 6.6, 6.94}, {0, kEnd, 8.96, kEnd}};

constexpr double kStripsTop = 0.7f;  // below the marks
constexpr Area kFiveStripWebs[] = {{0, 0.29, kStripsTop, kEnd},    {1.17, 1.73, kStripsTop, kEnd},
                                   {2.63, 3.17, kStripsTop, kEnd}, {4.09, 5.11, kStripsTop, kEnd},
                                   {6.03, 6.59, kStripsTop, kEnd}, {7.47, kEnd, kStripsTop, kEnd}};
constexpr Area kSingleStripWebs[] = {{0, 0.27, 0, kEnd}, {1.17, kEnd, 0, kEnd}};

Trect pixelsOf(const Area& area, const WorkingFormat& image)
{
    return {image.rowAt(area.top), image.columnAt(area.left), image.rowAt(area.bottom), image.columnAt(area.right)};
}

// The stretches of bright columns that end inside the window; none when the window starts in the light.
int countMarks(const WorkingImage& image, const Area& area)
{
    const Trect window = pixelsOf(area, image);
    // A mark counts when the light ends, so one that still shines at the window's right side is
    // left out. Columns that run dark, bright, bright, dark, bright, dark give 2.
    int marks = 0;
    bool wasBright = false;
    for (int x = window.m_left; x < window.m_right; ++x) {
        bool bright = false;
        // One bright pixel is enough to make the whole column bright.
        for (int y = window.m_top; y < window.m_bottom && !bright; ++y)
            bright = image.pixel(x, y)[0] > kMarkLevel;
        if (bright && x == window.m_left)
            return 0;
        marks += wasBright && !bright;
        wasBright = bright;
    }
    return marks;
}

std::span<const Area> websOf(const ScannerTraits& scanner)
{
    if (scanner.model == "qrw1140")
        return kSlideHolderWebs;
    if (scanner.is("Q101", "K2"))
        return kFiveStripWebs;
    if (scanner.is("Q101", "K7"))
        return kSingleStripWebs;
    return {};
}

}  // namespace

TemplateType detectTemplate(const WorkingImage& image, const ScannerTraits& scanner)
{
    if (scanner.is("Q101", "K2")) {
        for (const Area& window : kCountedMarks) {
            // The count itself becomes the enum value, so the order of TemplateType matters here.
            // The first window with marks decides: too high a count gives kTemplateNone without a
            // look at the second.
            if (const int marks = countMarks(image, window))
                return marks <= kTemplateLargeFormat ? static_cast<TemplateType>(marks) : kTemplateNone;
        }
    } else if (scanner.model == "Q102") {
        for (const auto& [window, type] : kPlacedMarks) {
            if (countMarks(image, window) > 0)
                return type;
        }
    }
    return kTemplateNone;
}

void maskTemplateFrames(WorkingImage& image, const ScannerTraits& scanner)
{
    const size_t channels = image.channels;
    for (const Area& area : websOf(scanner)) {
        const Trect web = pixelsOf(area, image);
        // Pixels are interleaved, so both the start and the length of the fill are multiplied by
        // the channels.
        for (int y = web.m_top; y < web.m_bottom; ++y)
            std::ranges::fill(image.row(y).subspan(web.m_left * channels, web.width() * channels), 0);
    }
}

}  // namespace dravix
