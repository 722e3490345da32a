// The geometry model of a session: where the preview lies on the bed, what the caller has selected, how large the
// output will be, and which photos there are. It is no stage. Everything reaches it through the bus, and its result is
// the scan rectangle. Nothing here fails: values are clamped, and requests that make no sense are ignored.
//
// Listeners run inside its fires and may call back into it.
#pragma once

#include <array>
#include <optional>

#include "bus/collaborator.h"
#include "bus/photo_table.h"
#include "dravix/enums.h"
#include "pipeline/zoom_trial.h"
#include "stages/geometry/selection/selection_state.h"

namespace dravix {

class TselMap : public cCollaborator, private TselMapState {
public:
    explicit TselMap(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

private:
    using SideFlags = std::array<bool, 2>;

    // All that a zoom changes, of the map and of what the model was told, until the zoom's scan has ended well.
    struct BeforeZoom {
        TselMapState state;
        Trect selection;
        Trect selectionRect;
        std::array<double, 2> savedPreviewScale;
        bool zoomed;
        bool zoomLimited;
        bool selectionIsAuto;
        Trect scanRect;
        Tpoint scanOffset;
        std::array<double, 2> scanExtents;  // inches
    };

    // Which edges of the selection the caller has moved.
    struct DraggedEdges {
        bool any = false;
        SideFlags start{};  // the left one, the top one
    };

    // selection_map.cpp
    ParamValue answerRect(const Trect& inPreview);
    ParamValue answerSelectionBounds();
    double straightenedImageBytes() const;
    void putSelectionBounds(ParamValue inView);
    void putWorkingRect(ParamValue inView);
    void putCacheGeometry(ParamKey key, Tpoint pair);
    void setUnits(int32_t units);
    void setLocks(bool locked);
    void setAspectLock(int32_t mode);
    void announceLengths();
    void followRotation();
    void followMirror();
    void followOrientationReset();
    void followAutoSwitch(ParamKey key, bool& copy);

    // selection_sizing.cpp; extents are in bed units, lengths in the caller's units
    double unitsPerInch(int32_t units) const;
    double inchesToUnits(double inches, int32_t units);
    double unitsToInches(double length) const;
    double lengthInView(Axis viewAxis, double TselMapSide::*extent, int32_t units);
    void setLengthInView(Axis viewAxis, void (TselMap::*setExtent)(Axis, double), double length);
    void updateSelectionExtent(Axis axis);
    void updateSelectionExtents();
    void updateOutputExtent(Axis axis);
    void updateImageSize();
    void updateStraightening();
    // In scanner orientation. None, or an empty one, selects the whole preview.
    void setSelection(std::optional<Trect> inPreview);
    void adoptAutoCrop();
    std::optional<Axis> sideThatSetsScale(const Trect& oldSelection) const;
    void setSelectionExtent(Axis axis, double extent);
    void growToMinimumExtent(Trect& rect, Axis axis);
    void setOutputExtent(Axis axis, double extent);
    void setScale(double scale, const DraggedEdges& dragged);
    void resizeSelectionToOutput(const DraggedEdges& dragged);
    void keepSelectionInPreview(SideFlags& resized);

    // selection_preview.cpp
    Trect bedRect() const;
    static Trect orFallbackBed(const Trect& bed);
    void select(const Trect& onBed);
    void setWorkingRect(const Trect& inPreview);
    void remapSelections();
    void publishPreviewSize();
    void announceNewPreviewArea();
    void computePreviewMapping(bool forNewPreview);
    void setAllowedRect();
    void ensureSelection();
    void reset(bool forNewPreview);
    void setBedWidth();
    void setBedSize();
    void carrySelectionToBed();
    void selectFedPage();
    void setPreviewExtent(Axis axis, int32_t pixels);
    void followScannedSize();
    void followRestoredPage();
    void announcePageGeometry(bool withScanRect);
    void followAutoCrop();
    void updateLimits();

    // selection_zoom.cpp
    Trect allowedArea() const;
    void zoom();
    Trect fromCropToBed(const Trect& selection, Tpoint cropCorner) const;
    Trect withZoomMargin(Trect selection) const;
    void limitZoomToOptics(Trect& area, Trect& preview);
    void unzoom();
    void returnSelectionFromZoom(bool cropped);
    void showArea(const Trect& area, const Trect& preview);
    BeforeZoom beforeZoom() const;
    void returnFromFailedZoom(const BeforeZoom& before);

    // selection_scan_area.cpp
    Trect selectionToScanRect(Trect selection) const;
    void publishExtents(Trect area);
    void publishScanArea();
    void setScannerSelection(Trect area);

    // selection_photos.cpp; photos are those of the current page
    PhotoSlot slotOf(int photo) const;
    const TselMapPhoto* findPhoto(int photo);
    int photoCount() const;
    void storePhoto();
    void resumeAutoSettings();
    void recallPhoto(int photo);
    void applyAutoSettingsOf(const TselMapPhoto& photo);
    void restoreGeometry(const TselMapState& state);
    void forgetGeometry();
    void selectPhoto(int photo);
    void addPhoto(const Trect& inView);
    void setPhotoSkew(double degrees);
    void acceptFoundPhoto();
    void finishFoundPhotos();
    void deletePhoto();
    void clearPhotos();
    void beginJob();

    int32_t m_units = kUnitsInches;
    double m_defaultScale = 1.0;

    Trect m_selection;             // bed units
    Trect m_selectionRect;         // what the stages work inside, bed units
    Trect m_selectionRectPreview;  // the same in preview pixels
    Trect m_allowedRect;           // the caller's preview area, at the origin
    Trect m_bed;                   // the one that the selection was made on
    Trect m_limitsRect;
    Trect m_queryRect;  // holds the last rectangle answered
    Tpoint m_clickPoint;
    bool m_selectionValid = false;
    // There was no bed when the selection was to be made from the whole preview, or when a preview that has yet to
    // run was asked for.
    bool m_selectionAwaitsBed = false;
    bool m_previewAwaitsBed = false;
    bool m_selectionIsAuto = false;  // the next selection bounds come in scanner orientation

    std::array<double, 2> m_savedPreviewScale{1.0, 1.0};  // before the first zoom
    bool m_zoomed = false;
    bool m_zoomLimited = false;
    ZoomTrial<BeforeZoom> m_zoomTrial;

    PhotoTable<TselMapPhoto> m_pages;
    int m_currentPhoto = 1;
    int m_indexedPhoto = 1;
    bool m_recalling = false;
    bool m_addingFromAnalysis = false;

    // The automatic switches as the caller left them. They are suspended for a photo that was adjusted by hand.
    bool m_autoExposure = false;
    bool m_autoColor = false;
    bool m_autoThreshold = false;
    bool m_autoSuspended = false;
    bool m_restoreAutoOnStore = false;
};

}  // namespace dravix
