// Properties: what reads back, how values are converted, and the profile and preference requests.
#include <cmath>
#include <numeric>

#include "system/support/session_test.h"

namespace dravix::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

using Settings = SessionTest;

// A getter with nowhere to put its answer: every argument is zero, the last of them the pointer.
struct NullGetter {
    // The member pointer alone supplies both the interface and the argument types. The closure
    // keeps them behind one std::function signature, so getters of different interfaces and
    // argument counts fit in one array.
    template <class Interface, class... Types>
    NullGetter(const char* getterName, HRESULT (STDMETHODCALLTYPE Interface::*getter)(Types...))
        : name(getterName), call([getter](const platform::ComPtr<IVortan4>& session) {
              return (session.query<Interface>().get()->*getter)(Types{}...);
          })
    {
    }
    // This makes the placeholder entry, with a null name and an empty call. Loops must test the
    // name before calling, since an empty std::function throws when it is invoked.
    NullGetter() = default;

    const char* name = nullptr;
    std::function<HRESULT(const platform::ComPtr<IVortan4>&)> call;
};

// The member list is expanded here into array elements. Methods, setters and arrays become
// placeholders, while getters become real entries, such as "Mirror" with the address of
// get_Mirror. The macros must be undefined afterwards, because PROPERTY is defined again below
// with a single parameter.
#define METHOD(Interface, Name) NullGetter()
#define PUT(Interface, Name) NullGetter()
#define ARRAY(Interface, Name) NullGetter()
#define GET(Interface, Name) NullGetter(#Name, &Interface::get_##Name)
#define PROPERTY(Interface, Name) GET(Interface, Name)
const NullGetter kEveryMember[] = {
#include "client/member_list.inc"
};
#undef METHOD
#undef PUT
#undef ARRAY
#undef GET
#undef PROPERTY

// One row of a put-and-read-back check. T is the type that the setter takes by value and the
// getter writes through its pointer.
template <class T>
struct Property {
    const char* name;
    HRESULT (STDMETHODCALLTYPE IVortan4::*getter)(T*);
    HRESULT (STDMETHODCALLTYPE IVortan4::*setter)(T);
    // readBack differs from put where the engine converts the value: RotateTo90 put as 5 reads
    // back as VN_ROTATETO_90.
    T initial, put, readBack;
};

// Fills the first three fields of a row, which leaves the row to give initial, put and readBack.
#define PROPERTY(Name) #Name, &IVortan4::get_##Name, &IVortan4::put_##Name

TEST_F(Settings, StartAtTheirDefaultsAndReadBackAsConverted)
{
    // The odd values show the conversions: 7 put into an on/off setting reads back as 1, while
    // channel 9, white level 60000 and retinex mask 3 all read back as the initial value.
    const Property<LONG> integers[] = {
        {PROPERTY(ImageType), VN_COLOR, VN_PALETTE_SPOT, VN_PALETTE_OPT},
        {PROPERTY(ImageType), VN_COLOR, VN_PALETTE_WEB, VN_PALETTE_WEB},
        {PROPERTY(ImageType), VN_COLOR, VN_PALETTE_SYS, VN_PALETTE_SYS},
        {PROPERTY(ImageType), VN_COLOR, VN_BWHALFTONE, VN_BWHALFTONE},
        {PROPERTY(BlackWhiteScanChannel), VN_NTSC_GRAY_CHANNEL, VN_BLUE_CHANNEL, VN_BLUE_CHANNEL},
        {PROPERTY(BlackWhiteScanChannel), VN_NTSC_GRAY_CHANNEL, 9, VN_NTSC_GRAY_CHANNEL},
        {PROPERTY(RotateTo90), 0, 5, VN_ROTATETO_90},
        {PROPERTY(RotateTo90), 0, -1, VN_ROTATETO_0},
        {PROPERTY(SelectionAspectLock), 0, 7, 1},
        {PROPERTY(WhiteLevel), 0, 60000, 0},
        {PROPERTY(RetinexMask), 0, 3, 0},
        {PROPERTY(NoiseReductionEnabled), 1, 0, 0},
        {PROPERTY(AutoThresholdEnabled), 1, 0, 0},
        {PROPERTY(JPEGCompressionQuality), 2, 40, 40},
        {PROPERTY(ADFPrintScaleToFit), 1, 0, 0},
        {PROPERTY(CopyScanEnabled), 0, 1, 1},
        {PROPERTY(AutoRotateScanFromAPF), 0, 5, 1},
    };
    // These values are exact in binary, so comparing them for equality is sound.
    const Property<double> reals[] = {
        {PROPERTY(Saturation), 1.0, 1.25, 1.25},
        {PROPERTY(PercentScale), 100.0, 50.0, 50.0},
    };
    // A generic lambda, because the two tables have different element types.
    const auto check = [&](const auto& properties) {
        for (const auto& property : properties) {
            SCOPED_TRACE(property.name);
            // Every row needs its own start: the first ImageType row leaves VN_PALETTE_OPT behind,
            // and the next expects VN_COLOR again.
            start();
            EXPECT_EQ((vortan.get()->*property.getter)(nullptr), E_POINTER);
            EXPECT_EQ(get(property.getter), property.initial);
            EXPECT_EQ((vortan.get()->*property.setter)(property.put), S_OK);
            EXPECT_EQ(get(property.getter), property.readBack);
        }
    };
    startWithFile();
    check(integers);
    check(reals);
}

TEST_F(Settings, NullPointersAreRefused)
{
    create();
    LONG count = 0;
    EXPECT_THAT((std::vector{vortan->Click2Select(nullptr), vortan->HistogramData(nullptr, nullptr, nullptr),
                             vortan->HistogramDataBW(nullptr), vortan->PaletteDataAlloc(nullptr),
                             vortan->get_TwainImageInfo(nullptr), vortan->get_PixelColor({}, nullptr),
                             vortan->get_SelectionRect(nullptr), vortan->get_Version(nullptr),
                             vortan->get_MessageValue(1, nullptr), photos->GetAllPhotos(&count, nullptr)}),
                Each(E_POINTER));
    EXPECT_EQ(vortan->SaveToFile(UI_BMP, nullptr), E_INVALIDARG);
    // A null BSTR counts as an empty string by COM convention, so this is an accepted value and
    // not a missing pointer.
    EXPECT_EQ(vortan->put_DeviceName(nullptr), S_OK);

    // No getter starts the session only to find that it has nowhere to answer.
    int getters = 0;
    for (const NullGetter& getter : kEveryMember) {
        if (getter.name) {
            EXPECT_EQ(getter.call(vortan), E_POINTER) << getter.name;
            ++getters;
        }
    }
    // Without this, a list that expanded to placeholders alone would pass the loop with nothing
    // checked.
    EXPECT_GT(getters, 100);
    EXPECT_EQ(scanner.device().driversMade, 0);
    EXPECT_THAT(sink->events, testing::IsEmpty());
}

TEST_F(Settings, SizesInPixelsAreInchesTimesTheResolution)
{
    startWithFile();
    vortan->put_FinalResolution(300);
    vortan->put_OutputUnits(kUnitsPixels);
    // Cleared after the setters, so that the check below sees only events raised by reading the
    // width.
    sink->events.clear();
    EXPECT_NEAR(get(&IVortan::get_OutputWidth), 600, 0.01);
    EXPECT_TRUE(sink->events.empty());
    // Three bytes a pixel, in units of 1048576 bytes: 600 x 900 x 3 is 1620000 bytes, or about
    // 1.54.
    EXPECT_NEAR(get(&IVortan::get_ImageSize), 600 * 900 * 3 / 1048576.0, 0.05);

    // Taken in the current units: 300 pixels at 300 dpi read back as 1.0 once the units are
    // inches. The put itself must leave the units as pixels.
    vortan->put_SelectionWidth(300);
    EXPECT_EQ(get(&IVortan::get_OutputUnits), kUnitsPixels);
    vortan->put_OutputUnits(kUnitsInches);
    EXPECT_NEAR(get(&IVortan::get_SelectionWidth), 1.0, 0.01);
}

TEST_F(Settings, WildNumbersDoNoHarm)
{
    startWithFile();
    preview();
    for (const double wild : {std::nan(""), 1e300, -1e300, 0.0}) {
        for (const auto setter : {&IVortan::put_MidtoneGamma, &IVortan::put_Saturation, &IVortan::put_OutputWidth,
                                  &IVortan::put_SelectionHeight, &IVortan::put_PercentScale})
            EXPECT_EQ((vortan.get()->*setter)(wild), S_OK);
        vortan5->put_Gamma(wild);
        settle();
    }
    for (const LONG wild : {INT32_MIN, INT32_MAX}) {
        // The width of this rectangle is 4294967295, which overflows 32 bits. The height is zero
        // in the first round and overflows likewise in the second.
        vortan->put_SelectionRect({INT32_MIN, INT32_MIN, INT32_MAX, wild});
        vortan->put_FinalResolution(wild);
        photos->put_CurrentPhoto(wild);
        vortan->put_CurrentPageADFMultiPagePreview(wild);
        settle();
    }
    vortan5->put_Gamma(2.2);
    vortan->ResetControls();
    preview();
    EXPECT_EQ(quarterColors(received()), "rgby");
}

TEST_F(Settings, ResetControlsUndoesMoreThanAPreviewDoes)
{
    startWithFile();
    const auto adjust = [&] {
        vortan->put_Mirror(1);
        vortan->RotateClockwise();
        vortan->put_InvertColors(1);
        vortan->put_Saturation(0.5);
        vortan->put_PercentScale(200);
        vortan->put_FinalResolution(150);
        vortan5->put_DustAndScratchEnabled(1);
    };
    // The three settings expected to be zero are summed into the first number, and the rest follow
    // one by one.
    const auto state = [&] {
        return std::vector<double>{
            double(get(&IVortan::get_Mirror) + get(&IVortan::get_RotateTo90) + get(&IVortan::get_InvertColors)),
            get(&IVortan::get_Saturation), get(&IVortan::get_PercentScale), double(get(&IVortan::get_FinalResolution)),
            double(get(&IVortan5::get_DustAndScratchEnabled))};
    };
    adjust();
    preview();
    // The resolution of 150 and the dust filter outlive the preview; only ResetControls takes them
    // back, to 200 and 0.
    EXPECT_THAT(state(), ElementsAre(0, 1.0, 100, 150, 1));
    // Needed again, since the preview has already undone most of the adjustments.
    adjust();
    vortan->ResetControls();
    EXPECT_THAT(state(), ElementsAre(0, 1.0, 100, 200, 0));
}

TEST_F(Settings, TheProbeAndTheHistogramsDescribeThePreview)
{
    startWithFile();
    preview();

    // Filled with -1 to show that a point outside the preview succeeds yet leaves the colour
    // untouched.
    VN_COLOR_VAL color{-1, -1, -1};
    EXPECT_EQ(vortan->get_PixelColor({5000, 5000}, &color), S_OK);
    EXPECT_EQ(color.red, -1);
    vortan->get_PixelColor({170, 50}, &color);
    EXPECT_NEAR(color.green, received().at(170, 50, 1), 600);
    EXPECT_NEAR(color.blue, received().at(170, 50, 2), 600);

    std::vector<LONG> green(kHistogramBinCount);
    EXPECT_EQ(vortan->HistogramData(nullptr, green.data(), nullptr), S_OK);
    const auto middle = green.begin() + kHistogramBinCount / 2;
    const double dark = std::accumulate(green.begin(), middle, 0), light = std::accumulate(middle, green.end(), 0);
    // Of the red, green, blue and yellow quarters, green and yellow are bright in the green
    // channel and the other two dark, so the halves of the histogram balance.
    EXPECT_NEAR(dark / light, 1.0, 0.05);
}

TEST_F(Settings, AFileHasNoDeviceTexts)
{
    startWithFile();
    EXPECT_EQ(text(&IVortan::get_DeviceName), u"");
    EXPECT_EQ(text(&IVortan::get_HWLCDString), u"");
    EXPECT_EQ(text(&IVortan3::get_HWFirmwareVersion), u"");
    EXPECT_EQ(text(&IVortan3::get_HWModelString), u"0.0");
}

class Profile : public SessionTest {
protected:
    void SetUp() override
    {
        startWithFile();
        // Plays the client that applies a profile when asked. It notes the profile's name as
        // readable during the load, and checks that the automatic threshold, on by default, is off
        // meanwhile.
        sink->react = [this](const Event& event) {
            if (event.kind == Event::kMessage && event.code == VN_MESSAGE_LOADPROFILE) {
                loads.push_back(text(&IVortan::get_ScanSettingsProfile));
                EXPECT_FALSE(get(&IVortan::get_AutoThresholdEnabled));
                vortan->put_AutoColorEnabled(1);
                vortan->put_Saturation(0.5);
            }
            return S_OK;
        };
        vortan->LoadProfile(platform::Bstr(u"photo").get());
    }

    std::vector<std::u16string> loads;
};

TEST_F(Profile, NamedBeforeTheFirstPreviewIsLoadedOnceMoreAfterIt)
{
    preview();
    EXPECT_THAT(loads, ElementsAre(u"photo", u"photo"));
    // A preview returns the saturation to 1.0, so 0.5 here shows that the profile was applied
    // after it.
    EXPECT_EQ(get(&IVortan::get_Saturation), 0.5);
    EXPECT_TRUE(get(&IVortan::get_AutoThresholdEnabled));
    EXPECT_FALSE(get(&IVortan::get_AutoColorEnabled));
    EXPECT_EQ(text(&IVortan::get_ScanSettingsProfile), u"");
}

TEST_F(Profile, IsLoadedTwiceByASaveWithoutAPreview)
{
    // Drops whatever SetUp recorded, so that both entries below come from the save.
    loads.clear();
    save();
    EXPECT_THAT(loads, ElementsAre(u"photo", u"photo"));
}

TEST_F(Settings, PreferencesWaitWhileBusyAndCannotChangeThePhotoFeedersQuality)
{
    startWithFile();
    startSlowPreview();
    vortan->LoadPreferences();
    EXPECT_TRUE(sink->codes(Event::kMessage).empty());
    settle();
    EXPECT_THAT(sink->codes(Event::kMessage), ElementsAre(VN_MESSAGE_SETPREFERENCES));

    // The sink now tries the change on every event and returns the setter's own result. The
    // setting must still read as off afterwards.
    sink->react = [&](const Event&) { return vortan->put_BestQualityAPFEnabled(1); };
    vortan->LoadPreferences();
    EXPECT_FALSE(get(&IVortan::get_BestQualityAPFEnabled));
}

}  // namespace
}  // namespace dravix::test
