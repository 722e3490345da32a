/*
 * Offers an image on the bus under four keys that the subclass picks. Firing a key tells the
 * listeners to fetch its value, which get() answers from the members, so these are set before each
 * fire. The header goes out once at the start, then each band together with its place. The preview
 * variant also keeps the header it had before a zoom, to bring it back if needed.
 */
#include "io/destinations/dib_destination.h"

namespace dravix {

TDibDest::TDibDest(cParamRoot* root, const DibKeys& keys) : Tdest(root), m_keys(keys)
{
    m_outputMode = kLayoutDib;
    // Providing tells the listeners, who must find by then that there is no image yet.
    provide({keys.headerValid, keys.header, keys.band, keys.bandRecord});
}

ParamValue TDibDest::get(ParamKey key)
{
    if (key == m_keys.header)
        return &m_header;
    if (key == m_keys.band)
        return m_bandStrip;
    if (key == m_keys.bandRecord)
        return &m_bandRecord;
    return key == m_keys.headerValid && m_headerValid;
}

Status TDibDest::postInit()
{
    m_linesDone = 0;
    // The flag is down while the header changes and up again before the fire, since a listener may
    // read both during it.
    m_headerValid = false;
    m_header.setFormat(m_outFormat);
    m_headerValid = true;
    fire(m_keys.header);
    return kNoError;
}

Status TDibDest::onLinesAfter(int& lines, TstripBuf& strip)
{
    if (lines == 0)
        return kNoError;
    // In the order top, left, bottom, right: 16 lines after the first 32, at a width of 800, give
    // 32, 0, 48, 800.
    m_bandRecord = {m_linesDone, 0, m_linesDone + lines, m_header.header().width};
    m_bandStrip = &strip;
    fire(m_keys.band);
    // The strip is the caller's, so the pointer must not outlast the notification.
    m_bandStrip = nullptr;
    m_linesDone += lines;
    return kNoError;
}

TVortanWindow::TVortanWindow(cParamRoot* root)
    : TDibDest(root, {kParamDibHeader, kParamDibBuffer, kParamDibBandInfo, kParamPreviewWindow})
{
    // The session begins a zoom with kParamCacheSpoolZoom and an unzoom with kParamCacheSpoolUnzoom, before either
    // makes the preview stale.
    listen({kParamDataInvalid, kParamCacheSpoolZoom, kParamCacheSpoolUnzoom, kParamRunStarted, kParamDibBuffer,
            kParamLastError, kParamRunFinished});
}

void TVortanWindow::changed(ParamKey key)
{
    // Comes first because the branches below save or clear the same two members: a preview that is
    // brought back has to be in place by then.
    if (const std::optional<Shown> before = m_zoomTrial.follow(*this, key)) {
        m_header = before->header;
        m_headerValid = before->valid;
    }
    if (key == kParamCacheSpoolZoom || key == kParamCacheSpoolUnzoom)
        m_zoomTrial.keep({m_header, m_headerValid});
    else if (key == kParamDataInvalid)
        m_headerValid = false;
}

Status TVortanWindow::postClose()
{
    fire(kParamDibEnd);
    return kNoError;
}

TWiaDest::TWiaDest(cParamRoot* root)
    : TDibDest(root, {kParamWiaHeader, kParamWiaBand, kParamWiaBandInfo, kParamWiaHeaderValid})
{
}

}  // namespace dravix
