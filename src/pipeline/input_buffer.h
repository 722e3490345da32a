#pragma once

#include "pipeline/transform.h"

namespace dravix {

// Stands behind the source of a final scan and reads it in large blocks, however few lines are asked for. When the
// whole image must be read before the first line can come out, it also reports the progress of the run.
class TinpBuf : public TransformSW {
public:
    using TransformSW::TransformSW;

    Status pull(int& lines, TstripBuf& strip) override;

protected:
    Status postInit() override;
    Status postClose() override;

private:
    bool runNeedsWholeImage() const;
    void startProgress();
    void reportProgress();
    Status refill();

    TstripBuf m_block{m_inFormat};
    int m_blockPos = 0;
    int m_blockLeft = 0;
    int m_inputLinesRead = 0;
    bool m_reportProgress = false;
    bool m_rotated = false;  // the output's lines are the input's columns
};

}  // namespace dravix
