/*
 * Turns settings on the bus, the local clock and fixed text into the raw bytes of image tags keyed
 * by KitComment. Text goes out with its closing zero, the two strengths as two-byte numbers, and
 * the maker note as a table of fixed-width text records. Nothing is kept between calls, so
 * imageTags reads the settings and the clock afresh.
 */
#include "model/views/image_tags.h"

#include <cctype>
#include <cstdio>

#include "dravix/enums.h"
#include "platform/clock.h"
#include "platform/text.h"

namespace dravix {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr double kHighSaturation = 1.15;
constexpr double kByteLevelsPerPercent = 2.55;
constexpr size_t kNoteRecordBytes = 28;

enum Strength : uint8_t { kNormal = 0, kLow = 1, kHigh = 2 };

Bytes terminated(const std::string& text) { return {text.c_str(), text.c_str() + text.size() + 1}; }

Bytes strengthTag(double value, double lowBelow, double highAbove)
{
    return {value < lowBelow ? kLow : value > highAbove ? kHigh : kNormal, 0};
}

// Capitals serve the comparison only, and the model keeps its own spelling: "rx5" becomes "ZR
// rx5". A null or unconvertible string leaves just the prefix "ZR Lumbra ".
std::string modelText(const cCollaborator& bus)
{
    const auto* wide = bus.getParamPointer<const char16_t>(kParamHWModelString);
    const std::string model = platform::toNarrow(wide ? wide : u"").value_or("");
    std::string family = model.substr(0, 2);
    for (char& letter : family)
        letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return (family == "RX" || family == "FQ" ? "ZR " : "ZR Lumbra ") + model;
}

// Seconds below ten are padded with a space, not a zero.
std::string formatDateTime()
{
    const platform::LocalTime now = platform::localTime();
    char text[80];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%2d", now.year, now.month, now.day, now.hour, now.minute,
                  now.second);
    return text;
}

Bytes makerNote(const cCollaborator& bus)
{
    struct Field {
        unsigned tag, type = 0, count = 0, value = 0;
    };
    const int32_t maskPercent = bus.getParamBool(kParamRetinexEnabled) ? bus.getParam(kParamRetinexMask) : 0;
    // Scales percent to a byte and drops the fraction: 50 becomes 127. With Retinex off the mask
    // is 0, whatever its setting.
    const unsigned retinexMask = static_cast<uint8_t>(truncateTo(maskPercent * kByteLevelsPerPercent));
    const Field fields[] = {{0x11},       {0x21},       {0x31},      {0x32},       {0x41},
                            {0x42},       {0x43},       {0x44},      {0x51},       {0x61, 1, 1, retinexMask},
                            {0x62},       {0x63},       {0x64},      {0x71, 1, 1}, {0x81, 4, 1},
                            {0x82, 4, 1}, {0x83, 4, 1}, {0x84, 4, 1}};

    // Two 16-bit numbers, the version and the count, then the records as text.
    Bytes note{1, 0, std::size(fields) + 1, 0};
    const auto append = [&](const char* format, auto... values) {
        // The text takes 26 characters, three times 4 + 2 and then 8; the two bytes left over stay
        // zero.
        char record[kNoteRecordBytes] = {};
        std::snprintf(record, sizeof record, format, values...);
        note.insert(note.end(), std::begin(record), std::end(record));
    };
    append("%4xA0%4xA0%4xA0%8s", 0u, 7u, 8u, "QXTW0002");
    for (const Field& field : fields)
        append("%4xA0%4xA0%4xA0%8x", field.tag, field.type, field.count, field.value);
    return note;
}

}  // namespace

std::map<KitComment, Bytes> imageTags(const cCollaborator& bus)
{
    return {
        {KitComment::kMake, terminated("ZR")},
        {KitComment::kModel, terminated(modelText(bus))},
        {KitComment::kDateTime, terminated(formatDateTime())},
        {KitComment::kSaturation, strengthTag(bus.getParamDouble(kParamSaturation), 1.0, kHighSaturation)},
        {KitComment::kSharpness, strengthTag(bus.getParam(kParamSharpenLevel), VN_SHARPEN_MEDIUM, VN_SHARPEN_MEDIUM)},
        {KitComment::kMakerNote, makerNote(bus)},
    };
}

}  // namespace dravix
