// The three sample photos. In each, y runs from 0 at the top to 1 at the bottom and x is on the same scale. The numbers
// are the composition, chosen by eye.
#include <array>
#include <numbers>

#include "simulated/samples/brush.h"
#include "simulated/samples/samples.h"

namespace dravix::simulated {
namespace {

constexpr double kPhotoDpi = 200;
// Measured in picture heights. The lake is 800 pixels high, so its edges blend over 2 x 0.0012 x
// 800, or about two pixels.
constexpr float kEdge = 0.0012f;  // half the width of a sharp edge
// The whole spread of the grain: brightness is multiplied by 0.975 to 1.025.
constexpr float kGrain = 0.05f;
constexpr float kPi = std::numbers::pi_v<float>;

// 1 where `depth` is positive.
constexpr float inside(float depth) { return ramp(-kEdge, kEdge, depth); }

// Above the shore a point shows land(), which falls back on sky() where nothing covers it. Below
// the shore the same land() is looked up again at a mirrored and disturbed position, so a change
// to the scenery changes its reflection too.
class Lake {
public:
    Color operator()(float x, float y) const
    {
        if (y < kShore)
            return land(x, y);
        // Dividing by the depth packs the ripples tightly near the far shore and widens them
        // towards the viewer. The added 0.12 and 0.06 keep the divisions finite at the shore
        // itself, where depth is 0.
        const float depth = y - kShore;
        const float ripple = fractal(x * 1.6f / (depth + 0.12f), 9 / (depth + 0.06f), 2);
        // Without ripple, the bottom edge has depth 0.36 and looks up 0.64 - 0.36 x 1.25 = 0.19,
        // high in the sky. The factor above 1 squeezes the reflection to fit the shorter water.
        const Color mirrored = land(x + ripple * depth * 0.16f, kShore - depth * (1.25f + ripple * 0.45f));
        return mix(mirrored * (0.72f + ripple * 0.3f), m_water, 0.12f + depth * 1.5f);
    }

private:
    static constexpr float kShore = 0.64f, kSunX = 0.98f, kSunY = 0.385f;

    Color sky(float x, float y) const
    {
        const float fromSun = distance(x - kSunX, y - kSunY);
        // 1 at the sun and down to a half at a distance of about 0.135.
        const float glow = 1 / (1 + fromSun * fromSun * 55);
        Color color = gradient(m_sky, y / 0.5f) + m_sunlight * (glow * 0.6f);
        // Scaling y far more than x draws the clouds out into flat bands; adding y * 3 to x slants
        // them.
        const float cloud = fractal(x * 2.2f + y * 3, y * 15, 5);
        const Color cloudColor = mix(m_litCloud + m_sunlight * (glow * 0.4f), m_darkCloud, ramp(0.06f, 0.3f, cloud));
        color = mix(color, cloudColor, ramp(0.0f, 0.2f, cloud) * (0.25f + y * 1.3f));
        // The ramp runs backwards: full sun within 0.026 of its middle, none beyond 0.036.
        return mix(color, m_sun, ramp(0.036f, 0.026f, fromSun));
    }

    // Works from the nearest thing to the farthest, so that what is already hidden need not be
    // computed. A layer has to be passed to cover() before those behind it.
    Color land(float x, float y) const
    {
        Color color;
        float clear = 1;  // the share of this pixel that nothing nearer hides
        // Two layers with shares 0.25 and 0.5 add 0.25 and 0.5 x 0.75 = 0.375 of their colours,
        // and leave 0.375 clear for the rest.
        const auto cover = [&](Color with, float share) {
            color = color + with * (share * clear);
            clear *= 1 - share;
        };
        // The tallest tree is below 0.1, so the tree line stays under y = 0.54 and the test at 0.5
        // only saves work.
        cover(m_forest, y > 0.5f ? inside(y - treeLine(x)) : 0);
        // Range 0 is the nearest. Even the farthest ridge cannot rise above about y = 0.21, so
        // skipping the loop at the top loses nothing; raise a ridge and this limit may need to
        // move.
        for (int range = 0; range < 4 && clear > 0 && y > 0.15f; ++range) {
            const float farness = static_cast<float>(range);
            // Ridges climb with the distance from the sun, up to 0.6 away, which leaves a gap
            // beneath it.
            const float valley = std::min(std::abs(x - kSunX), 0.6f) * (0.1f + 0.045f * farness);
            const float below = y - (0.6f - 0.052f * farness - valley +
                                     fractal(x * (3 + farness * 0.6f), farness * 7.7f, 6) * (0.13f + 0.02f * farness));
            if (below > -kEdge) {
                const Color rock = m_ranges[range] * (1 + fractal(x * 34 + y * 22, y * 26, 3) * 0.7f);
                cover(mix(rock, m_mist, std::min(below * 2.2f, 0.4f) * (0.25f + 0.25f * farness)), inside(below));
            }
        }
        return clear > 0 ? color + sky(x, y) * clear : color;
    }

    // Three rows of triangular trees with different spacing overlap, and the highest one at x
    // wins. Trees are kept low around x = 0.92, where the sun and its reflection are.
    static float treeLine(float x)
    {
        const float tallest = 0.012f + 0.085f * ramp(0.25f, 0.9f, std::abs(x - 0.92f));
        float height = 0.004f;
        for (const float treesPerUnit : {31.0f, 47.0f, 73.0f}) {
            const int32_t tree = cellOf(x * treesPerUnit);
            const float fromTrunk = std::abs(x * treesPerUnit - static_cast<float>(tree) - 0.5f);
            height = std::max(height, tallest * (0.45f + 0.55f * chance(tree, 3)) * (1 - 1.5f * fromTrunk));
        }
        return kShore - height;
    }

    std::array<Color, 5> m_sky{srgb(0x1D3461), srgb(0x3D4E86), srgb(0x8A5F92), srgb(0xD9776A), srgb(0xE8964A)};
    std::array<Color, 4> m_ranges{srgb(0x1E2340), srgb(0x37325A), srgb(0x5A4572), srgb(0x86587E)};
    Color m_sun = srgb(0xFFF4D0), m_sunlight = srgb(0xFFB55A), m_litCloud = srgb(0xE08572);
    Color m_darkCloud = srgb(0x583E66), m_mist = srgb(0xC47C7C), m_forest = srgb(0x0B1220), m_water = srgb(0x101E3A);
};

// Painted from back to front, each step taking the colour so far and returning it with one more
// thing on top.
class Balloons {
public:
    Color operator()(float x, float y) const
    {
        Color color = hills(x, y, sky(x, y));
        // The smallest balloon comes first because the later, larger ones must cover it. Dividing
        // by the radius gives balloon() coordinates in radii.
        color = balloon((x - 0.12f) / 0.03f, (y - 0.6f) / 0.03f, 0.03f, 4, color);
        color = balloon((x - 0.57f) / 0.06f, (y - 0.53f) / 0.06f, 0.06f, 2, color);
        return balloon((x - 0.3f) / 0.175f, (y - 0.27f) / 0.175f, 0.175f, 0, color);
    }

private:
    Color sky(float x, float y) const
    {
        // Grows from about 0.87 at the top to 5 at the bottom, so the clouds shrink and flatten
        // towards the horizon.
        const float nearness = 1 / (1.15f - y * 0.95f);
        const float cloud = fractal((x - 0.35f) * 3.2f * nearness + 4, nearness * 5, 5);
        const float awayFromSides = ramp(0.36f, 0.2f, std::abs(x - 0.35f));
        return mix(gradient(m_sky, y / 0.8f), m_cloud,
                   ramp(0.0f, 0.26f, cloud) * ramp(0.2f, 0.55f, y) * (0.25f + 0.5f * awayFromSides));
    }

    Color hills(float x, float y, Color color) const
    {
        // Hills go from far to near. The highest possible crest lies near y = 0.7, so the sky
        // above 0.65 can skip them all.
        for (int hill = 0; hill < 5 && y > 0.65f; ++hill) {
            const float nearness = static_cast<float>(hill);
            const float below = y - (0.75f + 0.042f * nearness +
                                     fractal(x * (4.5f - nearness * 0.7f), nearness * 3.3f, 5 - hill / 2) * 0.11f);
            // A nearer hill may still reach this point: crests are only 0.042 apart while their
            // noise moves them by up to about 0.05. The loop therefore must not stop here.
            if (below < -kEdge)
                continue;
            // Only the two nearest hills have furrows, slanting opposite ways; the division widens
            // them down the slope.
            const float furrows = hill < 3 ? 0 : sine((x + below * (hill == 3 ? 2.5f : -1.8f)) * 190 / (1 + below * 3));
            const float shade = 1.15f - std::min(below * 7, 0.55f) + fractal(x * 90, y * 170, 2) * 0.13f * nearness;
            color = mix(color, m_hills[hill] * (shade + 0.16f * furrows), inside(below));
        }
        return color;
    }

    // x and y are in radii from the middle of the envelope's crown.
    Color balloon(float x, float y, float radius, int firstColor, Color behind) const
    {
        constexpr float kMouth = 1.4f, kBasketTop = 1.58f, kBasketBottom = 1.76f;
        // Besides saving work, this keeps y at -1 or more, which the square root for the crown's
        // half width needs.
        if (std::abs(x) > 1.1f || y < -1 || y > kBasketBottom + 0.1f)
            return behind;
        // Below the mouth there are only two ropes and the basket. The ropes close in from 0.17 to
        // 0.089 either side of the middle, just inside the basket's half width of 0.1.
        if (y > kMouth) {
            const float rope = std::abs(std::abs(x) - (0.17f - (y - kMouth) * 0.45f));
            const float basket = std::min({y - kBasketTop, kBasketBottom - y, 0.1f - std::abs(x)});
            behind = mix(behind, m_basket * 0.3f, y < kBasketTop ? inside((0.004f - rope) * radius) : 0);
            return mix(behind, m_basket * (0.9f - x * 5), inside(basket * radius));
        }
        // A circle above, a straight cone below. They meet at y = 0.55, where the circle's half
        // width is also 0.835.
        const float halfWidth = y < 0.55f ? std::sqrt(1 - y * y) : 0.835f - (y - 0.55f) * 0.765f;
        const float across = std::clamp(x / std::max(halfWidth, 0.01f), -1.0f, 1.0f);
        // The arc sine turns the flat position into an angle around the envelope, so that the 11
        // panels look narrower towards the sides. The middle, across = 0, gives 5.5, halfway over
        // the sixth panel.
        const float gores = (arcSine(across) / kPi + 0.5f) * 11;
        const int32_t gore = cellOf(gores);
        const float bulge = std::sqrt(std::max(0.0f, sine((gores - static_cast<float>(gore)) * kPi)));
        const float facing = std::sqrt(1 - across * across) * std::sqrt(std::max(0.05f, 1 - y * y * 0.45f));
        const float light = std::max(0.0f, 0.62f * facing - 0.5f * x - 0.3f * std::min(y, 0.6f));
        const Color cloth = m_cloths[(gore + firstColor) % m_cloths.size()] * ((0.13f + light) * (0.7f + 0.3f * bulge));
        // On the cone, 0.8 turns the sideways distance into roughly the distance square to its
        // sloping edge, 1 / sqrt(1 + 0.765 x 0.765). Multiplying by radius below returns to
        // picture units, so edges are equally sharp on all three balloons.
        const float depth = y < 0.55f ? 1 - distance(x, y) : (halfWidth - std::abs(x)) * 0.8f;
        return mix(behind, mix(m_basket * 0.25f, cloth, ramp(1.3f, 1.28f, y)), inside(depth * radius));
    }

    std::array<Color, 4> m_sky{srgb(0x17498F), srgb(0x2A6DB5), srgb(0x5694C8), srgb(0x9DB4BE)};
    std::array<Color, 5> m_hills{srgb(0x66859F), srgb(0x4C7478), srgb(0x47703F), srgb(0xA39232), srgb(0x4D7A22)};
    std::array<Color, 6> m_cloths{srgb(0xE0282A), srgb(0xF47B16), srgb(0xFAC81E),
                                  srgb(0x1BA39A), srgb(0xFAC81E), srgb(0xF47B16)};
    Color m_cloud = srgb(0xE6DCD4), m_basket = srgb(0x86552A);
};

// Layers go on from back to front: garden, stalk and leaves, three rings of petals, then the seed
// disc over the petals' inner ends.
class Sunflower {
public:
    Color operator()(float x, float y) const
    {
        const float across = x - 0.375f, down = y - 0.42f;
        const float radius = distance(across, down);
        Color color = stalk(x, y, garden(x, y));
        // Petals start at 0.075 and are at most 0.25 long, so nothing of the flower lies beyond
        // 0.325.
        if (radius < 0.35f) {
            // The added turn keeps this between 0.5 and 1.5, so petal numbers stay positive for
            // the remainder in petals().
            const float turns = angleOf(across, down) / (2 * kPi) + 1;
            const float light = 1 - (across + down) * 0.7f;
            for (int ring = 0; ring < 3; ++ring)
                color = petals(radius, turns, ring, light, color);
            color = mix(color, seeds(radius, turns) * (light * light), ramp(kDisc + 0.004f, kDisc - 0.004f, radius));
        }
        return color;
    }

private:
    static constexpr float kDisc = 0.125f;

    // Out of focus, with discs of light.
    Color garden(float x, float y) const
    {
        Color color = gradient(m_garden, 0.62f - y * 0.4f + fractal(x * 3.5f, y * 3.5f, 2) * 1.3f);
        for (const float cells : {4.3f, 6.1f, 9.7f}) {
            const int32_t column = cellOf(x * cells + cells), row = cellOf(y * cells + cells);
            // A disc's middle lies between 0.32 and 0.68 of its cell and its radius is 0.31, so
            // the cell's border never cuts it.
            const float offX =
                x * cells + cells - static_cast<float>(column) - 0.32f - 0.36f * chance(column, row + 40);
            const float offY = y * cells + cells - static_cast<float>(row) - 0.32f - 0.36f * chance(column + 40, row);
            // Cells whose chance is below 0.4 get no disc, and the others differ in brightness.
            color = color + m_glint * (ramp(0.31f, 0.25f, distance(offX, offY)) *
                                       ramp(0.4f, 1.3f, chance(column, row)) * (1.1f - y) * 0.22f);
        }
        return color;
    }

    Color stalk(float x, float y, Color color) const
    {
        // The stalk's upper end is hidden by the seed disc, which reaches down to y = 0.545.
        if (y < 0.5f)
            return color;
        const float fromStalk = x - 0.375f - 0.14f * (y - 0.5f) * (y - 0.5f);
        for (const float side : {-1.0f, 1.0f}) {
            const float out = fromStalk * side, up = 0.92f + side * 0.035f - y;
            // along and off are measured on axes turned to the leaf's slope: along runs from 0 at
            // the stalk to 1 at the tip, off is the distance from the midrib. side mirrors the
            // leaf and sets its height.
            const float along = (out * 0.94f + up * 0.34f) / 0.3f;
            if (along <= 0 || along >= 1)
                continue;
            const float off = up * 0.94f - out * 0.34f - 0.03f * sine(along * kPi);
            const float veins = std::abs(sine((along * 6 - std::abs(off) * 32) * kPi));
            const float shade = 0.75f + off * 5 - 0.22f * veins + 0.5f * ramp(0.004f, 0, std::abs(off));
            // along lies strictly between 0 and 1 here, as the power needs. The exponent 0.75
            // moves the widest place from 0.5 to about 0.4, nearer the stalk.
            color = mix(color, m_leaf * shade, inside(0.062f * sine(power(along, 0.75f) * kPi) - std::abs(off)));
        }
        return mix(color, m_leaf * ((0.9f - fromStalk * 45) * ramp(0.55f, 0.9f, y)),
                   inside(0.014f - std::abs(fromStalk)));
    }

    Color petals(float radius, float turns, int ring, float light, Color behind) const
    {
        constexpr int kPetals = 17;
        const float nearness = static_cast<float>(ring);
        // The rings are shifted by 0.37 of a petal so that they do not line up. The last term
        // twists the first and last ring opposite ways and leaves the middle one straight.
        const float around = turns * kPetals + nearness * 0.37f + (radius - kDisc) * (nearness - 1) * 0.7f;
        const int32_t petal = cellOf(around);
        // The remainder gives a petal the same luck on both sides of the seam where turns jumps by
        // 1.
        const float luck = chance(petal % kPetals, ring);
        const float along = (radius - kDisc * 0.6f) / (0.25f - 0.017f * nearness - 0.035f * luck);
        if (along <= 0 || along >= 1)
            return behind;
        // The angle within the petal becomes a distance, so that the petal's width does not depend
        // on how far out it is measured.
        const float off = (around - static_cast<float>(petal) - 0.5f) * 2 * kPi * radius / kPetals;
        const float depth = 0.031f * sine(power(along, 1.15f) * kPi) - std::abs(off);
        const float folds = 1 + 0.08f * sine(off * 330 + luck * 6) + off * 5;
        const Color color = gradient(m_petal, along) * (folds * light * (0.52f + 0.13f * nearness + 0.12f * luck));
        // A petal darkens what lies behind it by up to 40 percent, within 0.014 of its edge and
        // less towards its tip.
        const float shadow = ramp(-0.014f, 0, depth) * ramp(0.9f, 0.5f, along);
        return mix(behind * (1 - 0.4f * shadow), color, inside(depth));
    }

    // Two families of spirals cross to make the seeds.
    Color seeds(float radius, float turns) const
    {
        const float outward = std::sqrt(radius / kDisc);
        // 34 and 21 must be whole numbers for the spirals to close at the seam; the odd one flips
        // the sign there, which abs removes.
        const float bump = std::abs(sine((turns * 34 + outward * 13) * kPi) * sine((turns * 21 - outward * 17) * kPi));
        // The spirals crowd together in the middle, so within 0.04 of it the pattern fades to an
        // even 0.4.
        return gradient(m_seeds, radius / kDisc) * (0.35f + 1.3f * std::lerp(0.4f, bump, ramp(0.0f, 0.04f, radius)));
    }

    std::array<Color, 4> m_garden{srgb(0x0A1C14), srgb(0x173B26), srgb(0x2B5E45), srgb(0x4C7F62)};
    std::array<Color, 5> m_petal{srgb(0x8A3A05), srgb(0xD9730A), srgb(0xF7AE12), srgb(0xFFCB22), srgb(0xFFD83E)};
    std::array<Color, 6> m_seeds{srgb(0x4A4A14), srgb(0x3A2E0E), srgb(0x24140A),
                                 srgb(0x47230C), srgb(0x7A4410), srgb(0x351707)};
    Color m_glint = srgb(0xC9DC8A), m_leaf = srgb(0x5A9632);
};

template <class Subject>
Picture photograph(double widthInches, double heightInches)
{
    // 6 x 4 inches give 1200 x 800 pixels; dividing by the height then makes x run to 1.5.
    const int32_t width = roundHalfUp(widthInches * kPhotoDpi), height = roundHalfUp(heightInches * kPhotoDpi);
    const float pixelSize = 1.0f / static_cast<float>(height);
    return {width, height, kPhotoDpi, [subject = Subject(), pixelSize](int32_t x, int32_t y) {
                const Color color = subject((float(x) + 0.5f) * pixelSize, (float(y) + 0.5f) * pixelSize);
                return toPixel(color * (1 + kGrain * (chance(x, y) - 0.5f)));
            }};
}

}  // namespace

Picture lakePhoto()
{
    // The static is initialised on the first call only, even when several threads arrive together.
    static const Picture photo = photograph<Lake>(6, 4);
    return photo;
}

Picture balloonPhoto()
{
    static const Picture photo = photograph<Balloons>(3.5, 5);
    return photo;
}

Picture sunflowerPhoto()
{
    static const Picture photo = photograph<Sunflower>(3, 4);
    return photo;
}

}  // namespace dravix::simulated
