// Decides, when asked to, whether the selected object is best scanned in black-and-white, grey or colour, and sets the
// image type. It counts the selection's pixels as a colour preview passes, and decides when the pass ends. A request
// that a pass cannot answer waits for the next one.
#pragma once

#include <optional>

#include "analysis/image_type/pixel_census.h"
#include "pipeline/transform.h"

namespace dravix {

// kParamAutoTypeResult: what other analyses have found the object to be.
enum ContentHint : int32_t {
    kContentPicture = 2,
    kContentText = 3,
};

class TautoType : public TransformSW {
public:
    explicit TautoType(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

protected:
    Status postInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;
    Status postClose() override;

private:
    // Nothing stands for the type in force.
    using Decision = std::optional<ImageKind>;

    bool isCounting() const;
    bool canDecide() const;
    Decision decideColorType();
    Decision decideTintedPaper();
    Decision decideType();

    bool m_requested = false;
    int32_t m_contentHint = kContentPicture;

    // Of the present pass. The rectangles are in preview pixels, in the scanner's orientation.
    Trect m_selection;
    Trect m_imageRect;
    bool m_cacheValid = false;
    PixelCensus m_census;
};

}  // namespace dravix
