// The part of the selection map that each photo has a copy of.
//
// Three frames are in use. Bed units are 1/300 inch as the scanner sees the bed. Preview pixels address the preview in
// that same orientation. The view is the preview as the caller sees it: mirrored first, then turned clockwise.
#pragma once

#include <array>
#include <cstdint>

#include "stages/geometry/axis.h"

namespace dravix {

// What the selection map knows about the width, or about the height, in scanner orientation.
struct TselMapSide {
    double m_previewScale = 1.0;    // bed units per preview pixel
    int32_t m_previewOffset = 0;    // the bed's origin in preview pixels
    double m_selectionExtent = 0;   // bed units
    double m_outputExtent = 0;      // bed units; the selection's extent times the scale, unless locked
    bool m_locked = false;          // the output extent is held, and the scale gives way
    double m_straighten = 1.0;      // the share of the extent that is left after straightening
    int32_t m_referenceExtent = 0;  // an extent of the cached image...
    int32_t m_extentReduction = 0;  // ...and how much of it straightening takes
    int32_t m_cropBorder = 0;       // what straightening takes from the automatic crop, bed units
};

struct TselMapState {
    enum class ZoomState { kNone, kOnce, kAgain, kUnzoomed };

    Trect previewToBed(Trect rect) const;
    Trect bedToPreview(Trect rect) const;
    Trect rectToScanner(const Trect& inView) const;
    Trect rectToView(Trect rect) const;
    Tpoint pointToScanner(Tpoint inView) const;

    // The side of the bed that the caller sees along `viewAxis`.
    Axis sideSeenAs(Axis viewAxis) const { return isSideways() ? across(viewAxis) : viewAxis; }
    bool isSideways() const { return m_rotation == 90 || m_rotation == 270; }
    bool isZoomedIn() const { return m_zoomState == ZoomState::kOnce || m_zoomState == ZoomState::kAgain; }

    // Both keep the old scale where either extent is empty.
    void setPreviewScale(Axis axis, int32_t bedExtent, int32_t previewExtent);
    void setPreviewScales(const Trect& onBed, const Trect& inPreview);
    // Moves the bed's origin so that the two top-left corners meet.
    void alignPreview(const Trect& onBed, const Trect& inPreview);

    std::array<TselMapSide, 2> m_sides;

    // In preview pixels.
    Trect m_previewRect;
    Trect m_selectionPreview;
    Trect m_limitedPreviewRect;  // of a zoom that the optical resolution held back

    // In bed units.
    Trect m_scanArea;
    Trect m_resetScanRect;  // the area of the preview before any zoom
    Trect m_baseScanRect;   // the scan area that an un-zoom returns to
    Trect m_zoomSelection;
    Trect m_limitedZoomArea;
    Trect m_autoCropRect;
    Trect m_adoptedCropRect;  // the automatic crop that the preview scales were fitted to
    Tpoint m_savedScanOffset;
    Tpoint m_cachedBorder;

    int32_t m_rotation = 0;  // degrees
    bool m_mirror = false;
    double m_photoSkew = 0;  // degrees
    double m_scale = 1.0;
    double m_imageBytes = 0;
    ZoomState m_zoomState = ZoomState::kNone;
    int32_t m_aspectLock = 0;
    bool m_sizeLock = false;
    bool m_selectionGiven = false;
    bool m_pixelOverflow = false;
    bool m_autoCropAdopted = false;
};

struct TselMapPhoto {
    TselMapState m_state;
    bool m_autoSettings = true;   // the automatic exposure, colour and threshold still apply to it
    bool m_fromAnalysis = false;  // found by the page analysis, not added by the caller
};

}  // namespace dravix
