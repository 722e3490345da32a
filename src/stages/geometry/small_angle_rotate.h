// Straightens the image of an output run. It delivers the middle of the turned image, smaller than the input by as
// much as the turn would add, so that no blank corners show. The angles are kept per photo.
#pragma once

#include "bus/photo_table.h"
#include "pipeline/bilinear_turn.h"
#include "pipeline/scan_source.h"
#include "stages/geometry/whole_image_stage.h"

namespace dravix {

class TsmallAngleRotate : public TwholeImageStage {
public:
    explicit TsmallAngleRotate(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

protected:
    Status postInit() override;
    void writeLines(const TstripBuf& image, int firstLine, int count, const TstripBuf& strip) override;

private:
    // Angles are clockwise, in degrees.
    struct Settings {
        double angle = 0;
        double extraAngle = 0;
        bool useExtra = false;  // from the publishing of the scan area until an image has been turned
        bool mirrored = false;  // both angles have been negated for the mirror
    };

    void followMirror();

    SourceListener m_source;  // that the angles were measured on
    Settings m_settings;
    PhotoTable<Settings> m_records;
    BilinearTurn m_turn;
};

}  // namespace dravix
