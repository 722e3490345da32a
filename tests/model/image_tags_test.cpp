/*
 * Checks the tags that are derived from the bus and the clock for a saved image. Each test sets up
 * a bus with the parameters in question, calls the function once per case and compares the raw
 * bytes of a tag. The maker note is cut into its fixed records by a helper, so that single records
 * can be compared as text.
 */
#include "model/views/image_tags.h"

#include <gmock/gmock.h>

#include "dravix/enums.h"
#include "platform/overrides.h"
#include "support/stage_fixtures.h"

namespace dravix {
namespace {

using namespace test;
using Bytes = std::vector<uint8_t>;

// Text tags end with a zero byte that counts as part of the value.
Bytes text(std::string_view characters)
{
    Bytes bytes(characters.begin(), characters.end());
    bytes.push_back(0);
    return bytes;
}

// Record 18 starts at 4 + 18 * 28 = 508 and ends at 536, the size of the whole note. The caller
// asserts that size first, as only the start of a record is checked here.
std::string noteRecord(const Bytes& note, int index)
{
    constexpr size_t kHeaderBytes = 4, kRecordBytes = 28;
    const auto* record = reinterpret_cast<const char*>(&note.at(kHeaderBytes + index * kRecordBytes));
    EXPECT_TRUE(std::all_of(record + 26, record + kRecordBytes, [](char c) { return c == 0; })) << index;
    return {record, 26};
}

TEST(ImageTags, NameTheScannerAndTheTimeWithItsSecondsPaddedBySpace)
{
    // The clock is not handed to the function; it stands in for the platform's clock while it
    // lives.
    platform::ManualClock clock;
    clock.calendar = {2001, 2, 3, 9, 5, 7};
    for (const auto& [model, expected] : {std::pair{u"Q106", "ZR Lumbra Q106"},
                                          {u"rx-9", "ZR rx-9"},
                                          {u"Fq2", "ZR Fq2"},
                                          {u"R", "ZR Lumbra R"},
                                          {u"XR", "ZR Lumbra XR"}}) {
        FakeBus bus({{kParamHWModelString, model}});
        const auto tags = imageTags(bus);
        EXPECT_EQ(tags.at(KitComment::kMake), text("ZR"));
        EXPECT_EQ(tags.at(KitComment::kModel), text(expected));
        EXPECT_EQ(tags.at(KitComment::kDateTime), text("2001:02:03 09:05: 7"));
    }
}

TEST(ImageTags, ClassSaturationAndSharpness)
{
    // Both 1.0 and 1.15 still count as normal, which is 0; below them is 1 for low, above them 2
    // for high.
    const std::pair<double, uint8_t> saturations[] = {{0.99, 1}, {1.0, 0}, {1.15, 0}, {1.16, 2}};
    const std::pair<int, uint8_t> sharpnesses[] = {{VN_SHARPEN_NONE, 1}, {VN_SHARPEN_MEDIUM, 0}, {VN_SHARPEN_HIGH, 2}};
    for (const auto& [saturation, expected] : saturations) {
        FakeBus bus;
        bus.putDouble(kParamSaturation, saturation);
        EXPECT_EQ(imageTags(bus).at(KitComment::kSaturation), (Bytes{expected, 0})) << saturation;
    }
    for (const auto& [level, expected] : sharpnesses) {
        FakeBus bus({{kParamSharpenLevel, level}});
        EXPECT_EQ(imageTags(bus).at(KitComment::kSharpness), (Bytes{expected, 0})) << level;
    }
}

TEST(ImageTags, TheMakerNoteHoldsNineteenTextRecords)
{
    for (const auto& [enabled, expected] :
         {std::pair{true, "  61A0   1A0   1A0      7f"}, {false, "  61A0   1A0   1A0       0"}}) {
        FakeBus bus({{kParamRetinexEnabled, enabled}, {kParamRetinexMask, 50}});
        const Bytes note = imageTags(bus).at(KitComment::kMakerNote);
        ASSERT_EQ(note.size(), 536u);
        // Two 16-bit numbers, low byte first: 1, then the 19 records.
        EXPECT_EQ(Bytes(note.begin(), note.begin() + 4), (Bytes{1, 0, 19, 0}));
        EXPECT_EQ(noteRecord(note, 0), "   0A0   7A0   8A0QXTW0002");
        EXPECT_EQ(noteRecord(note, 9), "  51A0   0A0   0A0       0");
        // With the switch on, the mask of 50 appears as hexadecimal 7f, or 127, which is 50
        // hundredths of 255 cut to a whole number. Switched off, it is written as 0.
        EXPECT_EQ(noteRecord(note, 10), expected);
        EXPECT_EQ(noteRecord(note, 14), "  71A0   1A0   1A0       0");
        EXPECT_EQ(noteRecord(note, 18), "  84A0   4A0   1A0       0");
    }
}

}  // namespace
}  // namespace dravix
