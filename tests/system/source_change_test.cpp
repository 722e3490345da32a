// After a change between the glass, the feeder, slides and negatives, every output is of the source chosen, whichever
// comes first: nothing scanned, found or kept of the other one is handed over in its place.
#include <map>
#include <ostream>
#include <sstream>

#include "platform/printer.h"
#include "system/support/session_test.h"

namespace dravix::test {
namespace {

using simulated::Color;
using simulated::Scene;

enum class Source { kGlass, kFeeder, kSlides, kNegatives };
// With nothing on, with the page analysis on in one of its modes, or with nothing on and a selection of the caller's.
enum class Mode { kPlain, kAutoCrop, kStraighten, kSeveralPhotos, kSelection };
// The first output asked for after the change.
enum class Member { kSave, kPrint, kHandOver, kPreviewHandOver, kDescription, kPalette, kZoom, kPhoto, kPage };

constexpr bool isFilm(Source source) { return source == Source::kSlides || source == Source::kNegatives; }

constexpr LONG kOutputDpi = 50;
constexpr int kSheets = 3;

// Bed units. It lies inside every bed but the film adapter's, which is 1440 units wide.
constexpr tagRECT kCallerSelection{900, 300, 1800, 900};
constexpr LONG kFilmWidth = 1440;

// Each source shows its own colour: red photos on the glass, green ones on each sheet, a blue slide in the adapter; the
// negatives are the adapter's own.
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

// What one output gave, and how many sheets it fed.
struct Output {
    int width = 0, height = 0;  // a print: its pages
    std::string colours;
    std::vector<Image> pictures;
    std::string details;  // what a description or a palette says
    size_t fed = 0;
};

void PrintTo(const Output& output, std::ostream* out)
{
    *out << output.width << "x" << output.height << " " << output.colours << " " << output.details << ", fed "
         << output.fed;
}

// The mean difference of two pictures over the part they share, as a fraction of the range.
double meanDifference(const Image& a, const Image& b)
{
    const int width = std::min(a.width(), b.width()), height = std::min(a.height(), b.height());
    int64_t sum = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int channel = 0; channel < 3; ++channel)
                sum += std::abs(a.at(x, y, channel) - b.at(x, y, channel));
        }
    }
    return width * height == 0 ? 0.0 : static_cast<double>(sum) / (3.0 * width * height * 65535.0);
}

// A fed sheet's preview, or the caller's selection cut to the new bed, may move an edge by a pixel.
constexpr double kMostDifference = 0.02;

MATCHER_P2(IsLike, expected, slack, "is like " + testing::PrintToString(expected))
{
    if (std::abs(arg.width - expected.width) > slack || std::abs(arg.height - expected.height) > slack ||
        arg.colours != expected.colours || arg.details != expected.details || arg.fed != expected.fed ||
        arg.pictures.size() != expected.pictures.size())
        return false;
    for (size_t index = 0; index < arg.pictures.size(); ++index) {
        if (const double difference = meanDifference(arg.pictures[index], expected.pictures[index]);
            difference > kMostDifference) {
            *result_listener << "picture " << index << " differs by " << difference;
            return false;
        }
    }
    return true;
}

std::string describe(const VN_TWAIN_IMAGE_INFO& info)
{
    std::ostringstream text;
    text << info.Resolution << " dpi, from " << info.Layout.left << "," << info.Layout.top << ", type "
         << info.ImageType << ", scale " << info.ScalingFactor << ", feeder " << info.ADFEnabled << "/"
         << info.ADFLoaded;
    return text.str();
}

std::string describe(const tagLOGPALETTE* palette)
{
    if (!palette)
        return "no palette";
    std::ostringstream text;
    text << palette->palNumEntries << " colours:";
    for (const tagPALETTEENTRY& entry : std::span(&palette->palPalEntry[0], palette->palNumEntries))
        text << " " << int{entry.peRed} << "," << int{entry.peGreen} << "," << int{entry.peBlue};
    return text.str();
}

class SourceChange : public SessionTest {
protected:
    SourceChange()
    {
        scanner->bed = threePhotos(3510, kRed);
        scanner->adapter.holder.slides = oneSlide();
    }

    void startFresh(Mode mode, size_t sheets = kSheets)
    {
        scanner->feeder.sheets.assign(sheets, {threePhotos(3300, kGreen)});
        start();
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
        if (!isFilm(source))
            vortan->put_BrelScanEnabled(0);
        if (source == Source::kFeeder)
            vortan->put_ADFEnabled(1);
        if (isFilm(source)) {
            vortan->put_BrelScanEnabled(1);
            vortan->put_PhotoNegativeEnabled(source == Source::kNegatives);
        }
        ASSERT_EQ(get(&IVortan2::get_ADFEnabled), source == Source::kFeeder);
        ASSERT_EQ(get(&IVortan::get_BrelScanEnabled), isFilm(source));
        ASSERT_EQ(get(&IVortan::get_PhotoNegativeEnabled), source == Source::kNegatives);
    }

    Output outputOf(const Image& picture) const
    {
        return {picture.width(), picture.height(), coloursOf(picture), {picture}, {}, 0};
    }

    Output printed()
    {
        std::vector<Image> pages;
        const platform::RasterPrinter printer({{85, 110}, {10, 10}}, [&](auto call, const auto& page) {
            if (call == platform::SpoolerCall::kEndPage)
                pages.push_back(pictureOf(page));
            return pages.size() > kSheets ? platform::kSpoolerError : platform::kSpoolerDone;
        });
        EXPECT_EQ(vortan->Print(printer.handle()), S_OK);
        Output output{static_cast<int>(pages.size()), 0, {}, pages, {}, 0};
        for (const Image& page : pages)
            output.colours += coloursOf(page) + ";";
        return output;
    }

    Output described()
    {
        const VN_TWAIN_IMAGE_INFO info = get(&IVortan::get_TwainImageInfo);
        return {info.Layout.right, info.Layout.bottom, {}, {}, describe(info), 0};
    }

    Output paletteGiven()
    {
        vortan->put_ImageType(VN_PALETTE_OPT);
        tagLOGPALETTE* palette = nullptr;
        EXPECT_EQ(vortan->PaletteDataAlloc(&palette), S_OK);
        const platform::TaskPtr<tagLOGPALETTE> owner(palette);
        return {0, 0, {}, {}, describe(palette), 0};
    }

    Output handedOver(HRESULT (STDMETHODCALLTYPE IVortan4::*member)())
    {
        settle();
        EXPECT_EQ((vortan.get()->*member)(), S_OK);
        return outputOf(received());
    }

    // The member as the first output of the session since its source was chosen.
    Output firstOutput(Member member)
    {
        const size_t sheets = scanner->feeder.sheets.size();
        Output output = [&] {
            switch (member) {
            case Member::kSave: return outputOf(save());
            case Member::kPrint: return printed();
            case Member::kHandOver: return handedOver(&IVortan4::SaveToWIA);
            case Member::kPreviewHandOver: return handedOver(&IVortan4::PreviewToWIA);
            case Member::kDescription: return described();
            case Member::kPalette: return paletteGiven();
            case Member::kZoom: EXPECT_EQ(vortan->Zoom(), S_OK); return outputOf(save());
            case Member::kPhoto: EXPECT_EQ(photos->put_CurrentPhoto(0), S_OK); return outputOf(save());
            case Member::kPage: EXPECT_EQ(vortan->put_CurrentPageADFMultiPagePreview(1), S_OK); return outputOf(save());
            }
            return Output{};
        }();
        output.fed = sheets - scanner->feeder.sheets.size();
        EXPECT_THAT(errors(), ::testing::IsEmpty());
        return output;
    }
};

// The film adapter scales its preview up; on the glass a selection is then saved at the scale of a fresh session, or at
// the one the caller put.
TEST_F(SourceChange, KeepsThePercentScaleOnlyWhereTheCallerPutIt)
{
    // Preview pixels of the glass, ten bed units each.
    constexpr tagRECT kSelection{40, 40, 200, 150};
    for (const double put : {0.0, 150.0}) {
        SCOPED_TRACE(put);
        startFresh(Mode::kPlain);
        choose(Source::kSlides);
        preview();
        EXPECT_EQ(get(&IVortan::get_PercentScale), 300.0);
        if (put)
            vortan->put_PercentScale(put);
        vortan->put_BrelScanEnabled(0);
        const double scale = put ? put : 100.0;
        EXPECT_EQ(get(&IVortan::get_PercentScale), scale);

        vortan->put_SelectionRect(kSelection);
        const Image saved = save();
        EXPECT_NEAR(saved.width(), 1600 * kOutputDpi / 300 * scale / 100, 1);
        EXPECT_NEAR(saved.height(), 1100 * kOutputDpi / 300 * scale / 100, 1);
        EXPECT_EQ(coloursOf(saved), "r");
    }
}

// An adapter that is not ready leaves the glass chosen, and the photos found on it to choose from.
TEST_F(SourceChange, KeepsThePhotosWhenTheAdapterRefuses)
{
    scanner->adapter.ready = false;
    startFresh(Mode::kSeveralPhotos);
    preview();
    ASSERT_EQ(get(&IMultiPhoto::get_NumberOfPhotos), 3);
    vortan->put_BrelScanEnabled(1);
    EXPECT_EQ(get(&IVortan::get_BrelScanEnabled), 0);
    EXPECT_EQ(get(&IMultiPhoto::get_NumberOfPhotos), 3);
}

struct Change {
    Source from, to;
    Mode mode;
    Member member;
    bool previewedAgain = false;
};

class EachChange : public SourceChange, public ::testing::WithParamInterface<Change> {};

// A change of source after a preview of the first, then one output: what a fresh session of the new source gives as
// its first, in the new source's colour, feeding as many sheets. The caller's selection is carried over, cut to fit
// the new bed, and scans as it does when put on the new source. Previewed again after the change, the output is that
// of a fresh session previewed once.
TEST_P(EachChange, GivesTheFirstOutputOfAFreshSessionOfTheNewSource)
{
    const auto [from, to, mode, member, previewedAgain] = GetParam();
    tagRECT carried = kCallerSelection;
    if (isFilm(from) || isFilm(to))
        carried.right = kFilmWidth;
    const bool carriesSelection = mode == Mode::kSelection && !previewedAgain;

    startFresh(mode);
    choose(from);
    preview();
    if (mode == Mode::kSelection)
        vortan->put_ScannerSelectionRect(kCallerSelection);
    choose(to);
    // The fresh session finds as many sheets in the tray.
    const size_t sheetsLeft = scanner->feeder.sheets.size();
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
    const Output changed = firstOutput(member);

    startFresh(mode, sheetsLeft);
    choose(to);
    if (previewedAgain)
        preview();
    if (carriesSelection)
        vortan->put_ScannerSelectionRect(carried);
    Output fresh = firstOutput(member);
    // A fresh session opens the device only for the zoom, too late for the cache to keep the sheet zoomed on, and
    // feeds the next sheet for the save; once a preview has opened it, the save takes the sheet zoomed on.
    if (member == Member::kZoom && to == Source::kFeeder && fresh.fed == changed.fed + 1)
        fresh.fed = changed.fed;
    EXPECT_THAT(changed, IsLike(fresh, carriesSelection ? 1 : 0));

    if (to != Source::kNegatives && member != Member::kPrint && !fresh.pictures.empty()) {
        EXPECT_EQ(coloursOf(fresh.pictures.front()), std::string(1, "rgb"[static_cast<int>(to)]));
    }
    if (carriesSelection && member == Member::kSave) {
        EXPECT_NEAR(changed.width, (carried.right - carried.left) * kOutputDpi / 300, 1);
        EXPECT_NEAR(changed.height, (carried.bottom - carried.top) * kOutputDpi / 300, 1);
    }
}

std::vector<Change> everyChange()
{
    using enum Source;
    std::vector<Change> table;
    for (const auto& [from, to] : {std::pair{kGlass, kFeeder},
                                   {kFeeder, kGlass},
                                   {kGlass, kSlides},
                                   {kSlides, kGlass},
                                   {kFeeder, kSlides},
                                   {kSlides, kFeeder},
                                   {kSlides, kNegatives},
                                   {kNegatives, kSlides}}) {
        for (const Mode mode :
             {Mode::kPlain, Mode::kAutoCrop, Mode::kStraighten, Mode::kSeveralPhotos, Mode::kSelection}) {
            for (const Member member :
                 {Member::kSave, Member::kPrint, Member::kHandOver, Member::kPreviewHandOver, Member::kDescription,
                  Member::kPalette, Member::kZoom, Member::kPhoto, Member::kPage})
                table.push_back({from, to, mode, member});
            table.push_back({from, to, mode, Member::kSave, /*previewedAgain=*/true});
        }
    }
    return table;
}

std::string rowName(const ::testing::TestParamInfo<Change>& info)
{
    constexpr const char* kSources[] = {"Glass", "Feeder", "Slides", "Negatives"};
    constexpr const char* kModes[] = {"Plain", "AutoCrop", "Straighten", "SeveralPhotos", "Selection"};
    constexpr const char* kMembers[] = {"Save", "Print", "HandOver", "PreviewHandOver", "Description", "Palette",
                                        "Zoom", "Photo", "Page"};
    const Change& change = info.param;
    return std::string(kSources[static_cast<int>(change.from)]) + "To" + kSources[static_cast<int>(change.to)] +
           kModes[static_cast<int>(change.mode)] + kMembers[static_cast<int>(change.member)] +
           (change.previewedAgain ? "PreviewedAgain" : "");
}

INSTANTIATE_TEST_SUITE_P(, EachChange, ::testing::ValuesIn(everyChange()), rowName);

}  // namespace
}  // namespace dravix::test
