#include "stages/tone/film/inter_image.h"

#include <cstdlib>

namespace dravix {

TinterImage::TinterImage(const cCollaborator& bus)
{
    if (const double* cross = bus.getParamPointer<const double>(kParamInterImageCoefs)) {
        for (Crosstalk& channel : m_cross) {
            for (Slopes& slopes : channel) {
                slopes = {toCoefficient(cross[0]), toCoefficient(cross[1])};
                cross += 2;
            }
        }
    }
    if (const double* mix = bus.getParamPointer<const double>(kParamInterImageCoefs2))
        std::transform(mix, mix + m_mix.size(), m_mix.begin(), toCoefficient);
}

// The size of the difference is weighed and rounded down before it gets its sign back. Noise makes that sign
// unpredictable, so it is applied by arithmetic and not by a branch.
inline int64_t TinterImage::Slopes::correction(int difference) const
{
    const int32_t sign = difference >> 31;
    const int32_t slope = denser ^ ((denser ^ thinner) & sign);
    const int64_t size = int64_t{std::abs(difference)} * slope >> kCoefficientBits;
    return (size ^ sign) - sign;
}

inline uint16_t TinterImage::corrected(const Crosstalk& crosstalk, int own, int first, int second) const
{
    return m_density.reflectance(own + crosstalk[0].correction(own - first) + crosstalk[1].correction(own - second) +
                                 crosstalk[2].correction(2 * own - first - second));
}

void TinterImage::correctPixels(std::span<uint16_t> samples) const
{
    for (size_t i = 0; i + 3 <= samples.size(); i += 3) {
        const int red = m_density.density(samples[i]);
        const int green = m_density.density(samples[i + 1]);
        const int blue = m_density.density(samples[i + 2]);
        samples[i] = corrected(m_cross[0], red, green, blue);
        samples[i + 1] = corrected(m_cross[1], green, red, blue);
        samples[i + 2] = corrected(m_cross[2], blue, red, green);
    }
    multiplyPixels(samples, m_mix);
}

Status TpaperInterImage::preInit()
{
    if (!m_corrector)
        m_corrector.emplace(*this);
    return kNoError;
}

Status TpaperInterImage::onLinesAfter(int& lines, TstripBuf& strip)
{
    if (m_inFormat.hasWorkingColor())
        m_corrector->correctPixels(strip.samples(0, lines));
    return kNoError;
}

bool TpaperInterImage::probePixel(TpixelSample& sample)
{
    const bool found = TransformSW::probePixel(sample);
    if (found && m_corrector && m_inFormat.hasWorkingColor())
        m_corrector->correctPixels(sample.toned);
    return found;
}

}  // namespace dravix
