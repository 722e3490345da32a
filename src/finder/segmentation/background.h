// Separates the objects on the bed from the bed itself, and says how far that result can be trusted.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

enum class SegmentationMode {
    kUntrusted,    // too little was found, or too much litter beside it
    kRestriction,  // whatever there is to find lies inside the objects
    kResult,       // the objects are the photos
};

struct Segmentation {
    SegmentationMode mode = SegmentationMode::kUntrusted;
    std::vector<TessaryFullRegion> objects;  // a square inch or more each, disjoint, squared up along their own skews
    Mask mask;                               // foreground on the objects
};

// Leaves the objects' shapes in m_regions as well. When they can be trusted at all, m_saved_mask becomes the rest of
// the bed.
Segmentation TessarySegmentFromBackground(TessaryAnalysis& analysis);

// Clears the foreground runs of at most that length, along the rows and then down the columns.
void TessaryRemoveShortRuns(Mask& mask, int32_t limit);

// In square inches.
struct SegmentedAreas {
    double bed = 0;
    double kept = 0;
    double largest = 0;
    double removed = 0;
    size_t objects = 0;
};

SegmentationMode modeFor(const SegmentedAreas& areas);

}  // namespace dravix::zoning
