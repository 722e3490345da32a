/*
 * Turns each callback of the session into an `Event`, appends it to one list and then asks the
 * test's reaction for the answer. The queries work on that list alone, so clearing `events` also
 * resets what they report.
 */
#include "system/support/recording_sink.h"

#include <algorithm>

#include "client/received_image.h"

namespace dravix::test {

std::vector<LONG> RecordingSink::codes(Event::Kind kind) const
{
    std::vector<LONG> found;
    for (const Event& event : events) {
        // Progress never enters `found`, so it does not break a run: header, band, percent, band
        // gives two codes.
        const bool furtherBand =
            event.isImage(VN_IMAGECALLBACK_DIB_BUFFER) && !found.empty() && found.back() == event.code;
        if (event.kind == kind && !furtherBand && !event.isImage(VN_IMAGECALLBACK_PERCENT_THERM))
            found.push_back(event.code);
    }
    return found;
}

size_t RecordingSink::bands() const
{
    return std::ranges::count_if(events, [](const Event& event) { return event.isImage(VN_IMAGECALLBACK_DIB_BUFFER); });
}

std::vector<uint8_t> RecordingSink::lastImageFile() const
{
    client::ReceivedImage image, previous;
    for (const Event& event : events) {
        if (event.isImage(VN_IMAGECALLBACK_DIB_HEADER)) {
            // A header may have come without its bands yet, so the last image that had some is
            // kept to fall back on.
            if (!image.empty())
                previous = std::move(image);
            image.begin(event.bytes);
        } else if (event.isImage(VN_IMAGECALLBACK_DIB_BUFFER)) {
            image.addBand(event.bytes);
        }
    }
    return (image.empty() ? previous : image).toBitmapFile();
}

STDMETHODIMP RecordingSink::ImageCallback(LONG message, LONG status, LONG percent, LONG length, unsigned char* buffer)
{
    // The bytes are copied, so they can still be read after the callback has returned.
    return note({Event::kImage, message, status, percent, {buffer, buffer + length}});
}

STDMETHODIMP RecordingSink::ErrorHandler()
{
    Event event{Event::kError};
    // The callback carries no code, so it is fetched now, before a later error can replace it.
    m_session->get_LastError(&event.code);
    return note(event);
}

HRESULT RecordingSink::note(const Event& event)
{
    events.push_back(event);
    // A copy, as the reaction may replace itself.
    const auto reaction = react;
    return reaction ? reaction(event) : S_OK;
}

}  // namespace dravix::test
