/*
 * Removes dust and scratches from a whole image while the caller still pulls it in strips. The
 * first pull() runs load(), which reads everything into m_image, closes the source early and
 * repairs the samples in place; later pulls only copy lines out. The repair encodes a luminance
 * plane, takes its median, marks what stands out and rebuilds the marked pixels. preInit() must
 * come before each new image, since it clears the status that makes load() run once.
 */
#include "stages/filters/dust_and_scratch.h"

#include "dravix/driver.h"
#include "pipeline/registry_keys.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "stages/filters/device_rules.h"
#include "stages/filters/dust/detection.h"
#include "stages/filters/dust/median.h"
#include "stages/filters/dust/reconstruction.h"
#include "stages/filters/kernels/perceptual.h"

namespace dravix {
namespace {

// The cancel is checked between bands, so this also bounds how many lines are asked for before it
// is noticed.
constexpr int kReadBandLines = 64;

// The share of the progress, in percent, at which each phase ends.
constexpr int kReadEnd = 10;
constexpr int kMedianEnd = 50;
constexpr int kMarkingEnd = 75;
constexpr int kRebuildEnd = 100;

// The result is empty when no folder is configured, and openDump() then opens nothing.
std::string prepareDumpFolder()
{
    std::string folder = kDumpFoldersKey.text("DNSDebug").value_or("");
    if (!folder.empty())
        platform::createFolder(folder);
    return folder;
}

// Green stands for the brightness of a colour image.
void takeLuminance(std::span<uint16_t> luminance, std::span<const uint16_t> image, size_t channels)
{
    // The threshold is in gamma-encoded units, so detection needs encoded values. The image itself
    // stays as it was, and the rebuilding works on those samples.
    const Ttonemap& encode = toPerceptual();
    for (size_t pixel = 0; pixel < luminance.size(); ++pixel)
        luminance[pixel] = encode[image[pixel * channels + channels / 2]];
}

}  // namespace

Tdustnscratch::Tdustnscratch(cParamRoot* root) : TransformSW(root), m_dumpFolder(prepareDumpFolder())
{
    readIniFile();
    provide({kParamDustAndScratchEnabled, kParamDustAndScratchLevel});
    listenToRecordEvents(*this);
}

// The file's values count only when it has the switch, and then as they stand.
void Tdustnscratch::readIniFile()
{
    const platform::IniSection ini{platform::joinPath(platform::moduleFolder(), "dustnscratch.ini"),
                                   "Dust and Scratch"};
    const std::optional<int32_t> enabled = ini.integer("on/off");
    if (!enabled)
        return;
    m_choice.enabled = *enabled != 0;

    // Entries missing from the file keep the defaults of DustSettings. A "t1" of 10 becomes 10 *
    // 256 = 2560, which is the default threshold.
    DustSettings& settings = m_iniParameters.emplace();
    settings.kernelSize = ini.integer("Kernel size").value_or(settings.kernelSize);
    settings.volume = ini.real("Volume size").value_or(settings.volume);
    if (const std::optional<double> levels = ini.real("t1"))
        settings.threshold = *levels * kDustUnitsPerLevel;
}

ParamValue Tdustnscratch::get(ParamKey key)
{
    switch (key) {
    case kParamDustAndScratchEnabled: return m_choice.enabled;
    case kParamDustAndScratchLevel: return m_choice.level;
    default: return {};
    }
}

void Tdustnscratch::set(ParamKey key, ParamValue value)
{
    if (key == kParamDustAndScratchEnabled)
        m_choice.enabled = value.asBool();
    else if (key == kParamDustAndScratchLevel)
        m_choice.level = std::clamp<int32_t>(value.asInt(), VN_DUSTNSCRATCH_LOW, VN_DUSTNSCRATCH_HIGH);
}

void Tdustnscratch::changed(ParamKey key)
{
    if (m_records.handle(*this, key, m_choice))
        fire({kParamDustAndScratchEnabled, kParamDustAndScratchLevel});
}

Status Tdustnscratch::preInit()
{
    m_linesDone = m_linesRead = 0;
    // close() leaves this status in place, so without the reset the next image would never be
    // loaded.
    m_pullStatus.reset();
    m_closeStatus.reset();
    return kNoError;
}

Status Tdustnscratch::postInit()
{
    const bool wanted = m_choice.enabled && m_inFormat.hasWorkingSamples();
    const std::optional<DustSettings> settings = wanted ? settingsForScan() : std::nullopt;
    m_bypass = !settings;
    m_settings = settings.value_or(DustSettings{});
    // Set last, so that it holds for the file's values as well as for those from a rule.
    m_settings.darkSpecks = getParamBool(kParamBrelScanEnabled);
    return kNoError;
}

std::optional<DustSettings> Tdustnscratch::settingsForScan() const
{
    const auto rules = deviceRules<TdustRuleRecord>(*this, kParamDustRuleCount, kParamDustRules);
    // The file's values go before the rules and ignore the level. With neither there is no result,
    // and postInit() bypasses the stage. chooseDustSettings() needs at least one rule, which this
    // return ensures.
    if (m_iniParameters || rules.empty())
        return m_iniParameters;
    return chooseDustSettings(rules, effectiveResolution(m_inFormat), m_choice.level);
}

Status Tdustnscratch::pull(int& lines, TstripBuf& strip)
{
    if (m_bypass || lines < 0)
        return Transform::pull(lines, strip);

    // A failure is kept too: further pulls deliver no lines and repeat the status instead of
    // loading again.
    if (!m_pullStatus)
        m_pullStatus = catchingMemoryError([this] { return load(); });
    // With 1000 lines read and 960 delivered, a request for 64 gets 40, and the next one 0, which
    // marks the end.
    lines = *m_pullStatus == kNoError ? std::min(lines, m_linesRead - m_linesDone) : 0;

    const std::span<const uint16_t> samples = m_image.samples(m_linesDone, lines);
    std::ranges::copy(samples, strip.samples(0, lines).begin());
    m_outputDump.append(samples);
    m_linesDone += lines;
    if (m_linesDone == m_linesRead)
        m_outputDump.close();
    return *m_pullStatus;
}

Status Tdustnscratch::load()
{
    if (Status status = readImage())
        return status;
    m_progressTotal = getParam(kParamProgressTotal);
    reportProgress(m_progressTotal / (100 / kReadEnd));

    // The scanner need not wait for the repair.
    m_closeStatus = Transform::close();

    const int channels = m_inFormat.m_channels;
    dump("dns_src.tif", m_image.samples(0, m_linesRead), channels);
    // Judged by the lines that really came, not by the height in the format. An image too small
    // for detection, or a kernel size out of range, is delivered unrepaired.
    if (canDetectDust(m_settings, m_inFormat.m_width, m_linesRead))
        repair();
    // repair() does not report that a phase was stopped, so the cancel is asked for again here.
    if (getParamBool(kParamCancel))
        return kUserCancel;
    dump("dns_reconstruct.tif", m_image.samples(0, m_linesRead), channels);
    openDump(m_outputDump, "dns_dst.tif", channels);
    reportProgress(0);
    return kNoError;
}

// The image may end early, and any pull may bring fewer lines than asked.
Status Tdustnscratch::readImage()
{
    if (!m_image.alloc(m_inFormat.m_height))
        return kMemoryError;
    // The initial 1 only lets the loop start. After that, lines holds what the last pull brought,
    // and 0 ends the reading. An image of 150 lines takes bands of 64, 64 and 22 when each request
    // is met in full.
    for (int lines = 1; lines > 0 && m_linesRead < m_image.lines(); m_linesRead += lines) {
        if (getParamBool(kParamCancel))
            return kUserCancel;
        lines = std::min(kReadBandLines, m_image.lines() - m_linesRead);
        TstripBuf rest = m_image.from(m_linesRead);
        if (Status status = Transform::pull(lines, rest))
            return status;
    }
    return kNoError;
}

void Tdustnscratch::repair()
{
    const std::span<uint16_t> samples = m_image.samples(0, m_linesRead);
    // These two planes are allocated outside the guarded block below, so a failure here leaves
    // repair() and ends at the guard around load() in pull().
    GreyPlane luminance(m_inFormat.m_width, m_linesRead);
    GreyPlane median(m_inFormat.m_width, m_linesRead);
    takeLuminance(luminance.values(), samples, m_inFormat.m_channels);
    dump("dns_graylum.tif", luminance.values(), 1);

    // Short of memory from here on, the image is still worth delivering as it is.
    catchingMemoryError([&] {
        MarkPlane marks(luminance.width(), luminance.height());
        if (detect(marks, luminance, median))
            rebuildDamage(samples, m_inFormat.m_channels, marks, m_settings.radius(), phase(kMarkingEnd, kRebuildEnd));
        return kNoError;
    });
}

// False when cancelled.
bool Tdustnscratch::detect(MarkPlane& marks, const GreyPlane& luminance, GreyPlane& median)
{
    if (!medianFilter(median, luminance, m_settings.radius(), phase(kReadEnd, kMedianEnd)))
        return false;
    dump("dns_median.tif", median.values(), 1);
    if (!markOutliers(marks, luminance, median, m_settings, phase(kMedianEnd, kMarkingEnd)))
        return false;
    // Must come before the growing, which adds marks: a tile is to be judged by its outliers
    // alone, or larger specks could push it over the limit.
    clearCrowdedTiles(marks, m_settings);
    // Start and end are equal, so the progress stands still at 75 percent while a cancel still
    // works.
    return growMarks(marks, luminance, m_settings.radius(), phase(kMarkingEnd, kMarkingEnd));
}

// Spreads a phase's rows over its share of the progress, and stops it on a cancel.
RowObserver Tdustnscratch::phase(int fromPercent, int toPercent) const
{
    // The percentages are captured by value because the observer outlives this call; the stage
    // itself must outlive the observer.
    return [=, this](int y) {
        // Row 500 of 1000 in the median phase gives 10 + 40 * 0.5 = 30 percent. m_linesRead is not
        // zero here, since canDetectDust() has asked for at least ten rows.
        const double percent = fromPercent + static_cast<double>(toPercent - fromPercent) * y / m_linesRead;
        reportProgress(truncateTo(m_progressTotal * percent / 100));
        return !getParamBool(kParamCancel);
    };
}

void Tdustnscratch::reportProgress(int32_t done) const
{
    // Stored before the event is fired, so that a listener that reads it then finds the new value.
    setParam(kParamProgressDone, done);
    fire(kParamPercentDone);
}

// Takes its height from m_linesRead, so it is of use only after readImage().
void Tdustnscratch::openDump(TiffDump& dump, std::string_view name, int channels) const
{
    if (m_dumpFolder.empty())
        return;
    dump.open(platform::joinPath(m_dumpFolder, name), {.width = m_inFormat.m_width,
                                                       .height = m_linesRead,
                                                       .channels = channels,
                                                       .xResolution = m_inFormat.m_xResolution,
                                                       .yResolution = m_inFormat.m_yResolution});
}

void Tdustnscratch::dump(std::string_view name, std::span<const uint16_t> samples, int channels) const
{
    TiffDump file;
    openDump(file, name, channels);
    file.append(samples);
}

Status Tdustnscratch::close()
{
    m_outputDump.close();
    m_image.release();
    m_linesDone = m_linesRead = 0;
    // If load() has closed the source already, its status is handed on and the source is not
    // closed twice. The exchange empties the member, so a further close() goes to Transform again.
    const std::optional<Status> closedEarly = std::exchange(m_closeStatus, std::nullopt);
    return closedEarly ? *closedEarly : Transform::close();
}

}  // namespace dravix
