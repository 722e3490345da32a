// A sink that notes every event in order, and lets a test react to them.
#pragma once

#include <functional>
#include <vector>

#include "dravix/vortan.h"
#include "platform/com_object.h"

namespace dravix::test {

struct Event {
    enum Kind { kImage, kMessage, kError, kControls, kDimensions, kSelectionRect, kDrawRect, kHistogram };

    Kind kind;
    LONG code = 0;  // the message; for kError, `LastError`
    LONG status = 0;
    LONG percent = 0;
    std::vector<uint8_t> bytes{};

    bool isImage(LONG message) const { return kind == kImage && code == message; }
};

class RecordingSink : public platform::ComObject<IVortanEvents> {
public:
    // The session is asked for `LastError` only, and is not kept alive.
    explicit RecordingSink(IVortan* session) : m_session(session) {}

    std::vector<Event> events;
    // Called after each event is noted; what it returns is the sink's answer.
    std::function<HRESULT(const Event&)> react;

    // The codes of the events of one kind. Progress is left out, and a run of bands counts once.
    std::vector<LONG> codes(Event::Kind kind) const;

    // How many bands of image data have come so far.
    size_t bands() const;

    // The latest image that has any bands, as the bytes of a BMP file.
    std::vector<uint8_t> lastImageFile() const;

    STDMETHODIMP ImageCallback(LONG message, LONG status, LONG percent, LONG length, unsigned char* buffer) override;
    STDMETHODIMP ErrorHandler() override;
    STDMETHODIMP MessageCallback(LONG message) override { return note({Event::kMessage, message}); }
    STDMETHODIMP UpdateUIControls() override { return note({Event::kControls}); }
    STDMETHODIMP DimensionsChanged() override { return note({Event::kDimensions}); }
    STDMETHODIMP SelectionRectChanged() override { return note({Event::kSelectionRect}); }
    STDMETHODIMP DrawRectChanged() override { return note({Event::kDrawRect}); }
    STDMETHODIMP HistogramChanged() override { return note({Event::kHistogram}); }

private:
    HRESULT note(const Event& event);

    IVortan* m_session;
};

}  // namespace dravix::test
