/*
 * Builds a simulated scanner from an ini file, an optional bed picture and the defaults in
 * Description. loadDevice hands a fresh Description to one reader function per ini section, and
 * those readers fetch their values through Section, which converts and range-checks them. A value
 * that does not fit throws std::runtime_error at once, naming file, key and section. The finished
 * description replaces the device's own at the very end, while faults go into the device's script
 * as they are read.
 */
#include "simulated/device_file.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "platform/file.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/text.h"

namespace dravix::simulated {
namespace {

// In percent, by level. A scanner that people use should sharpen, where one for tests is better neutral.
constexpr TsharpenCaps kEverydaySharpening{1, {27, 32, 40, 47, 55}, 0, 0, 0, {}};

constexpr int kSampleSheets = 3;

// Blanks around an item are dropped, but an empty item between commas is kept, so "a, ,b" gives
// "a", "" and "b". A comma at the end adds nothing: "a," gives just "a". Empty text gives an empty
// list.
std::vector<std::string> splitAtCommas(std::string_view text)
{
    std::vector<std::string> items;
    while (!text.empty()) {
        std::string_view item = text.substr(0, text.find(','));
        // The last item has no comma after it, so its size plus one would reach past the text
        // without the minimum.
        text.remove_prefix(std::min(item.size() + 1, text.size()));
        item.remove_prefix(std::min(item.find_first_not_of(" \t"), item.size()));
        // For an item of blanks alone, find_last_not_of answers npos, and npos + 1 wraps to 0,
        // which leaves an empty string.
        items.emplace_back(item.substr(0, item.find_last_not_of(" \t") + 1));
    }
    return items;
}

// Decimal, or hexadecimal after "0x".
std::optional<int32_t> parseNumber(std::string_view text)
{
    const bool hexadecimal = text.starts_with("0x");
    const char* end = text.data() + text.size();
    // 64 bits wide, so that a failing HRESULT in hexadecimal can be read: 0x80070005 is
    // 2147942405, above INT32_MAX but within uint32_t, and the cast at the end turns it into
    // -2147024891.
    int64_t number = 0;
    const auto [stop, error] = std::from_chars(text.data() + (hexadecimal ? 2 : 0), end, number, hexadecimal ? 16 : 10);
    // Text left over after the digits is refused, so "300dpi" is no number.
    if (error != std::errc() || stop != end || !(std::in_range<int32_t>(number) || std::in_range<uint32_t>(number)))
        return std::nullopt;
    return static_cast<int32_t>(number);
}

// One section of the file. A key that is missing leaves its value as it is.
class Section {
public:
    Section(const std::string& path, std::string name) : m_ini{path, std::move(name)} {}

    [[noreturn]] void refuse(std::string_view key) const
    {
        throw std::runtime_error(m_ini.path + ": bad value for " + std::string(key) + " in [" + m_ini.section + "]");
    }

    std::vector<std::string> items(std::string_view key) const { return splitAtCommas(m_ini.text(key).value_or("")); }

    int32_t number(std::string_view key, std::string_view item) const
    {
        const std::optional<int32_t> parsed = parseNumber(item);
        if (!parsed)
            refuse(key);
        return *parsed;
    }

    // Serves integers, flags, enumerations and std::optional alike. The range is checked before
    // the cast, so that a narrow type such as uint16_t cannot wrap. As `least` is 0 by default,
    // negative numbers are refused, and with them hexadecimal ones from 0x80000000 up. For a flag,
    // any accepted number but 0 means true.
    template <class Number>
    void read(std::string_view key, Number& value, int32_t least = 0, int32_t most = INT32_MAX) const
    {
        if (const auto text = m_ini.text(key)) {
            const int32_t parsed = number(key, *text);
            if (parsed < least || parsed > most)
                refuse(key);
            value = static_cast<Number>(parsed);
        }
    }

    void read(std::string_view key, std::u16string& value) const
    {
        if (const auto text = m_ini.text(key))
            value = platform::toWide(*text);
    }

    void read(std::string_view key, std::vector<int32_t>& values) const
    {
        if (!m_ini.text(key))
            return;
        // The file's list replaces the default instead of adding to it: "Depths = 8, 16" leaves
        // exactly two depths.
        values.clear();
        for (const std::string& item : items(key))
            values.push_back(number(key, item));
    }

    void read(std::string_view key, Scene& scene) const
    {
        if (const auto name = m_ini.text(key))
            scene = sceneOf(*name);
    }

    // A picture is looked for from the ini file's folder.
    Scene sceneOf(const std::string& name) const
    {
        // A colon in second place marks a Windows drive, as in "C:\scans\a.png".
        const bool fromRoot = name.starts_with('/') || name.starts_with('\\') || name.find(':') == 1;
        return Scene::of(Picture::load(fromRoot ? name : platform::joinPath(platform::folderOf(m_ini.path), name)));
    }

private:
    platform::IniSection m_ini;
};

void readDevice(const Section& section, Description& device)
{
    section.read("Connected", device.identity.connected);
    section.read("Name", device.identity.name);
    section.read("Model", device.identity.model);
    section.read("Variant", device.identity.variant);
    section.read("Connection", device.identity.connection, 0, UINT16_MAX);
    section.read("Version", device.version, 1, kNewestVersion);
    section.read("ScrollFed", device.scannerType, VN_FLATBED, VN_SCROLL_FED);
    section.read("NetworkStatus", device.networkStatus);
    section.read("LampReady", device.lampReady);
    section.read("Bed", device.bed);
    section.read("LidLevel", device.lidLevel, 0, UINT8_MAX);
}

void readOptics(const Section& section, Optics& optics)
{
    section.read("Lowest", optics.lowestResolution, 1);
    section.read("Optical", optics.opticalResolution, 1);
    section.read("Highest", optics.highestResolution, 1);
    section.read("Resolutions", optics.resolutions);
    section.read("AboveOptical", optics.aboveOptical);
    section.read("Descreen", optics.descreen);
    section.read("Conversion", optics.conversion, 0, static_cast<int32_t>(TconversionMode::kFourTaps));
}

void readElectronics(const Section& section, Electronics& electronics)
{
    section.read("Color", electronics.color);
    section.read("BitDepth", electronics.bitDepth);
    section.read("Depths", electronics.depths);
    section.read("Matrix", electronics.hasMatrix);
    section.read("Tables", electronics.hasTables);
    section.read("TableEntries", electronics.tableEntries);
    section.read("TableMaxValue", electronics.tableMaxValue);
    section.read("TableEntryBytes", electronics.tableEntryBytes);
    section.read("LinesPerRead", electronics.linesPerRead);
    section.read("EndsAtLine", electronics.endsAtLine);
}

void readSheets(const Section& section, Feeder& feeder)
{
    const std::vector<std::string> fronts = section.items("Sheets"), backs = section.items("Backs");
    if (fronts == std::vector<std::string>{"sample"}) {
        // Pages 1 to 3 are the fronts and 4 to 6 the backs, so sheet 2 carries pages 2 and 5.
        // "Backs" is not looked at here, and the feeder keeps its default size.
        for (int sheet = 1; sheet <= kSampleSheets; ++sheet)
            feeder.sheets.push_back({samplePage(sheet), samplePage(kSampleSheets + sheet)});
        return;
    }
    // Fewer backs than fronts are fine, since the remaining sheets simply have none.
    if (backs.size() > fronts.size())
        section.refuse("Backs");
    // Cleared so that the loop finds the largest front. Otherwise the default of 2550 by 3300
    // would win over smaller pictures.
    if (!fronts.empty())
        feeder.width = feeder.height = 0;
    for (size_t index = 0; index < fronts.size(); ++index) {
        Sheet& sheet = feeder.sheets.emplace_back(Sheet{section.sceneOf(fronts[index])});
        // An empty item skips a sheet: "Backs = a.png,,c.png" gives the second sheet no back.
        if (index < backs.size() && !backs[index].empty())
            sheet.back = section.sceneOf(backs[index]);
        feeder.width = std::max(feeder.width, sheet.front.width);
        feeder.height = std::max(feeder.height, sheet.front.height);
    }
}

void readFeeder(const Section& section, Feeder& feeder)
{
    // Must come before "Width" and "Height" are read, so that sizes stated in the file win over
    // those measured from the pictures.
    readSheets(section, feeder);
    section.read("Available", feeder.available);
    section.read("Type", feeder.type);
    section.read("Width", feeder.width, 1);
    section.read("Height", feeder.height, 1);
    section.read("HoldsSheet", feeder.holdsSheet);
    section.read("MeasuresSheet", feeder.measuresSheet);
    section.read("DetectsEndOfPage", feeder.detectsEndOfPage);
    section.read("Duplex", feeder.duplexAvailable);
    section.read("DuplexSwitchOn", feeder.duplexSwitchOn);
    section.read("DuplexSoftwareControl", feeder.duplexSoftwareControl);
    section.read("Rotation", feeder.rotation);
    section.read("LidFlag", feeder.lidFlag);
}

void readAdapter(const Section& section, Adapter& adapter)
{
    section.read("Ready", adapter.ready);
    section.read("Rotation", adapter.holder.rotation);
    section.read("Mirrored", adapter.holder.mirrored);
    // Only the first picture counts; further items are ignored.
    if (const std::vector<std::string> film = section.items("Film"); !film.empty())
        adapter.holder.lay(section.sceneOf(film.front()));
}

// Fault1, Fault2, ... up to the first that is missing.
void readFaults(const Section& section, Script& script)
{
    constexpr std::string_view kReaches[] = {"once", "always", "scan"};
    for (int number = 1;; ++number) {
        const std::string key = "Fault" + std::to_string(number);
        const std::vector<std::string> items = section.items(key);
        if (items.empty())
            return;
        if (items.size() < 2 || items.size() > 4)
            section.refuse(key);
        // Call, result, use and reach, of which the last two may be left out: "ReadData,
        // 0x80004005" means use 1 and "once".
        Fault fault{items[0], section.number(key, items[1]), items.size() > 2 ? section.number(key, items[2]) : 1};
        const auto reach = std::ranges::find(kReaches, items.size() > 3 ? items[3] : kReaches[0]);
        // A fault must carry a failing result, because DeviceObject::perform acts on a staged
        // result only when it is a failure.
        if (reach == std::end(kReaches) || fault.use < 1 || SUCCEEDED(fault.result))
            section.refuse(key);
        // The word's position becomes the enumerator, so kReaches has to keep the order of
        // Fault::Reach.
        fault.reach = static_cast<Fault::Reach>(reach - kReaches);
        script.add(std::move(fault));
    }
}

}  // namespace

void loadDevice(const std::string& deviceFile, const std::string& bedFile, Device& device)
{
    Description description;
    Calibration& calibration = description.calibration;
    // No section of the file sets calibration, so these levels hold with and without a device
    // file.
    calibration.sharpen = calibration.sharpenDeep = kEverydaySharpening;
    calibration.sharpenPos = calibration.sharpenNeg = kEverydaySharpening;

    if (!deviceFile.empty()) {
        // Checked up front, because a key that is not found counts as "keep the default" and would
        // not be reported.
        if (!platform::fileExists(deviceFile))
            throw std::runtime_error("cannot open " + deviceFile);
        readDevice({deviceFile, "Device"}, description);
        readOptics({deviceFile, "Optics"}, description.optics);
        readElectronics({deviceFile, "Electronics"}, description.electronics);
        readFeeder({deviceFile, "Feeder"}, description.feeder);
        readAdapter({deviceFile, "Adapter"}, description.adapter);
        readFaults({deviceFile, "Faults"}, device.script);
    }
    // Unlike pictures named in the ini file, this path is used as given, not looked for from the
    // ini file's folder.
    if (!bedFile.empty())
        description.bed = Scene::of(Picture::load(bedFile));
    device.description = std::move(description);
}

}  // namespace dravix::simulated
