// After a change between the glass, the feeder and the film adapter, every output is of the source chosen: nothing
// scanned, found or kept of the other one is handed over in its place.
#include <map>
#include <ostream>

#include "platform/printer.h"
#include "system/support/session_test.h"

namespace dravix::test {
namespace {

using simulated::Color;
using simulated::Scene;

enum class Source { kGlass, kFeeder, kFilm };
// With the page analysis on in one of its modes, or with none of them and a selection of the caller's.
enum class Mode { kAutoCrop, kStraighten, kSeveralPhotos, kSelection };

constexpr LONG kOutputDpi = 50;
constexpr int kSheets = 3;

// Bed units. It lies inside every bed but the film adapter's, which is 1440 units wide.
constexpr tagRECT kCallerSelection{900, 300, 1800, 900};
constexpr LONG kFilmWidth = 1440;

// Each source shows its own colour: red photos on the glass, green ones on each sheet, a blue slide in the adapter.
constexpr Color kRed{0.6f, 0.03f, 0.03f}, kGreen{0.03f, 0.6f, 0.03f}, kBlue{0.03f, 0.03f, 0.6f};

simulated::Picture flat(Color color, int32_t width, int32_t height)
{
    return {width, height, 300, [color](int32_t, int32_t) { return toPixel(color); }};
}

// Three turned photos, the first under the caller's selection.
Scene threePhotos(int32_t height, Color color)
{
    return Scene{2550, height, simulated::kLidColor, {}}
        .lay(flat(color, 1600, 1000), 1200, 750, 3)
        .lay(flat(color, 900, 1200), 700, 2300, -4)
        .lay(flat(color, 800, 1000), 1900, 2600, 5);
}

Scene oneSlide() { return Scene{kFilmWidth, 1560, Color::grey(0.002f), {}}.lay(flat(kBlue, 800, 600), 1000, 600, 2); }

// Of 'r', 'g' and 'b', those that make up more than a twentieth of the picture.
std::string coloursOf(const Image& picture)
{
    std::map<char, int64_t> counts;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const Rgb color = picture.rgbAt(x, y);
            for (int channel = 0; channel < 3; ++channel) {
                const int level = color[channel] / 257;
                const int others = std::max(color[(channel + 1) % 3], color[(channel + 2) % 3]) / 257;
                counts["rgb"[channel]] += level > 100 && level > others + 60;
            }
        }
    }
    std::string colours;
    for (const auto& [colour, count] : counts) {
        if (count * 20 > int64_t{picture.width()} * picture.height())
            colours += colour;
    }
    return colours;
}

// What one output gave, and how many sheets the outputs have fed up to it.
struct Output {
    std::string what;
    int width = 0, height = 0;  // a print: its pages
    std::string colours;
    size_t fed = 0;
};

void PrintTo(const Output& output, std::ostream* out)
{
    *out << output.what << " " << output.width << "x" << output.height << " " << output.colours << ", fed "
         << output.fed;
}

MATCHER_P2(IsLike, expected, slack, "is like " + testing::PrintToString(expected))
{
    return arg.what == expected.what && std::abs(arg.width - expected.width) <= slack &&
           std::abs(arg.height - expected.height) <= slack && arg.colours == expected.colours &&
           arg.fed == expected.fed;
}

class SourceChange : public SessionTest {
protected:
    SourceChange()
    {
        scanner->bed = threePhotos(3510, kRed);
        scanner->adapter.holder.slides = oneSlide();
    }

    void startFresh(Mode mode)
    {
        scanner->feeder.sheets.assign(kSheets, {threePhotos(3300, kGreen)});
        start();
        vortan->put_PercentScaleDefault(100);
        vortan->put_FinalResolution(kOutputDpi);
        vortan->put_AutoCropEnabled(mode == Mode::kAutoCrop);
        vortan->put_AutoStraightenEnabled(mode == Mode::kStraighten);
        photos->put_MultiPhotoEnabled(mode == Mode::kSeveralPhotos);
    }

    // Each switch that goes off before the one that comes on.
    void choose(Source source)
    {
        if (source != Source::kFeeder)
            vortan->put_ADFEnabled(0);
        if (source != Source::kFilm)
            vortan->put_BrelScanEnabled(0);
        if (source == Source::kFeeder)
            vortan->put_ADFEnabled(1);
        if (source == Source::kFilm)
            vortan->put_BrelScanEnabled(1);
        ASSERT_EQ(get(&IVortan2::get_ADFEnabled), source == Source::kFeeder);
        ASSERT_EQ(get(&IVortan::get_BrelScanEnabled), source == Source::kFilm);
    }

    // Every output that a front end asks for: a save, then one of each photo found, a hand-over and a print.
    std::vector<Output> outputs()
    {
        std::vector<Output> made;
        const size_t sheets = scanner->feeder.sheets.size();
        const auto note = [&](std::string what, const Image& picture) {
            made.push_back({std::move(what), picture.width(), picture.height(), coloursOf(picture),
                            sheets - scanner->feeder.sheets.size()});
        };
        note("save", save());
        const LONG count = get(&IMultiPhoto::get_NumberOfPhotos);
        for (LONG photo = 0; photo < count && get(&IMultiPhoto::get_MultiPhotoEnabled); ++photo) {
            photos->put_CurrentPhoto(photo);
            note("photo " + std::to_string(photo), save());
        }
        settle();
        EXPECT_EQ(vortan->SaveToWIA(), S_OK);
        note("hand-over", received());

        std::vector<Image> pages;
        const platform::RasterPrinter printer({{85, 110}, {10, 10}}, [&](auto call, const auto& page) {
            if (call == platform::SpoolerCall::kEndPage)
                pages.push_back(pictureOf(page));
            return pages.size() > kSheets ? platform::kSpoolerError : platform::kSpoolerDone;
        });
        EXPECT_EQ(vortan->Print(printer.handle()), S_OK);
        std::string colours;
        for (const Image& page : pages)
            colours += coloursOf(page) + ";";
        made.push_back({"print", static_cast<int>(pages.size()), 0, colours, sheets - scanner->feeder.sheets.size()});
        EXPECT_THAT(errors(), ::testing::IsEmpty());
        return made;
    }
};

struct Change {
    Source from, to;
    Mode mode;
    bool previewedAgain;
};

class EachChange : public SourceChange, public ::testing::WithParamInterface<Change> {};

// A change of source after a preview of the first, then each output: what a fresh session of the new source gives, in
// the new source's colour, feeding as many sheets. The caller's selection is carried over, cut to fit the new bed,
// and scans as it does when put on the new source; a fed sheet's preview may have moved its edges by a bed unit.
// Previewed again after the change, the outputs are those of a fresh session previewed once.
TEST_P(EachChange, GivesTheOutputsOfAFreshSessionOfTheNewSource)
{
    const auto [from, to, mode, previewedAgain] = GetParam();
    tagRECT carried = kCallerSelection;
    if (from == Source::kFilm || to == Source::kFilm)
        carried.right = kFilmWidth;
    const bool carriesSelection = mode == Mode::kSelection && !previewedAgain;

    startFresh(mode);
    choose(to);
    if (previewedAgain)
        preview();
    if (carriesSelection)
        vortan->put_ScannerSelectionRect(carried);
    const std::vector<Output> fresh = outputs();

    startFresh(mode);
    choose(from);
    preview();
    if (mode == Mode::kSelection)
        vortan->put_ScannerSelectionRect(kCallerSelection);
    choose(to);
    if (previewedAgain) {
        preview();
    } else {
        // Nor are the photos found on the old source left to choose from.
        LONG count = -1;
        tagRECT* boxes = nullptr;
        EXPECT_EQ(photos->GetAllPhotos(&count, &boxes), S_OK);
        const platform::TaskPtr<tagRECT> owner(boxes);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(get(&IMultiPhoto::get_NumberOfPhotos), 0);
    }
    const std::vector<Output> changed = outputs();

    std::vector<testing::Matcher<Output>> likeFresh;
    for (const Output& output : fresh)
        likeFresh.push_back(IsLike(output, carriesSelection ? 1 : 0));
    EXPECT_THAT(changed, testing::ElementsAreArray(likeFresh));

    const std::string colour(1, "rgb"[static_cast<int>(to)]);
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.front().colours, colour);
    if (carriesSelection) {
        const Output wanted{"save", (carried.right - carried.left) * kOutputDpi / 300,
                            (carried.bottom - carried.top) * kOutputDpi / 300, colour, changed.front().fed};
        EXPECT_THAT(changed.front(), IsLike(wanted, 1));
    }
}

std::vector<Change> everyChange()
{
    using enum Source;
    std::vector<Change> table;
    for (const auto& [from, to] : {std::pair{kGlass, kFeeder},
                                   {kFeeder, kGlass},
                                   {kGlass, kFilm},
                                   {kFilm, kGlass},
                                   {kFeeder, kFilm},
                                   {kFilm, kFeeder}}) {
        for (const Mode mode : {Mode::kAutoCrop, Mode::kStraighten, Mode::kSeveralPhotos, Mode::kSelection}) {
            for (const bool previewedAgain : {false, true})
                table.push_back({from, to, mode, previewedAgain});
        }
    }
    return table;
}

std::string rowName(const ::testing::TestParamInfo<Change>& info)
{
    constexpr const char* kSources[] = {"Glass", "Feeder", "Film"};
    constexpr const char* kModes[] = {"AutoCrop", "Straighten", "SeveralPhotos", "Selection"};
    const Change& change = info.param;
    return std::string(kSources[static_cast<int>(change.from)]) + "To" + kSources[static_cast<int>(change.to)] +
           kModes[static_cast<int>(change.mode)] + (change.previewedAgain ? "PreviewedAgain" : "");
}

INSTANTIATE_TEST_SUITE_P(, EachChange, ::testing::ValuesIn(everyChange()), rowName);

}  // namespace
}  // namespace dravix::test
