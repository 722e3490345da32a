// Holds what the image of a job is to be: its area on the bed, its size in pixels and its resolution. On a scanner it
// hands these to the device; on the lines it only corrects the labels.
#pragma once

#include "pipeline/transform.h"
#include "stages/geometry/selection/selection_map.h"

namespace dravix {

class Tgeom : public TransformSW {
public:
    explicit Tgeom(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;
    Offer offerControl(TscanControl& control) override;

    // These three refuse what is empty or below 1 with kProgrammerError, and keep the old value.
    Status setRect(const Trect& rect);
    Status setPixelSize(int32_t width, int32_t height);
    Status setResolution(int32_t dotsPerInch);
    void setOffset(Tpoint offset) { m_offset = offset; }

    const Trect& getRect() const { return m_scanRect; }
    const Tpoint& getOffset() const { return m_offset; }
    // As asked for, until a chain opens; then as it is delivered.
    int32_t getPixelWidth() const { return m_pixelWidth; }
    int32_t getPixelHeight() const { return m_pixelHeight; }

    // The format before relabelling: its resolutions are those that the lines really have.
    const TimageFormat& scannedFormat() const { return m_inFormat; }

protected:
    Status preInit() override;
    Status postInit() override;

private:
    Trect m_scanRect{0, 0, 3300, 2550};  // bed units
    Tpoint m_offset;                     // bed units, added to the rectangle for the device
    int32_t m_resolution = 72;
    int32_t m_requestedWidth = 2550;
    int32_t m_requestedHeight = 3300;
    int32_t m_pixelWidth = m_requestedWidth;
    int32_t m_pixelHeight = m_requestedHeight;
    int32_t m_plannedExtent = 0;  // the rectangle's height when the pass began
    bool m_previewMode = true;
};

// The geometry stage of a session, with which its selection map lives.
class TgeomMap : public Tgeom {
public:
    explicit TgeomMap(cParamRoot* root) : Tgeom(root), m_selMap(root) {}

private:
    TselMap m_selMap;
};

}  // namespace dravix
