// Some lids and feeder backings carry a pattern that the finders would take for an object. A picture of the bare lid
// lies beside the module, and every working pixel that looks like that picture near its place is painted plain.
#pragma once

#include <array>
#include <optional>

#include "analysis/page/scanner_traits.h"
#include "analysis/page/working_image.h"

namespace dravix {

class TlidRemoval {
public:
    // Whether the device, as it is set up, shows a patterned lid.
    static bool isNeeded(const ScannerTraits& scanner);

    // Nothing when the model has no template for this resolution, or the file is not a whole 24-bit BMP.
    static std::optional<TlidRemoval> loadTemplate(const ScannerTraits& scanner, const WorkingFormat& working,
                                                   uint8_t lidLevel);

    // To be given each working line of the pass in turn. What the template does not cover stays as it is.
    void apply(std::span<uint8_t> line);

private:
    // A plane for each channel, so that whole runs of pixels are compared at once.
    using Planes = std::array<std::vector<uint8_t>, kRgbChannels>;

    TlidRemoval() = default;

    void copyTemplate(std::span<const uint8_t> pixels, size_t stride);
    void markMatches(int begin, int end, int dx, int dy);
    void markShiftedMatches();

    int m_width = 0;  // of what the template and the working image have in common
    int m_height = 0;
    int m_channels = 0;
    uint8_t m_lidLevel = 0;
    uint8_t m_tolerance = 0;
    Planes m_template;  // luminance alone for a grey image

    int m_row = 0;
    Planes m_line;
    std::vector<uint8_t> m_matched;
};

}  // namespace dravix
