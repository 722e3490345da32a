/*
 * Sets up a StreakFilter for a scan and passes image lines through it. postInit() gets its
 * settings from settingsForScan(), which combines the scan mode, the scanner's rules and the table
 * below, and creates m_filter only when there are settings and the format suits. filterLine()
 * dereferences m_filter, so it needs a postInit() that left m_bypass false. The restriction is
 * read once, in the constructor.
 */
#include "stages/filters/de_echo.h"

#include "dravix/driver.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "stages/filters/device_rules.h"

namespace dravix {
namespace {

constexpr int kLeastWidthPixels = 9;

struct Echo {
    int spacing;  // pixels
    double strength;
};

struct EchoRow {
    int maxDpi;
    Echo byMode[2];
};

// Sorted by rising maxDpi, as the binary search in settingsForScan() requires; the INT32_MAX row
// makes sure that it finds one. The two entries of a row are for modes 1 and 2.
constexpr EchoRow kEchoes[] = {
    {75, {{1, 0.125}, {1, 0.25}}},      //
    {100, {{1, 0.16}, {1, 0.375}}},     //
    {150, {{1, 0.25}, {1, 0.5}}},       //
    {200, {{1, 0.333}, {1, 0.75}}},     //
    {300, {{1, 0.5}, {1, 1.0}}},        //
    {600, {{1, 1.0}, {1, 2.0}}},        //
    {1200, {{1, 2.0}, {2, 2.0}}},       //
    {INT32_MAX, {{2, 2.0}, {3, 2.5}}},  //
};

constexpr bool isMode(int32_t mode) { return mode == 1 || mode == 2; }

// A rule counts channels from 1.
constexpr bool namesChannel(int32_t field) { return field >= 1 && field <= kRgbChannels; }

StreakRestriction readRestriction()
{
    const platform::IniSection ini{platform::joinPath(platform::moduleFolder(), "streak.ini"), "Streak"};
    const auto chosen = static_cast<StreakRestriction>(ini.integer("Use Restrictions").value_or(-1));
    const bool known = chosen >= StreakRestriction::kAlways && chosen <= StreakRestriction::kMarkBoth;
    return known ? chosen : StreakRestriction::kNearDarkMean;
}

}  // namespace

TdeEcho::TdeEcho(cParamRoot* root) : Tbuf5(root), m_useRestrictions(readRestriction()) {}

Status TdeEcho::postInit()
{
    const std::optional<StreakSettings> settings = settingsForScan();
    m_bypass = !settings || !m_inFormat.hasWorkingSamples() || m_inFormat.m_width < kLeastWidthPixels;
    if (!m_bypass)
        m_filter.emplace(*settings, m_inFormat.m_width, m_inFormat.m_channels);
    return Tbuf5::postInit();
}

std::optional<StreakSettings> TdeEcho::settingsForScan() const
{
    const int32_t mode = getParam(getParamBool(kParamBrelScanEnabled) ? kParamStreakModeBrel : kParamStreakMode);
    if (!isMode(mode))
        return {};

    const auto rules = deviceRules<TstreakRuleRecord>(*this, kParamStreakRuleCount, kParamStreakRules);
    // The first rule that reaches the resolution wins, so the order of the scanner's list matters.
    const auto rule = std::ranges::find_if(rules, [this](const TstreakRuleRecord& candidate) {
        return std::cmp_greater_equal(candidate.m_maxResolution, effectiveResolution(m_inFormat));
    });
    if (rule == rules.end() || !namesChannel(rule->m_referenceChannel))
        return {};

    // A resolution equal to maxDpi still belongs to that row: 300 takes the row of 300, but 301
    // that of 600, where mode 2 gives spacing 1 and strength 2.0.
    const Echo echo =
        std::ranges::lower_bound(kEchoes, m_inFormat.m_xResolution, {}, &EchoRow::maxDpi)->byMode[mode - 1];
    // Unlike the reference channel, a detail channel out of range does not stop the filter; it
    // only turns rebuildColor off.
    const bool rebuildColor = namesChannel(rule->m_detailChannel);
    return StreakSettings{.spacing = echo.spacing,
                          .strength = echo.strength,
                          .referenceChannel = rule->m_referenceChannel - 1,
                          .rebuildColor = rebuildColor,
                          .detailChannel = rebuildColor ? rule->m_detailChannel - 1 : 0,
                          .meanThreshold = std::max(rule->m_meanThreshold, 0),
                          .levelThreshold = std::max(rule->m_levelThreshold, 0),
                          .restriction = m_useRestrictions};
}

Status TdeEcho::postClose()
{
    m_bypass = true;
    m_filter.reset();
    return Tbuf5::postClose();
}

int TdeEcho::filterLine(Row out, const Window& window)
{
    m_filter->filterRow(out, window);
    return 1;
}

}  // namespace dravix
