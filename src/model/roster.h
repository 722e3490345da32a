// The stages that the image model owns, and the chains it makes of them.
//
// The stages are declared in the order of their construction, which matters: where two provide the same key the later
// one answers it, and the listeners of a key are told newest first.
#pragma once

#include <functional>
#include <memory>

#include "pipeline/transform.h"

namespace dravix {

class TgeomMap;
class Tphoto;
class TscaleX;
class TscaleY;

using Stage = std::unique_ptr<Transform>;

// Called before a roster deletes a stage: the chains that lead through it are let go of first.
using ReleaseChains = std::function<void()>;

// Connects the stages one behind the other, skipping null ones, and returns the new tail.
template <class... StagePointers>
Transform* link(Transform* tail, const StagePointers&... stages)
{
    for (Transform* stage : std::initializer_list<Transform*>{std::to_address(stages)...}) {
        if (stage)
            stage->connect(std::exchange(tail, stage));
    }
    return tail;
}

// From the source to the scaling.
struct ScanRoster {
    ScanRoster(cParamRoot* root, ReleaseChains releaseChains);
    ~ScanRoster();

    // Both return the tail.
    Transform* buildPreviewChain(Tsource& source) const;
    Transform* buildFinalChain(Tsource& source) const;

    // Replaces the noise reduction by one that is tuned to the device, keeping the caller's setting.
    void renewSmoothing(const cCollaborator& bus);

    ReleaseChains releaseChains;
    Stage spool;
    Stage autoSelect;
    Stage cache;
    Stage pageAnalysis;
    Stage autoType;
    Stage inputBuffer;
    Stage unCompress;
    std::unique_ptr<TgeomMap> geomMap;
    Stage smoothing;
    Stage dustAndScratch;
    Stage deEcho;
    Stage convFor2400;
    Stage softenCenter;
    Stage descreen;
    std::unique_ptr<TscaleX> scaleX;
    std::unique_ptr<TscaleY> scaleY;
    Stage crop;
};

// From the scaling to a view's tail: orientation, tone, colour, sharpening and the image type.
class ToneRoster {
public:
    ToneRoster(cParamRoot* root, ReleaseChains releaseChains);
    ~ToneRoster();

    // Links the stages for the present medium and image type behind `tail`, and returns the last of them.
    Transform* linkBehind(Transform* tail, bool sharpened);

    // The colours at a point, asked through the stages linked last. While they are being linked anew no point is
    // found: a medium's old stages are deleted before its new ones are made, which send events as they come, and the
    // stages still linked behind the old ones would lead a probe into them.
    bool probePixel(TpixelSample& sample) const { return m_linked && m_negative->probePixel(sample); }

    // Replaces the sharpening stage by the edge-selective one, keeping the caller's settings.
    void useEdgeSelectiveSharpening();

private:
    enum class Medium { kPrint, kSlide, kNegative };

    void chooseMedium(Medium medium);
    Transform* addPrintStages(Transform* tail, int imageType, Transform* sharpening, Transform* clip);
    Transform* addSlideStages(Transform* tail, int imageType, Transform* sharpening, Transform* clip);
    Transform* addNegativeStages(Transform* tail, int imageType, Transform* sharpening, Transform* clip);

    cCollaborator m_bus;
    ReleaseChains m_releaseChains;
    Medium m_medium = Medium::kPrint;
    bool m_linked = false;  // the links behind the last stage name live stages only

    Stage m_matrix;  // the medium's
    Stage m_mirror;
    Stage m_rotate90;
    Stage m_smallAngleRotate;
    Stage m_sharpListener;
    Stage m_imageType;
    Stage m_linearizePrint;
    std::unique_ptr<Tphoto> m_photo;  // the medium's
    Stage m_standardGamma;
    Stage m_histogram;
    Stage m_linearizeNegative;
    Stage m_paperInterImage;
    Stage m_linearizeSlide;
    Stage m_exposureSettings;
    Stage m_clip;
    Stage m_threshold;
    Stage m_palDiffusion;
    Stage m_negative;
    Stage m_sharpening;
};

}  // namespace dravix
