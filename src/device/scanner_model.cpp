// The scanner model's life, and the course of a scan.
#include "device/scanner_model.h"

#include "pipeline/ticks.h"
#include "platform/text.h"

namespace dravix {
namespace {

// Just over five minutes.
constexpr uint32_t kIdleActionDelayTicks = 18001;

// Far beyond any scanner, and small enough that a line's bytes fit 32 bits.
constexpr int32_t kMaxPixelsPerLine = 1 << 24;

// A field that the enumerator filled to its last character would have no end as a C string, so
// that character is given up for the zero.
template <size_t Size>
void terminate(char16_t (&field)[Size])
{
    field[Size - 1] = 0;
}

}  // namespace

TScannerModelVarn::TScannerModelVarn(cParamRoot* root, const TdeviceRecord& record,
                                     const platform::ComPtr<IPellamScanner>& driver)
    : Tsource(root),
      m_driver(driver),
      m_record(record),
      m_deviceClassText(platform::toWide(platform::formatGuid(record.m_deviceClass))),
      m_modelName(std::begin(record.m_model), std::ranges::find(record.m_model, 0))
{
    // These three are answered as C strings on the bus. The model name needs no such care, since
    // its copy stops at the first zero or at the end of the array.
    terminate(m_record.m_id);
    terminate(m_record.m_name);
    terminate(m_record.m_deviceName);

    // Data order is geometry, matrix, image type, tables, sharpening. The scan opens and closes
    // the chain through its last stage alone.
    m_matrixStage.connect(&m_geomStage);
    m_imtypStage.connect(&m_matrixStage);
    m_lutStage.connect(&m_imtypStage);
    m_sharpStage.connect(&m_lutStage);
    listen(kParamEndSession);
}

// Close() is called even when openDevice() failed or never ran.
TScannerModelVarn::~TScannerModelVarn() { m_driver->Close(); }

Status TScannerModelVarn::openDevice()
{
    if (Status status = mapError(
            m_driver->Open(m_record.m_deviceClass, m_record.m_name, m_record.m_connection, m_modelName.c_str())))
        return status;
    if (Status status = mapError(m_driver->SetLampTimeout(m_lampTimeout)))
        return status;

    if (Status status = mapError(m_attributes.attach()))
        return status;
    // Comes after the device is open, because many of the keys are answered by asking the driver.
    provideKeys();
    listenSync(kParamBrelScanEnabled);

    int32_t type = 0;
    if (Status status = mapError(m_driver->GetScannerType(&type)))
        return status;
    // The setting goes through set() to switchFeeder(), so the keys must have their provider by
    // now.
    if (type == kPellamScrollFed)
        setParam(kParamADFEnabled, true);
    return kNoError;
}

// The order matters: the size replaces part of the format that the chain has set, and the tables
// are sent from a stage that the chain has opened.
Status TScannerModelVarn::open()
{
    m_readState = kPellamFirstRead;
    m_linesRead = 0;
    m_endedEarly = false;
    return catchingMemoryError([&] {
        if (Status status = startScan())
            return status;
        if (Status status = openHardwareChain())
            return status;
        if (Status status = takeScanSize())
            return status;
        if (Status status = mapError(sendDeviceLut()))
            return status;
        return mapError(sendPanelText());
    });
}

Status TScannerModelVarn::startScan()
{
    // Each kept failure is cleared as it is reported, so it stops one scan and not the next. If
    // both are set, the second waits for another try.
    for (HRESULT* failure : {&m_pendingHr, &m_adapterHr}) {
        if (Status status = mapError(std::exchange(*failure, S_OK)))
            return status;
    }

    // Asked before the loop below, so that with the feeder on the height answer checked there is a
    // fresh one.
    const int32_t heightBefore = m_adfEnabled ? currentBedHeight() : 0;
    for (HRESULT* answer : {&m_bedAnswers.width, &m_bedAnswers.height}) {
        if (Status status = mapError(std::exchange(*answer, S_OK)))
            return status;
    }
    const TscanStartRecord10 start = startRecord();
    if (Status status = mapError(m_driver.call<IPellamScanner10, IPellamScanner5, IPellamScanner>(
            [&](auto& driver) { return driver.StartScan(&start); })))
        return status;
    // Counted only once the driver has accepted the start.
    m_sheetsFed += start.m_feeder ? 1 : 0;

    // A feeder may know the length of its sheet only now.
    if (m_adfEnabled) {
        const int32_t height = currentBedHeight();
        // Say the height was 4200 and is now 3300. A scan rectangle that ends at 3600 no longer
        // fits, so the key fires; one that ends at 3000 still fits, and nothing is said.
        if (height != heightBefore && height < getParamRect(kParamScanRect).m_bottom)
            fire(kParamYExtent);
    }
    return kNoError;
}

TscanStartRecord10 TScannerModelVarn::startRecord() const
{
    TscanStartRecord10 start{};
    start.m_analysis = getParamBool(kParamPreviewMode) && getParam(kParamRunKind) == kRunKindAnalysis;
    start.m_adapter = adapterWanted();
    start.m_feeder = m_adfEnabled;
    start.m_negative = start.m_adapter && getParamBool(kParamPhotoNegativeEnabled);
    start.m_deepPixel = getParamBool(kParamDeepPixelActive);
    // m_duplex keeps its value when the feeder is switched off, so it counts only together with
    // the feeder.
    start.m_duplex = m_adfEnabled && m_duplex;
    start.m_templateNumber = templateNumber();
    return start;
}

// Lets the software stages hand over what work they can; opening then sends each stage's settings to the driver.
Status TScannerModelVarn::openHardwareChain()
{
    const bool deepPixel = getParamBool(kParamDeepPixelActive);
    m_imtypStage.setDeepPixel(deepPixel);
    m_lutStage.setDeepPixel(deepPixel);
    m_lutStage.setDataType(m_dataType);
    m_sharpStage.setDataType(m_dataType);
    // Set before anything here can fail, so that close() also closes a chain that opened only in
    // part.
    m_hwChainOpen = true;

    if (Status status = m_downstream ? m_downstream->formatChanged() : kNoError)
        return status;
    negotiateControls(m_geomStage, *this);
    if (Status status = m_sharpStage.open())
        return status;
    m_inFormat = m_outFormat = m_sharpStage.getOutputFormat();
    return kNoError;
}

Status TScannerModelVarn::takeScanSize()
{
    int32_t pixelsPerLine = 0, lines = 0;
    if (Status status = mapError(m_driver->GetScanSize(&pixelsPerLine, &lines)))
        return status;
    // The driver's word is not trusted with sizes that would make the byte counts of the lines negative or overflow.
    if (pixelsPerLine < 1 || pixelsPerLine > kMaxPixelsPerLine || lines < 0)
        return kScannerCommunicationsError;
    // Only the output format takes the driver's size; m_inFormat keeps the chain's. Zero lines are
    // accepted, and pull() then delivers none.
    m_outFormat.setWidth(pixelsPerLine);
    m_outFormat.setHeight(lines);
    return m_downstream ? m_downstream->formatChanged() : kNoError;
}

HRESULT TScannerModelVarn::sendDeviceLut()
{
    // A failed question is returned as a failure, while a plain no returns its success code and
    // sends nothing.
    uint8_t wanted = 0;
    const HRESULT asked = m_driver->HasDeviceLut(&wanted);
    return FAILED(asked) || !wanted ? asked : m_lutStage.sendTables();
}

HRESULT TScannerModelVarn::sendPanelText()
{
    if (getParamBool(kParamPreviewMode) || m_lcdText.empty())
        return S_OK;
    // The exchange empties the text, so it goes out with one scan only. A preview returns earlier
    // and leaves it for the output scan.
    return m_driver->SetLcdString(platform::Bstr(std::exchange(m_lcdText, {})).get());
}

Status TScannerModelVarn::pull(int& lines, TstripBuf& strip)
{
    if (lines < 0)
        return kProgrammerError;
    if (Status status = m_readState == kPellamFirstRead ? mapError(m_driver->BeginRead()) : kNoError)
        return status;
    // With 3000 lines in all and 2950 read, a request for 100 becomes 50. The last term keeps the
    // byte count within 32 bits: at 30000 bytes a line it allows 71582 lines. The max avoids a
    // division by zero.
    lines = std::min({lines, m_outFormat.m_height - m_linesRead, INT32_MAX / std::max(1, m_outFormat.m_bytesPerLine)});
    return lines == 0 ? kNoError : catchingMemoryError([&] { return readLines(lines, strip); });
}

Status TScannerModelVarn::readLines(int& lines, TstripBuf& strip)
{
    const uint32_t bytesPerLine = m_outFormat.m_bytesPerLine;
    const uint32_t bytesWanted = lines * bytesPerLine;
    uint32_t bytesRead = 0;
    const Status status =
        mapError(m_driver->ReadData(m_readState, strip.line(0).data(), bytesWanted, &bytesRead, bytesPerLine));
    // A cancel that comes from the driver is put on the bus as well, where the rest of the engine
    // can see it.
    if (status == kUserCancel)
        setParam(kParamCancel, true);
    if (status)
        return status;

    // Fired before the check, so that a cancel set by a listener takes effect at once. The lines
    // just read are then not counted.
    fire(kParamPercentDone);
    if (getParamBool(kParamCancel))
        return kUserCancel;
    // True only for the first successful read of a scan.
    if (std::exchange(m_readState, kPellamNextRead) == kPellamFirstRead)
        fire(kParamScanStarted);

    // Only whole lines count: 25000 bytes at 10000 a line make 2. The min guards against a driver
    // that reports more than was asked for.
    lines = static_cast<int>(std::min(bytesRead, bytesWanted) / bytesPerLine);
    m_linesRead += lines;
    // A successful read without a whole line marks the end of the page, and close() then corrects
    // the height.
    m_endedEarly = lines == 0;
    return kNoError;
}

Status TScannerModelVarn::close()
{
    const Status ended = mapError(m_driver->EndScan());
    // Must come before the count is cleared, since the lines really read become the height.
    if (std::exchange(m_endedEarly, false))
        m_outFormat.setHeight(m_linesRead);
    m_linesRead = 0;
    // The chain is closed even if EndScan failed, and only if this scan had begun to open it.
    return firstFailure(std::exchange(m_hwChainOpen, false) ? m_sharpStage.close() : kNoError, ended);
}

Status TScannerModelVarn::idlePoll()
{
    // A poll that finds the engine at work, or the device no longer asking, throws away the time
    // waited so far.
    if (getParam(kParamRunState) != kRunIdle || !m_driver.askFlag(&IPellamScanner::QueryIdleAction)) {
        m_idleSince.reset();
    } else if (!m_idleSince) {
        m_idleSince = ticks60();
    } else if (ticks60() - *m_idleSince >= kIdleActionDelayTicks) {
        m_driver->PerformIdleAction();
        // If the device goes on asking, the next action comes after another full delay.
        m_idleSince.reset();
    }
    return kNoError;
}

}  // namespace dravix
