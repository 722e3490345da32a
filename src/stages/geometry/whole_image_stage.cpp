/*
 * Spools the whole input into a mapped file so that a derived class can write output lines from
 * any part of it. preInit() clears the state, beginTurning() sets up the spool and the output
 * size, the first pull() loads the image, and postClose() drops it. m_outHeight decides between
 * turning and passing lines on.
 */
#include "stages/geometry/whole_image_stage.h"

#include "stages/geometry/band_stage.h"

namespace dravix {

Status TwholeImageStage::preInit()
{
    m_spool.reset();
    m_outHeight.reset();
    m_loaded = false;
    m_linesDone = 0;
    return kNoError;
}

Status TwholeImageStage::beginTurning(int32_t width, int32_t height)
{
    // Built in a local, so that a failed step releases what was opened and leaves m_spool and
    // m_outHeight empty.
    Spool spool;
    spool.name = platform::TemporaryFile::withPrefix("zrg");
    if (spool.name)
        spool.file = platform::File(spool.name.path(), platform::File::Mode::kCreate);
    if (!spool.file)
        return kDiskFull;
    // Sized for the input image, not for the output.
    spool.view = platform::Mapping::writable(spool.file, m_inFormat.imageBytes());
    if (!spool.view)
        return mappingFailure();

    m_spool = std::move(spool);
    m_outFormat.setWidth(width);
    m_outFormat.setHeight(height);
    m_outHeight = height;
    return kNoError;
}

Status TwholeImageStage::pull(int& lines, TstripBuf& strip)
{
    if (!m_outHeight || lines < 0)
        return Transform::pull(lines, strip);

    // The last strip is cut short: of 766 lines pulled by the hundred, the eighth call gets 66.
    // Once postClose() has dropped the spool, the count is 0.
    const int count = m_spool ? std::min(lines, *m_outHeight - m_linesDone) : 0;
    lines = 0;
    if (count == 0)
        return kNoError;

    TstripBuf image(m_inFormat, m_inFormat.m_height, m_spool->view.bytes().data());
    if (Status status = m_loaded ? kNoError : load(image))
        return status;
    writeLines(image, m_linesDone, count, strip);
    m_linesDone += count;
    lines = count;
    return kNoError;
}

// In bands, or the strips of the stages upstream would each grow to the size of the image. What does not come is white.
Status TwholeImageStage::load(TstripBuf& image)
{
    int loaded = image.lines();
    if (Status status = pullFully(loaded, image, linesPerBand(m_inFormat)))
        return status;
    std::ranges::fill(image.samples(loaded, image.lines() - loaded), kMaxSample);
    // Set only after success, so a pull after a failed load tries again.
    m_loaded = true;
    return kNoError;
}

Status TwholeImageStage::postClose()
{
    m_spool.reset();
    if (m_outHeight)
        m_outFormat.setHeight(*m_outHeight);
    return kNoError;
}

}  // namespace dravix
