// A whole engine, created through COM and driven through its public interfaces, on a machine of the test's own.
//
//     TEST_F(SessionTest, SavesWhatIsOnTheBed)
//     {
//         startWithFile(quarters());        // or: scanner->bed = ...; start();
//         preview();
//         vortan->put_FinalResolution(150);
//         EXPECT_EQ(quarterColors(save()), "rgby");
//     }
#pragma once

#include <gmock/gmock.h>

#include <ostream>

#include "simulated/scanner.h"
#include "support/private_environment.h"
#include "system/support/pictures.h"
#include "system/support/recording_sink.h"

inline bool operator==(const tagRECT& a, const tagRECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline void PrintTo(const tagRECT& rect, std::ostream* out)
{
    *out << rect.left << ',' << rect.top << ',' << rect.right << ',' << rect.bottom;
}

namespace dravix::test {

class SessionTest : public ::testing::Test {
protected:
    SessionTest();
    ~SessionTest() override;

    // A new session with the sink connected, in place of any earlier one. It has yet to be started.
    void create();
    // The same, started. It scans from `scanner` unless a file has been named.
    void start();
    void startWithFile(const Image& picture = quarters());
    void scanFromFile(const std::string& path);
    void scanFromScanner();
    // Without a word to the session.
    void release();

    // One tick of the session's timer. Time stands still within it, so it sees any number of runs to their end.
    void tick();
    // Ticks until the engine is quiet.
    void settle();

    // As large as `AllowedRect`: 254 x 332 at most, unless the test has put another.
    void requestPreview();
    void preview();  // and settle
    // Starts a preview of which every band takes a second, and returns between two ticks with the engine busy.
    void startSlowPreview();

    HRESULT saveAs(const std::string& name, UI_FILE_FORMAT format = UI_BMP);  // in `folder`
    // Lets the engine settle, saves, expects no error, and reads the file back.
    Image save(UI_FILE_FORMAT format = UI_BMP);
    // Prints on pages of 85 x 110 pixels at 10 dpi and gives each page that came out. The spooler refuses any page
    // after the `most`th, so that a job that would print for ever ends.
    std::vector<Image> print(size_t most);
    // The latest preview or transfer that the sink received.
    Image received() const { return decodeBitmap(sink->lastImageFile()); }

    // The value of a property: get(&IVortan::get_ImageType).
    template <class Interface, class T>
    T get(HRESULT (STDMETHODCALLTYPE Interface::*getter)(T*)) const
    {
        T value{};
        EXPECT_EQ((vortan.query<Interface>().get()->*getter)(&value), S_OK);
        return value;
    }

    template <class Interface>
    std::u16string text(HRESULT (STDMETHODCALLTYPE Interface::*getter)(BSTR*)) const
    {
        platform::Bstr value;
        *value.put() = get(getter);
        return platform::textOf(value.get());
    }

    std::vector<LONG> errors() const { return sink->codes(Event::kError); }

    PrivateEnvironment environment;
    ScratchFolder inputs, folder;
    simulated::Scanner scanner;
    platform::ClassRegistration engine;

    platform::ComPtr<RecordingSink> sink;
    platform::ComPtr<IVortan4> vortan;
    platform::ComPtr<IVortan5> vortan5;
    platform::ComPtr<IMultiPhoto> photos;
};

}  // namespace dravix::test
