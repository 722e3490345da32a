#pragma once

#include "io/destinations/bmp_writer.h"
#include "pipeline/transform.h"

namespace dravix {

// Saves the image as the BMP file that kParamFilePath names. After a failure or a cancel the file is the view's to
// delete.
class TBMPFile final : public Tdest {
public:
    explicit TBMPFile(cParamRoot* root) : Tdest(root), m_writer(root) {}

    LayoutMode getOutputMode() override;
    bool createdFile() const { return m_writer.created(); }

private:
    Status postInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;
    Status postClose() override;

    CMemMappedBmpFile m_writer;
};

}  // namespace dravix
