/*
 * Connects the scan controller with the tone stages and looks after the settings that span both.
 * Bus changes arrive in changed(), which refreshes the default resolution where needed and then
 * marks the model dirty unless updates are suspended. createSource() picks a file or a scanner.
 * The scan hooks switch the automatic histograms, and beginOutput() and endOutput() bracket an
 * output, during which the clip alarms are off.
 */
#include "model/image_model.h"

#include "device/discovery.h"
#include "io/sources/file_source_factory.h"
#include "platform/com.h"

namespace dravix {

cImageModel::cImageModel(cParamRoot* root) : TimageModel(root), m_tone(root, [this] { releaseChain(); })
{
    m_modelNeuron.emplace(root, *this, &cImageModel::changed, &cImageModel::get, &cImageModel::set);
    m_modelNeuron->provide({kParamHistogramAuto, kParamThresholdAuto, kParamAutoResolutionEnabled});
    m_modelNeuron->listen({kParamSuspendUpdates, kParamResumeUpdates});
    m_modelNeuron->listenSync({kParamBrelScanEnabled, kParamImageType, kParamDefaultResolutionBilevel,
                               kParamDefaultResolution, kParamDefaultResolutionBrel});
    addSubscriptions();
}

cImageModel::~cImageModel()
{
    // The neuron calls back into this object, so it goes before anything else is taken down.
    m_modelNeuron.reset();
    leaveBus();
}

// Whatever changes the look of the preview.
void cImageModel::addSubscriptions()
{
    for (ParamKey key : kToneKeys)
        m_modelNeuron->listen(key);
    m_modelNeuron->listen({kParamImageType, kParamSharpenLevel, kParamBlackWhiteThreshold, kParamThresholdAuto,
                           kParamSelectionRect, kParamResetHues, kParamResetSaturation, kParamHighlightClipAlarm,
                           kParamShadowClipAlarm, kParamInvertColors, kParamPhotoNegativeEnabled,
                           kParamEnhancedColorEnabled, kParamAutoFadedColorEnabled, kParamRetinexEnabled,
                           kParamSaveRequest});
    m_modelNeuron->listen({kParamRotateClockwise, kParamRotateCounterClockwise, kParamRotateSet0, kParamRotateSet90,
                           kParamRotateSet180, kParamRotateSet270, kParamResetRotation, kParamResetMirror,
                           kParamMirrorState});
}

ParamValue cImageModel::get(ParamKey key)
{
    switch (key) {
    case kParamHistogramAuto: return m_histogramAuto;
    case kParamThresholdAuto: return m_thresholdAuto;
    case kParamAutoResolutionEnabled: return m_autoResolution;
    default: return {};
    }
}

void cImageModel::set(ParamKey key, ParamValue value)
{
    switch (key) {
    case kParamHistogramAuto: m_histogramAuto = value.asBool(); break;
    case kParamThresholdAuto: m_thresholdAuto = value.asBool(); break;
    case kParamAutoResolutionEnabled:
        // Stored before the resolution is applied: setFinalResolution() asks for this flag and,
        // finding it still off, would set the key once more.
        m_autoResolution = value.asBool();
        applyDefaultResolution();
        break;
    default: break;
    }
}

void cImageModel::changed(ParamKey key)
{
    switch (key) {
    case kParamSuspendUpdates: m_suspended = true; break;
    // The resume itself goes on to the test below, so one kParamModelDirty stands for the changes
    // held back since the suspend.
    case kParamResumeUpdates: m_suspended = false; break;
    case kParamDefaultResolution:
    case kParamDefaultResolutionBilevel:
    case kParamDefaultResolutionBrel:
    case kParamImageType:
    case kParamBrelScanEnabled: applyDefaultResolution(); break;
    default: break;
    }
    if (!m_suspended)
        m_bus.fire(kParamModelDirty);
}

void cImageModel::applyDefaultResolution()
{
    // With the automatic resolution off, the user's own choice is left alone when the image type
    // or a default changes.
    if (m_autoResolution)
        m_bus.setParam(kParamFinalResolution, defaultResolution());
}

std::unique_ptr<Tsource> cImageModel::createSource()
{
    // This value serves the file branch, where open() gives only a null pointer for a failure. The
    // scanner branch hands the variable to its own open().
    Status status = kFileOpenError;
    std::unique_ptr<Tsource> source;
    if (TfileSrc::isRequested())
        source = TfileSrc(m_root).open();
    else
        source = TscanSrc(m_root).open(status,
                                       platform::textOf(m_bus.getParamPointer<const OLECHAR>(kParamDeviceNameRequest)));
    // kMissingScannerError is the fallback for when there is no source and status holds no
    // failure.
    if (!source)
        m_bus.setParam(kParamLastError, firstFailure(status, kMissingScannerError));
    if (m_bus.getParamBool(kParamToneChainVariant))
        m_tone.useEdgeSelectiveSharpening();
    return source;
}

Transform* cImageModel::addToneStages(Transform* tail) { return m_tone.linkBehind(tail, !showsPreview()); }

bool cImageModel::samplePixel(TpixelSample& sample) { return m_tone.probePixel(sample); }

void cImageModel::switchHistograms(bool on)
{
    // A switch whose automatic setting is off is not touched, neither at the start of a scan nor
    // at its end.
    if (m_histogramAuto)
        m_bus.setParam(kParamHistogramEnabled, on);
    if (m_thresholdAuto)
        m_bus.setParam(kParamThresholdCollect, on);
}

void cImageModel::onScanBegin()
{
    switchHistograms(true);
    m_bus.setParam(kParamPreviewMode, true);
}

void cImageModel::onScanEnd() { switchHistograms(false); }

// The clip alarms paint the preview only.
void cImageModel::beginOutput()
{
    for (ParamKey alarm : {kParamHighlightClipAlarm, kParamShadowClipAlarm}) {
        // Only alarms that are on are remembered, so endOutput() does not turn on one that the
        // user had off.
        if (m_bus.getParamBool(alarm)) {
            m_suspendedAlarms.push_back(alarm);
            m_bus.setParam(alarm, false);
        }
    }
    m_bus.setParam(kParamPreviewMode, false);
}

void cImageModel::endOutput()
{
    // The list is emptied as it is taken, so a second endOutput() without a new beginOutput()
    // turns no alarm on.
    for (ParamKey alarm : std::exchange(m_suspendedAlarms, {}))
        m_bus.setParam(alarm, true);
    m_bus.setParam(kParamPreviewMode, true);
}

}  // namespace dravix
