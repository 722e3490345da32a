// Writes a BMP file band by band, from the top of the image down, each band at its place in the bottom-up order.
#pragma once

#include <string>
#include <vector>

#include "bus/collaborator.h"
#include "pipeline/dib.h"
#include "pipeline/status.h"
#include "pipeline/strip.h"
#include "platform/file.h"

namespace dravix {

class CMemMappedBmpFile : private cCollaborator {
public:
    explicit CMemMappedBmpFile(cParamRoot* root) : cCollaborator(root) {}

    // The file is written beside `path`, which stays as it was until commit(). A large file gets all its space now, so
    // that a full disk shows before the scan. Meanwhile kParamPercentDone is fired, the caller's messages flow and
    // kParamCancel is obeyed.
    Status create(const TimageFormat& format, const std::string& path);

    int32_t rowsLeft() const { return m_format.m_height - m_rowsWritten; }

    // The first `rows` lines of the strip, no more than are left, become the next rows of the image.
    Status append(const TstripBuf& strip, int32_t rows);

    // Closes the file, shrunk to the rows written unless the job is cancelled. Safe to repeat.
    Status close();

    // After close(), the file takes the place of the one at the path; otherwise it is deleted with the object.
    Status commit();
    void discard();

private:
    Status writePrologue();
    Status preExtend(uint64_t size);
    Status shrinkToRows(int32_t rows);
    Status moveTowardStart(uint64_t from, uint64_t to, uint64_t count);
    Status write(uint64_t offset, std::span<const uint8_t> bytes);
    bool cancelled() const { return getParamBool(kParamCancel); }

    std::string m_target;
    platform::TemporaryFile m_written;
    platform::File m_file;
    TimageFormat m_format;
    CDibHeader m_dib;
    uint64_t m_pixelOffset = 0;
    int32_t m_rowsWritten = 0;
    std::vector<uint8_t> m_rowWindow;  // a band as the file holds it
};

}  // namespace dravix
