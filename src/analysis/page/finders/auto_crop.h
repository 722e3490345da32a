// The streaming finder, for the photo feeder: one object on an even background. It never holds the image, but looks
// for the object's edges from both ends of each row and follows them down.
#pragma once

#include <optional>

#include "analysis/page/finders/edge_tracker.h"
#include "analysis/page/found_photo.h"
#include "analysis/page/working_image.h"
#include "bus/collaborator.h"

namespace dravix {

class TautoCrop : public cCollaborator {
public:
    static constexpr uint8_t kPhotoFeederLidLevel = 240;

    explicit TautoCrop(cParamRoot* root);

    void changed(ParamKey key) override;

    // Set for outputs, where a photo is given a margin in inches and not in pixels.
    void setMarginFlag(bool flag) { m_marginFlag = flag; }
    void setScanType(int32_t scanType) { m_scanType = scanType; }

    // Starts a pass.
    void setParameters(const WorkingFormat& format);
    void processLines(const WorkingImage& block, int lines);
    // Ends it. The whole image when nothing stood out.
    FoundPhoto computeCropSkew();

private:
    struct ObjectRow {
        int row, left, right;
    };

    // What the rows of a pass have shown so far.
    struct Findings {
        EdgeTracker left, right;
        std::optional<ObjectRow> first{}, last{};
        int rows = 0;
        int emptyRows = 0;
        int objectRows = 0;  // without a break
        bool inObject = false;
        bool complete = false;  // whatever comes now is not part of it
    };

    void markStandingOut(std::span<const uint8_t> line);
    void processRow(int row);
    void classifyRow(const ObjectRow& edges);
    std::optional<double> agreedAngle() const;
    Trect objectBox(bool edgesAgree) const;
    int marginPixels() const;

    bool m_marginFlag = false;
    int32_t m_scanType = kScanTypePhoto;
    uint8_t m_lidLevel = 235;

    WorkingFormat m_format;
    int m_threshold = 0;
    // For each column of the last two rows: it differs from the lid by more than the threshold.
    std::vector<uint8_t> m_older, m_newer;
    Findings m_found;
};

}  // namespace dravix
