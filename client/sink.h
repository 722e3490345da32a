// The client's end of the events: keeps the images and the first error, shows progress, and passes Ctrl-C on.
#pragma once

#include <optional>
#include <utility>

#include "client/received_image.h"
#include "dravix/vortan.h"

namespace dravix::client {

// Outlives its connection, and so counts no references.
class Sink final : public IVortanEvents {
public:
    explicit Sink(IVortan& session);
    ~Sink();

    const ReceivedImage& preview() const { return m_preview; }
    const ReceivedImage& transfer() const { return m_transfer; }

    // The first error since the last call; Ctrl-C counts as one.
    VN_ERROR takeError();
    // Whether any event has arrived since the last call.
    bool takeActivity() { return std::exchange(m_wasActive, false); }
    // Whether the scanner has begun a scan since the last call: with the feeder chosen, whether it has fed a sheet.
    bool takeScanStart() { return std::exchange(m_scanStarted, false); }

    void hideProgress();

    STDMETHODIMP QueryInterface(const IID& iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    STDMETHODIMP ImageCallback(LONG message, LONG status, LONG percent, LONG length, unsigned char* buffer) override;
    STDMETHODIMP ErrorHandler() override;
    STDMETHODIMP UpdateUIControls() override { return noteActivity(); }
    STDMETHODIMP SelectionRectChanged() override { return noteActivity(); }
    STDMETHODIMP DimensionsChanged() override { return noteActivity(); }
    STDMETHODIMP DrawRectChanged() override { return noteActivity(); }
    STDMETHODIMP HistogramChanged() override { return noteActivity(); }
    // The steps are all the settings there are: no profiles, no preferences, nobody to ask about the network.
    STDMETHODIMP MessageCallback(LONG) override { return S_OK; }

private:
    HRESULT noteActivity();
    void noteError(VN_ERROR error);
    void showProgress(LONG percent);

    IVortan& m_session;
    ReceivedImage m_preview;
    ReceivedImage m_transfer;
    ReceivedImage* m_receiving = &m_preview;
    VN_ERROR m_error = kNoError;
    bool m_wasActive = false;
    bool m_scanStarted = false;
    bool m_hasTerminal;
    std::optional<LONG> m_shownPercent;
};

}  // namespace dravix::client
