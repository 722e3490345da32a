/*
 * Rates solid regions between photograph and drawing by how well a small palette describes their
 * colours. Pixels are turned into brightness and two chroma axes, clustered by chroma and then by
 * intensity, and the mean squared distance from the clusters becomes the score: a close fit speaks
 * for a drawing, a poor fit or too many clusters for a photograph. Palette::cluster() must return
 * TESSARY_OK before error() is called, because error() looks up an intensity clustering for each
 * chroma cluster.
 */
#include "zoning/scoring/photo_score.h"

#include "zoning/scoring/chroma_clusters.h"
#include "zoning/scoring/intensity_clusters.h"
#include "zoning/scoring/scores.h"

namespace dravix::zoning {

namespace {

constexpr int32_t kNearBlackLevel = 8;
constexpr double kDarkShadeLevel = 16;
constexpr size_t kMostShadesInADrawing = 14;
// A box of 200 by 100 pixels caps each chroma at 5000 counts.
constexpr int64_t kBoxPixelsPerChromaCount = 4;

// In squared levels: the clustering error at which photo and drawing are equally likely, and how far from there either
// is certain.
constexpr double kUndecidedError = 748.45;
constexpr double kErrorToCertainty = 200;

// Leans slightly towards photo, for regions whose clustering gives no verdict.
constexpr Scores kUnclusterable{
    .junk = kBaseScore, .text = kBaseScore, .photo = 0.36, .drawing = 0.34, .table = kBaseScore};

constexpr OpponentColour toOpponent(int32_t first, int32_t second, int32_t third)
{
    // Both axes stay within 1 to 255 and are 128 for a grey. Channels 200, 100 and 60 become
    // intensity 120, a 188 and b 113.
    return {static_cast<uint8_t>((first + second + third) / 3),
            static_cast<uint8_t>((2 * first - second - third) / 4 + kNeutralChroma),
            static_cast<uint8_t>((2 * second - first - third) / 4 + kNeutralChroma)};
}

// Whole numbers truncate on the way back to the channels.
template <typename Number>
constexpr Number brightestChannel(Number intensity, Number a, Number b)
{
    // An axis holds three quarters of its channel's distance from the mean, so 4 / 3 undoes it:
    // 120, 188 and 113 give back 200, 100 and 60. The third distance follows because the three add
    // up to 0.
    const Number first = (a - kNeutralChroma) * 4 / 3;
    const Number second = (b - kNeutralChroma) * 4 / 3;
    return std::max({intensity + first, intensity + second, intensity - first - second});
}

// The chroma of near-black pixels is noise, so they are kept out of the clusters.
struct RegionColours {
    std::vector<OpponentColour> visible;
    int32_t nearBlackPixels = 0;
    double nearBlackError = 0;  // their squared distances from black

    void add(OpponentColour colour)
    {
        if (brightestChannel<int32_t>(colour.intensity, colour.a, colour.b) > kNearBlackLevel) {
            visible.push_back(colour);
            return;
        }
        ++nearBlackPixels;
        nearBlackError += Chroma{kNeutralChroma, kNeutralChroma}.squaredDistance(colour.a, colour.b) +
                          colour.intensity * colour.intensity;
    }
};

RegionColours TessaryOpponentColourWindow(const TessaryAnalysis& analysis, const TessaryRegion& region)
{
    RegionColours colours;
    colours.visible.reserve(region.m_size_in_pixels);
    for (const Run& run : region.m_runs) {
        const auto samples = [&](size_t channel) {
            // On a grey page all three channels read the same plane, so each pixel gets neutral
            // chroma.
            return (analysis.m_is_colour ? analysis.m_planes[channel] : analysis.m_gray).pixels(run);
        };
        const std::array channels{samples(0), samples(1), samples(2)};
        for (int32_t i = 0; i < run.length(); ++i)
            colours.add(toOpponent(channels[0][i], channels[1][i], channels[2][i]));
    }
    return colours;
}

// A region's colours, clustered by chroma and then, within each chroma cluster, by intensity.
class Palette {
public:
    Palette(const RegionColours& colours, int32_t chromaCap) : m_colours(colours), m_chroma(colours.visible, chromaCap)
    {
    }

    TessaryStatus cluster()
    {
        if (const TessaryStatus status = m_chroma.cluster(); status != TESSARY_OK)
            return status;
        size_t shades = 0;
        for (Histogram& intensities : intensityHistograms()) {
            IntensityClusters& clusters = m_intensities.emplace_back(std::move(intensities));
            if (const TessaryStatus status = clusters.cluster(); status != TESSARY_OK)
                return status;
            shades += clusters.shades().size();
            // The limit applies to the shades of all chroma clusters together. Returning here can
            // leave m_intensities shorter than the list of chroma clusters.
            if (shades > kMostShadesInADrawing)
                return TESSARY_ERR_TOO_MANY_CLUSTERS;
        }
        return TESSARY_OK;
    }

    // A wrong hue weighs more than a wrong brightness.
    double error() const { return 2 * m_chroma.meanSquaredError() + meanSquaredError(); }

private:
    std::vector<Histogram> intensityHistograms() const
    {
        std::vector<Histogram> histograms(m_chroma.count());
        // IntensityClusters needs the full range of bins, including those that no pixel falls
        // into.
        for (Histogram& histogram : histograms)
            histogram.resize(kGreyLevels);
        for (const OpponentColour colour : m_colours.visible) {
            if (const int32_t cluster = m_chroma.clusterOf(colour))
                ++histograms[cluster - 1][colour.intensity];
        }
        return histograms;
    }

    int32_t countDarkShades() const
    {
        int32_t dark = 0;
        for (int32_t cluster = 1; cluster <= m_chroma.count(); ++cluster) {
            const auto [a, b] = m_chroma.centre(cluster);
            // At neutral chroma the brightest channel equals the shade's centre, so a centre of 12
            // is dark and one of 20 is not.
            for (const IntensityClusters::Shade& shade : m_intensities[cluster - 1].shades())
                dark += brightestChannel(shade.centre, a, b) < kDarkShadeLevel;
        }
        return dark;
    }

    // Over the pixels that have a shade. The near-black ones have when exactly one shade is dark.
    double meanSquaredError() const
    {
        // With no dark shade, or several, the near-black pixels have no single shade to belong to
        // and stay out of both the sum and the pixel count.
        const bool hasBlack = countDarkShades() == 1;
        double error = hasBlack ? m_colours.nearBlackError : 0;
        int32_t pixels = hasBlack ? m_colours.nearBlackPixels : 0;
        for (const OpponentColour colour : m_colours.visible) {
            const int32_t cluster = m_chroma.clusterOf(colour);
            if (const auto* shade = cluster > 0 ? m_intensities[cluster - 1].shadeOf(colour.intensity) : nullptr) {
                const double offset = shade->centre - colour.intensity;
                // The chroma distance counts here and twice more in error(), where its mean is
                // weighted by the capped counts instead of by pixels.
                error += offset * offset + m_chroma.centre(cluster).squaredDistance(colour.a, colour.b);
                ++pixels;
            }
        }
        return pixels > 0 ? error / pixels : 0;
    }

    // A reference, so the colours must outlive the palette.
    const RegionColours& m_colours;
    ChromaClusters m_chroma;
    std::vector<IntensityClusters> m_intensities;  // of chroma cluster 1, 2, ...
};

// From 0 for a drawing to 1 for a photograph; nothing when the colours defy clustering.
std::optional<double> TessaryColourClusterScore(const TessaryAnalysis& analysis, const TessaryRegion& region)
{
    const RegionColours colours = TessaryOpponentColourWindow(analysis, region);
    Palette palette(colours, static_cast<int32_t>(region.box().area() / kBoxPixelsPerChromaCount));
    const TessaryStatus status = palette.cluster();
    // Running out of clusters is a verdict in itself: the region has too many colours for a
    // drawing. Other failures give none.
    if (status == TESSARY_ERR_TOO_MANY_CLUSTERS)
        return 1.0;
    if (status != TESSARY_OK)
        return std::nullopt;
    // An error of 548.45 or less gives 0, 648.45 gives 0.25, 748.45 gives 0.5, and 948.45 or more
    // gives 1. A region without clusters has an error of 0 and so rates as a drawing.
    return std::clamp((palette.error() - kUndecidedError + kErrorToCertainty) * (0.5 / kErrorToCertainty), 0.0, 1.0);
}

}  // namespace

void TessaryScorePhotoDrawing(TessaryAnalysis& analysis)
{
    for (TessaryRegion& region : analysis.m_regions) {
        // Regions skipped here keep the m_stats they had.
        if (!region.m_solid || region.box().empty())
            continue;
        const std::optional<double> photo = TessaryColourClusterScore(analysis, region);
        region.m_stats = photo ? kBaseScores : kUnclusterable;
        if (photo) {
            // The two shares add up to 1: a result of 0.25 raises photo by 0.25 and drawing by
            // 0.75.
            region.m_stats.photo += *photo;
            region.m_stats.drawing += 1 - *photo;
        }
    }
}

}  // namespace dravix::zoning
