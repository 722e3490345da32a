/*
 * Saves the final image to a file on request, and answers queries about its format. Both go
 * through runOutputJob(), so each ends whatever run is under way. A save checks the request first
 * and then takes one of two paths: for BMP the model drives the chain into the destination, for
 * the other formats the kit pulls the rows through a callback. Either way the result is kept only
 * if the whole scan succeeded.
 */
#include "model/views/file_view.h"

#include "io/destinations/bmp_file.h"
#include "io/destinations/kit_file.h"
#include "io/destinations/output_file.h"
#include "model/views/kit_job.h"
#include "platform/file.h"
#include "platform/paths.h"

namespace dravix {
namespace {

constexpr double kBytesPerImageBytesUnit = 1e9;

}  // namespace

TIMfile::TIMfile()
{
    m_fileNeuron.provide({kParamFileFormat, kParamImageInMemory});
    m_fileNeuron.listen(kParamSaveRequest);
}

ParamValue TIMfile::get(ParamKey key)
{
    // Reading kParamImageInMemory is no plain lookup: it runs an output job that opens the chain.
    return key == kParamFileFormat ? ParamValue(m_fileFormat) : describeFinalImage();
}

void TIMfile::set(ParamKey key, ParamValue value)
{
    if (key == kParamFileFormat)
        m_fileFormat = static_cast<UI_FILE_FORMAT>(value.asInt());
}

void TIMfile::changed(ParamKey key)
{
    if (key == kParamSaveRequest)
        save();
}

void TIMfile::save()
{
    const std::optional<std::string> path = outputFilePath(m_bus);
    // The path is dereferenced only in the second step, after checkRequest() has turned down an
    // empty one.
    runOutputJob([&] { return checkRequest(path); },
                 [&] { return m_fileFormat == UI_BMP ? saveBmp() : saveWithKit(*path); });
}

Status TIMfile::checkRequest(const std::optional<std::string>& path) const
{
    if (!path)
        return kFileCreateError;
    if (!checkDiskSpace(*path))
        return kNotEnoughDiskSpace;
    // The range test relies on the order of the enumerators from UI_TIFF to UI_PNG.
    if (m_fileFormat < UI_TIFF || m_fileFormat > UI_PNG ||
        (m_fileFormat == UI_JPEG && m_bus.getParam(kParamJpegQuality) <= 0))
        return kProgrammerError;
    // The kit is not started while an earlier error stands.
    return m_fileFormat == UI_BMP ? kNoError : static_cast<Status>(m_bus.getParam(kParamLastError));
}

bool TIMfile::checkDiskSpace(const std::string& path) const
{
    const std::optional<uint64_t> available = platform::freeDiskSpace(platform::folderOf(path));
    // When the free space can't be found out, the save goes ahead. Otherwise it must exceed the
    // image: a kParamImageBytes of 0.25 asks for more than 250,000,000 bytes.
    return !available ||
           *available > truncateTo<uint64_t>(m_bus.getParamDouble(kParamImageBytes) * kBytesPerImageBytesUnit);
}

Status TIMfile::saveBmp()
{
    auto destination = std::make_unique<TBMPFile>(m_root);
    TBMPFile& file = *destination;
    m_dest = std::move(destination);
    buildOutputChain(m_conv8, *m_dest, &m_outpBuf);
    m_bus.setParam(kParamRunState, kRunOutput);

    return withProgressWindow([&] {
        const Status status = runToEnd([&] { file.discard(); });
        return status == kNoError ? file.commit() : status;
    });
}

Status TIMfile::saveWithKit(const std::string& path)
{
    m_dest = std::make_unique<TLeadFile>(m_root);
    if (const std::optional<LayoutMode> layout = forcedKitLayout(m_fileFormat, m_bus))
        m_dest->setOutputMode(*layout);
    buildOutputChain(m_conv8, *m_dest, &m_outpBuf);
    m_bus.setParam(kParamRunState, kRunOutput);

    return withProgressWindow([&] {
        // What the kit writes goes with this unless the scan behind it comes to its end as well.
        platform::TemporaryFile written;
        const Status opened = openOutput();
        const Status kitStatus = opened == kNoError ? runKit(path, written) : opened;
        // This runs even when opening failed, and takes the status so far, so the target is
        // replaced only if opening, kit and closing all succeeded.
        const Status status = finishOutput(kitStatus);
        return status == kNoError ? replaceTarget(written, path) : status;
    });
}

// The kit drives the chain, one row at a time, and writes beside the target.
Status TIMfile::runKit(const std::string& path, platform::TemporaryFile& written)
{
    if (m_format.m_width < 1 || m_format.m_height < 1)
        return kFileWriteError;
    TstripBuf line(m_format);
    if (!line.alloc(1))
        return kMemoryError;

    // Kept outside the callback because the kit learns only that a row was aborted; the chain's
    // own error is then returned in preference to the kit's result.
    Status pulled = kNoError;
    const auto pullRow = [&](std::span<uint8_t> row) {
        int lines = 1;
        pulled = pullOutput(lines, line);
        if (lines == 0)
            return pulled == kNoError ? KitRow::kEndOfImage : KitRow::kAbort;
        // The kit's row sets the length copied, so it must not be longer than a line of the band.
        std::ranges::copy(line.line(0).first(row.size()), row.begin());
        return KitRow::kFilled;
    };
    const KitJob job(m_fileFormat, m_format, m_bus);
    written = platform::TemporaryFile::beside(path);
    if (!written)
        return mapKitResult(KitResult::kOpenFailed);
    const KitResult result = kitSaveFile(written.path(), job.bitmap, job.type, job.options, pullRow);
    return pulled != kNoError ? pulled : mapKitResult(result);
}

// Opens the final chain and closes it again without pulling a line.
const TimageFormat* TIMfile::describeFinalImage()
{
    const auto publishScanArea = [this] {
        m_bus.fire(kParamPublishScanArea);
        return kNoError;
    };
    const Status status = runOutputJob(
        publishScanArea, [this] { return probeOutputChain(m_conv8); }, Interrupted::kRepeat);
    // The caller gets a pointer to this member, so the next query overwrites an earlier answer.
    m_imageInMemory = m_format;
    return status == kNoError ? &m_imageInMemory : nullptr;
}

}  // namespace dravix
