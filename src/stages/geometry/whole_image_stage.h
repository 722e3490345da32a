// Base of the two rotations, which need the whole input before they can write their first line. The input is kept in
// a temporary file that is mapped into memory and lasts for one pass.
#pragma once

#include <optional>

#include "pipeline/transform.h"
#include "platform/memory.h"

namespace dravix {

class TwholeImageStage : public TransformSW {
public:
    explicit TwholeImageStage(cParamRoot* root) : TransformSW(root) {}

    Status pull(int& lines, TstripBuf& strip) override;

protected:
    // For postInit(): makes this a pass that turns the image into one of the given size. Otherwise lines pass
    // unchanged.
    Status beginTurning(int32_t width, int32_t height);

    // Writes `count` output lines, from `firstLine` on, to the top of the strip.
    virtual void writeLines(const TstripBuf& image, int firstLine, int count, const TstripBuf& strip) = 0;

    Status preInit() override;
    Status postClose() override;

private:
    // Released in reverse: the file cannot be deleted while it is mapped or open.
    struct Spool {
        platform::TemporaryFile name;
        platform::File file;
        platform::Mapping view;
    };

    Status load(TstripBuf& image);

    std::optional<Spool> m_spool;
    std::optional<int32_t> m_outHeight;  // in a pass that turns
    bool m_loaded = false;
};

}  // namespace dravix
