#pragma once

#include "io/destinations/bmp_writer.h"
#include "pipeline/transform.h"

namespace dravix {

// Saves the image as the BMP file that kParamFilePath names. A file that is there keeps what it holds until the view
// commits the new one, once the whole run has ended well; after a failure or a cancel the view discards it.
class TBMPFile final : public Tdest {
public:
    explicit TBMPFile(cParamRoot* root) : Tdest(root), m_writer(root) {}

    LayoutMode getOutputMode() override;
    Status commit() { return m_writer.commit(); }
    void discard() { m_writer.discard(); }

private:
    Status postInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;
    Status postClose() override;

    CMemMappedBmpFile m_writer;
};

}  // namespace dravix
