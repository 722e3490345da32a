// Reads a fuzzer's bytes as a picture: a size, a resolution, a ground, grain, and a few turned shapes that are filled
// like photos, text, tables or specks. Raw pixels would hardly ever get past the first threshold of an analysis.
#pragma once

#include <span>

#include "zoning/analysis.h"

namespace dravix::fuzz {

struct Scene {
    zoning::TessaryAnalysis analysis;  // with the picture loaded
    uint8_t ground = 0;                // its grey
    uint8_t choice = 0;                // a byte for the target's own use
};

// Any bytes will do.
Scene drawScene(std::span<const uint8_t> bytes);

// Every final region lies on the page, and its box, size, runs and scores agree.
void requireSoundRegions(const zoning::TessaryAnalysis& analysis);

}  // namespace dravix::fuzz
