/*
 * Composes the sample scenes out of the photos, plain rectangles and computed text. Film pictures
 * go through addFrame(), which fits them to a film frame, and negatives are derived from the
 * photos pixel by pixel. Text pages come from a formula that gives each letter its shape from its
 * position, so a page looks the same whenever it is made. Things that overlap are added from the
 * bottom up: mount or film strip first, picture after it.
 */
#include <array>

#include "simulated/samples/brush.h"
#include "simulated/samples/samples.h"

namespace dravix::simulated {
namespace {

constexpr int32_t kBedWidth = 2550, kBedHeight = 3510, kLetterHeight = 3300;

// ---- Film ----

constexpr int32_t kHolderWidth = 1440, kHolderHeight = 1560;
// The long side is 1.5 times the short one, like the lake photo, and the pitch leaves 3 mm between
// frames.
constexpr double kFrameLong = inches(35 / 25.4), kFrameShort = inches(23.33 / 25.4), kFramePitch = inches(38 / 25.4);
constexpr double kMountSide = inches(2);
constexpr Color kLamp = Color::grey(0.95f), kHolder = Color::grey(0.002f);

// What unexposed negative film lets through.
constexpr Color kFilmBase{0.56f, 0.33f, 0.21f};

// Film grows denser by this much for each tenfold of light, from the least light that it records.
// Deep shadows leave it nearly bare, as they do real film: the colour balance finds the base in them.
constexpr float kFilmGamma = 0.7f, kFilmToe = 0.05f;

// Upright frames hold a wide picture on its side.
void addFrame(Scene& scene, const Picture& picture, double centreX, double centreY, bool upright)
{
    // The size is that of the picture before it is turned: a wide one keeps its long side as
    // width, and the 90 degrees stand it up.
    const bool wide = picture.width() > picture.height();
    scene.things.push_back({picture, centreX, centreY, wide ? kFrameLong : kFrameShort, wide ? kFrameShort : kFrameLong,
                            wide && upright ? 90.0 : 0.0});
}

// ---- Pages ----

constexpr double kTextDpi = 300;
constexpr int32_t kLetterWidth = 22, kLineHeight = 56;  // pixels
constexpr float kBowlRadius = 8, kStroke = 1.7f;
constexpr Color kPaper = Color::grey(0.9f), kInk = Color::grey(0.015f);

// Letters are a bowl, a stem, or both. x and y count from the middle of the bowl.
float letterInk(float x, float y, float shape)
{
    // Up to 0.25 a letter is a bowl alone, from 0.8 a stem alone, and in between it has both, with
    // the stem on the left below 0.55 and otherwise on the right.
    const bool hasBowl = shape<0.8f, hasStem = shape> 0.25f;
    const float stemX = !hasBowl ? 0 : shape < 0.55f ? -kBowlRadius : kBowlRadius;
    // Picks the stem's length apart from the choice above. Shape 0.31 gives cell 12 and reach 0: a
    // bowl with a tall stem on its left, like a b.
    const int32_t reach = cellOf(shape * 40) % 4;
    const float top = reach == 0 ? -22 : -kBowlRadius - 1, bottom = reach == 1 ? 20 : kBowlRadius + 1;
    float fromStroke = kLineHeight;
    if (hasBowl)
        fromStroke = std::abs(distance(x, y) - kBowlRadius);
    // Clamping y finds the nearest point of the stem, which also rounds its ends.
    if (hasStem)
        fromStroke = std::min(fromStroke, distance(x - stemX, y - std::clamp(y, top, bottom)));
    return ramp(kStroke + 0.7f, kStroke - 0.7f, fromStroke);
}

Picture paragraph(int32_t letters, int32_t lines, int seed)
{
    return {letters * kLetterWidth, lines * kLineHeight, kTextDpi, [=](int32_t x, int32_t y) {
                // Each seed moves the text by 100 lines of the pattern, more than a paragraph here
                // has, so seeds do not share lines.
                const int32_t letter = x / kLetterWidth, line = y / kLineHeight + seed * 100;
                // A space needs a predecessor that drew no space, so two never stand together, and
                // no line starts with one.
                const bool space = chance(line, letter) < 0.2f && chance(line, letter - 1) >= 0.2f && letter > 0;
                const bool pastEnd = y / kLineHeight == lines - 1 && letter > letters / 2;
                if (space || pastEnd)
                    return toPixel(kPaper);
                const int32_t across = x % kLetterWidth - kLetterWidth / 2, down = y % kLineHeight - kLineHeight / 2;
                const float ink = letterInk(float(across), float(down), chance(letter, line));
                return toPixel(mix(kPaper, kInk, ink));
            }};
}

}  // namespace

Picture negativeOf(const Picture& positive)
{
    return {positive.width(), positive.height(), positive.xDpi(), [positive](int32_t x, int32_t y) {
                // Density rises with the logarithm of light. No light passes 1, the bare base;
                // light 0.95 passes 20 to the power -0.7, about 0.12.
                const auto passed = [](float light) { return power(1 + light / kFilmToe, -kFilmGamma); };
                const Color light = toColor(positive.pixels()[size_t(y) * positive.width() + x]);
                return toPixel(kFilmBase * Color{passed(light.red), passed(light.green), passed(light.blue)});
            }};
}

Scene sampleBed()
{
    Scene bed{kBedWidth, kBedHeight, kLidColor, {}};
    bed.lay(lakePhoto(), inches(4.2), inches(2.8), 4);
    bed.lay(balloonPhoto(), inches(2.3), inches(8.5), -5);
    bed.lay(sunflowerPhoto(), inches(6.5), inches(8.2), 7);
    return bed;
}

Scene sampleSlides()
{
    const std::array slides{lakePhoto(), balloonPhoto(), sunflowerPhoto(), lakePhoto()};
    Scene holder{kHolderWidth, kHolderHeight, kLamp, {}};
    for (size_t slide = 0; slide < slides.size(); ++slide) {
        const double x = kHolderWidth * (slide % 2 == 0 ? 0.26 : 0.74), y = kHolderHeight * (slide < 2 ? 0.26 : 0.74);
        holder.fill(kHolder, x - kMountSide / 2, y - kMountSide / 2, x + kMountSide / 2, y + kMountSide / 2);
        addFrame(holder, slides[slide], x, y, false);
    }
    return holder;
}

Scene sampleNegatives()
{
    // Kept between calls, so that the photos are not converted again for each scene.
    static const std::array frames{negativeOf(lakePhoto()), negativeOf(balloonPhoto()), negativeOf(sunflowerPhoto())};
    Scene holder{kHolderWidth, kHolderHeight, kHolder, {}};
    for (size_t strip = 0; strip < 2; ++strip) {
        // The three frames and their gaps are centred in the holder's height.
        const double x = kHolderWidth * (strip == 0 ? 0.3 : 0.7),
                     top = (kHolderHeight - frames.size() * kFramePitch) / 2;
        holder.fill(kFilmBase, x - kFrameShort / 2, top, x + kFrameShort / 2, kHolderHeight - top);
        // Adding strip starts the second strip one picture later, so the two differ.
        for (size_t frame = 0; frame < frames.size(); ++frame)
            addFrame(holder, frames[(frame + strip) % frames.size()], x, top + (frame + 0.5) * kFramePitch, true);
    }
    return holder;
}

Scene samplePage(int number)
{
    Scene page{kBedWidth, kLetterHeight, kPaper, {}};
    for (int square = 0; square < number; ++square)
        page.fill(kInk, inches(1 + 0.45 * square), inches(0.8), inches(1.3 + 0.45 * square), inches(1.1));
    page.lay(paragraph(88, 12, number), inches(4.25), inches(2.6));
    // Given its size directly: 4.5 x 3 inches is the 6 x 4 photo reduced to three quarters.
    page.things.push_back({lakePhoto(), inches(4.25), inches(5.6), inches(4.5), inches(3)});
    page.lay(paragraph(88, 14, -number), inches(4.25), inches(8.8));
    return page;
}

}  // namespace dravix::simulated
