// Previews the default scanner, and saves the area that the engine selects. Needs `regsvr32 dravix.dll`.
#include <dravix/vortan.h>

// Outlives the session, and so counts no references.
struct Sink : IVortanEvents {
    // Hands out the pointer without counting it, and sets it to null on refusal, as COM requires.
    STDMETHODIMP QueryInterface(const IID& iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == kIid ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP ImageCallback(LONG message, LONG, LONG, LONG, unsigned char*) override
    {
        // Or-ed in, so that later messages cannot clear it.
        previewing |= message == VN_IMAGECALLBACK_DIB_HEADER;  // the bands follow it
        return S_OK;                                           // or kCancelJob
    }
    // Nothing is kept here, as main asks for the last error after each message.
    STDMETHODIMP ErrorHandler() override { return S_OK; }
    STDMETHODIMP MessageCallback(LONG) override { return S_OK; }
    STDMETHODIMP UpdateUIControls() override { return S_OK; }
    STDMETHODIMP SelectionRectChanged() override { return S_OK; }
    STDMETHODIMP DimensionsChanged() override { return S_OK; }
    STDMETHODIMP DrawRectChanged() override { return S_OK; }
    STDMETHODIMP HistogramChanged() override { return S_OK; }

    // Tells a preview that has not begun from one that has ended, as the engine may not be busy in
    // either case.
    bool previewing = false;
};

int main()
{
    CoInitialize(nullptr);
    IVortan* scanner = nullptr;
    if (FAILED(CoCreateInstance(CLSID_Vortan, nullptr, CLSCTX_INPROC_SERVER, IVortan::kIid, (void**)&scanner)))
        return kExternalComponentBrokenMissing;

    Sink sink;
    LONG cookie = 0, busy = 0, error = kNoError;
    // Connected before starting up, so that the sink is there for events from then on.
    scanner->ConnectEvents(&sink, &cookie);
    scanner->Startup();
    scanner->put_AllowedRect({0, 0, 640, 880});
    scanner->Preview();

    // The preview runs from a timer on this thread.
    for (MSG message; !error && (!sink.previewing || busy) && GetMessage(&message, nullptr, 0, 0) > 0;) {
        // Gives the timer its turn; the state is read afterwards. The loop also ends when
        // GetMessage returns 0 for WM_QUIT or -1 for a failure.
        DispatchMessage(&message);
        scanner->get_IsBusy(&busy);
        scanner->get_LastError(&error);
    }
    if (!error) {
        // A BSTR carries its length in front of its text, so a plain wide literal will not do; the
        // caller frees it.
        BSTR name = SysAllocString(L"scan.png");
        scanner->put_FinalResolution(300);
        scanner->SaveToFile(UI_PNG, name);
        scanner->get_LastError(&error);
        SysFreeString(name);
    }

    // Shuts down while the sink is still connected, and releases the last pointer before COM is
    // closed.
    scanner->Shutdown();
    scanner->DisconnectEvents(cookie);
    scanner->Release();
    CoUninitialize();
    return error;
}
