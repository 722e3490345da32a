// Where each of the scanner's attribute blocks comes from, and what stands in when the driver is too old to have it.
#include <bit>

#include "device/attributes.h"

namespace dravix {
namespace {

// Stands in without IPellamScanner3. The weights add up to 1 (0.30 + 0.59 + 0.11).
constexpr TgrayWeightCaps kDefaultGrayWeights{
    .m_valid = 1, .m_weights = {0.30, 0.59, 0.11}, .m_black = 0, .m_gain = 1, .m_gamma = 1};

// For a driver without IPellamScanner4. As m_valid is set, filterCaps takes the copy for a fetched
// block and does not ask again.
constexpr TfilterCaps kDefaultFilters{.m_valid = 1,
                                      .m_smoothRebuild = 0,
                                      .m_toneChainVariant = 0,
                                      .m_sharpGain = {0.5, 1.0, 1.5, 2.0, 2.5},
                                      .m_sharpThreshold = {4, 4, 5, 5, 5},
                                      .m_smoothThreshold = 5,
                                      .m_smoothGain = 1,
                                      .m_sharp5Slope = 0,
                                      .m_sharp5Limit = 70,
                                      .m_greyOnly = 1};

constexpr TsoftenCaps kNoSoftening{.m_valid = 1, .m_amount = {}, .m_marginLeft = 0, .m_marginRight = 0};

// It reaches up to no resolution, so it never applies.
constexpr TstreakRuleRecord kDefaultStreakRules[] = {{0, 2, 0, 0, 0}};

// The default lists serve when the driver gives no rules. The one for prints must not be empty:
// dustRules takes an empty print list for one not fetched yet and would ask the driver again at
// every call.
constexpr TdustRuleRecord kDefaultPrintDustRules[] = {
    {0, 3, 4, 10}, {300, 5, 4, 10}, {600, 7, 4, 10}, {1200, 9, 5, 10}};
constexpr TdustRuleRecord kDefaultSlideDustRules[] = {{0, 5, 2, 5}, {1200, 9, 3, 5}};
constexpr TdustRuleRecord kDefaultNegativeDustRules[] = {{0, 7, 2, 5}, {1200, 11, 3, 5}};

// Fetches a block anew with `get(driver, &block)`, from the first of these versions that the driver has, and answers
// what the call returned. A block that the call leaves alone answers zeros.
template <class... Versions, class Block, class Get>
HRESULT fetch(const DriverLink& link, Block& block, Get get)
{
    // Values of an earlier fetch must not survive a failed one. With m_valid back at 0, load asks
    // again at the next use.
    block = {};
    return link.call<Versions...>([&](auto& driver) { return get(driver, &block); });
}

// The same with the getter of one version, and what stands in without that version.
template <class Version, class Block>
HRESULT fetchFrom(const DriverLink& link, Block& block, HRESULT (STDMETHODCALLTYPE Version::*getter)(Block*),
                  const Block& withoutVersion = {})
{
    if (!link.as<Version>()) {
        block = withoutVersion;
        return S_OK;
    }
    return fetch<Version>(link, block, [getter](Version& driver, Block* out) { return (driver.*getter)(out); });
}

// Fetches a block that is not valid yet. What the call returns is not looked at: a block that it leaves alone is asked
// for again.
template <class... Versions, class Block, class Get>
const Block& load(const DriverLink& link, Block& block, Get get)
{
    if (!block.m_valid)
        fetch<Versions...>(link, block, get);
    return block;
}

template <class Version, class Block>
const Block& load(const DriverLink& link, Block& block, HRESULT (STDMETHODCALLTYPE Version::*getter)(Block*),
                  const Block& withoutVersion = {})
{
    if (!block.m_valid || !link.as<Version>())
        fetchFrom(link, block, getter, withoutVersion);
    return block;
}

// Copies a counted array from the driver, so that the result does not depend on the driver's
// memory. type_identity_t keeps whenEmpty out of the deduction of Record, which lets callers pass
// a plain array.
template <class Version, class Record>
std::vector<Record> fetchList(const DriverLink& link, HRESULT (STDMETHODCALLTYPE Version::*getter)(int32_t*, Record**),
                              std::type_identity_t<std::span<const Record>> whenEmpty = {})
{
    int32_t count = 0;
    Record* records = nullptr;
    if (SUCCEEDED(link.call<Version>([&](Version& driver) { return (driver.*getter)(&count, &records); }))) {
        // Takes ownership before the count is tested, so an array that comes with a count of 0 is
        // released too.
        const platform::TaskPtr<Record> owned(records);
        if (records && count > 0)
            return {records, records + count};
    }
    return {whenEmpty.begin(), whenEmpty.end()};
}

// Asks the driver at every call and does not check the result: caps starts as the matrix last
// known, so a call that fails without writing leaves that one standing. The matrix is changed in
// place, so a pointer handed out earlier stays good but sees the new values.
const Tmatrix3::Elements& refresh(Tmatrix3& matrix, const DriverLink& link,
                                  HRESULT (STDMETHODCALLTYPE IPellamScanner::*getter)(TcolorMatrixCaps*))
{
    auto caps = std::bit_cast<TcolorMatrixCaps>(matrix.elements());
    (link.as<IPellamScanner>()->*getter)(&caps);
    matrix = Tmatrix3(std::to_array(caps.m_values));
    return matrix.elements();
}

}  // namespace

// The negative setting counts only while kParamBrelScanEnabled is on. kLargeFormat is never the
// answer, so the result can index the arrays of three.
TscanAttribVarn::Medium TscanAttribVarn::medium() const
{
    if (!getParamBool(kParamBrelScanEnabled))
        return kPrint;
    return getParamBool(kParamPhotoNegativeEnabled) ? kNegative : kSlide;
}

// Asked at every call, because the answer depends on the template number of the moment. Without
// IPellamScanner10 one default holds for every template.
bool TscanAttribVarn::templateMirror()
{
    auto* driver = m_driver.as<IPellamScanner10>();
    if (!driver)
        return deviceDefaults().m_templateMirror;
    const auto number = static_cast<uint16_t>(getParam(kParamBrelTemplateNumber));
    return answerOf<uint8_t>([&](uint8_t* mirrored) { return driver->GetTemplateMirror(number, mirrored); });
}

HRESULT TscanAttribVarn::fetchDeviceDefaults()
{
    return fetchFrom(m_driver, m_defaults, &IPellamScanner::GetDeviceDefaults);
}

const TdeviceDefaults& TscanAttribVarn::deviceDefaults()
{
    if (!m_defaults.m_valid)
        fetchDeviceDefaults();
    return m_defaults;
}

const TlinearCaps10& TscanAttribVarn::negLinear()
{
    return load<IPellamScanner10, IPellamScanner>(m_driver, m_negLinear,
                                                  [](auto& driver, auto* caps) { return driver.GetNegLinear(caps); });
}

const TlinearCaps10& TscanAttribVarn::slideLinear()
{
    return load<IPellamScanner10, IPellamScanner>(m_driver, m_slideLinear,
                                                  [](auto& driver, auto* caps) { return driver.GetSlideLinear(caps); });
}

const TlinearCaps10& TscanAttribVarn::linearSet3()
{
    return load<IPellamScanner10, IPellamScanner>(m_driver, m_linearSet3,
                                                  [](auto& driver, auto* caps) { return driver.GetLinearSet3(caps); });
}

// Flatbed and feeder have a block each. With deep pixels active, GetPrintLinearDeep fills either
// one. Otherwise the feeder's comes from GetPrintLinearAdf, or from the flatbed's getter if the
// driver has neither IPellamScanner10 nor IPellamScanner3. A block does not record the depth it
// was fetched for, so followDeepPixels has to invalidate both when the depth changes.
const TlinearCaps10& TscanAttribVarn::printLinear(bool feeder)
{
    TlinearCaps10& block = feeder ? m_printLinearAdf : m_printLinear;
    if (feeder && !m_deepActive) {
        load<IPellamScanner10, IPellamScanner3>(
            m_driver, block, [](auto& driver, auto* caps) { return driver.GetPrintLinearAdf(caps); });
        // Returned even if it is still not valid: a driver that has the feeder's getter is asked
        // again next time, and the flatbed's curve does not take its place.
        if (m_driver.as<IPellamScanner10>() || m_driver.as<IPellamScanner3>())
            return block;
    }
    return load<IPellamScanner10, IPellamScanner>(m_driver, block, [this](auto& driver, auto* caps) {
        return m_deepActive ? driver.GetPrintLinearDeep(caps) : driver.GetPrintLinear(caps);
    });
}

const TshadowBandCaps2& TscanAttribVarn::shadowBands()
{
    return load<IPellamScanner2, IPellamScanner>(m_driver, m_shadowBands,
                                                 [](auto& driver, auto* caps) { return driver.GetShadowBands(caps); });
}

const TgrayWeightCaps& TscanAttribVarn::grayWeights()
{
    return load(m_driver, m_grayWeights, &IPellamScanner3::GetGrayWeights, kDefaultGrayWeights);
}

const TsoftenCaps& TscanAttribVarn::softenCaps()
{
    return load(m_driver, m_soften, &IPellamScanner7::GetSoftenCaps, kNoSoftening);
}

// The blocks for film come with the one for prints.
const TsharpenCaps& TscanAttribVarn::sharpenCaps(Medium medium)
{
    // The print block's m_valid speaks for all three, so clearing that one flag makes the next
    // call fetch the film blocks again too.
    if (m_sharpen[kPrint].m_valid)
        return m_sharpen[medium];

    m_sharpen = {};
    if (m_deepActive)
        m_driver->GetSharpenCapsDeep(&m_sharpen[kPrint]);
    else
        m_driver->GetSharpenCaps(&m_sharpen[kPrint]);

    // Only the print block follows the depth. Without IPellamScanner6, film gets the ordinary
    // GetSharpenCaps even while deep pixels are active.
    if (auto* film = m_driver.as<IPellamScanner6>()) {
        film->GetSharpenCapsPos(&m_sharpen[kSlide]);
        film->GetSharpenCapsNeg(&m_sharpen[kNegative]);
    } else {
        m_driver->GetSharpenCaps(&m_sharpen[kSlide]);
        m_driver->GetSharpenCaps(&m_sharpen[kNegative]);
    }
    return m_sharpen[medium];
}

// Those for film come with the one for prints.
HRESULT TscanAttribVarn::fetchFilterCaps()
{
    m_filters = {};
    const TfilterCaps& print = m_filters[kPrint];
    HRESULT result = fetchFrom(m_driver, m_filters[kPrint], &IPellamScanner4::GetFilterCaps, kDefaultFilters);
    if (SUCCEEDED(result))
        result = fetchFrom(m_driver, m_filters[kSlide], &IPellamScanner6::GetFilterCapsPos, print);
    if (SUCCEEDED(result))
        result = fetchFrom(m_driver, m_filters[kNegative], &IPellamScanner6::GetFilterCapsNeg, print);
    return result;
}

const TfilterCaps& TscanAttribVarn::filterCaps(Medium medium)
{
    if (!m_filters[kPrint].m_valid)
        fetchFilterCaps();
    return m_filters[medium];
}

const std::vector<TbedRegion>& TscanAttribVarn::bedRegions()
{
    // The optional tells a list not yet asked for from an empty one, so a scanner without bed
    // regions is asked only once.
    if (!m_bedRegions) {
        m_bedRegions.emplace();
        for (const auto& [flags, rect] : fetchList(m_driver, &IPellamScanner::GetBedRegions))
            m_bedRegions->push_back({flags, rect.m_left, rect.m_top, rect.m_right, rect.m_bottom});
    }
    return *m_bedRegions;
}

const std::vector<TstreakRuleRecord>& TscanAttribVarn::streakRules()
{
    if (m_streakRules[kPrint].empty()) {
        m_streakRules = {fetchList(m_driver, &IPellamScanner7::GetStreakRules, kDefaultStreakRules),
                         fetchList(m_driver, &IPellamScanner7::GetStreakRulesPos, kDefaultStreakRules),
                         fetchList(m_driver, &IPellamScanner7::GetStreakRulesNeg, kDefaultStreakRules)};
    }
    return m_streakRules[medium()];
}

const std::vector<TdustRuleRecord>& TscanAttribVarn::dustRules()
{
    if (m_dustRules[kPrint].empty()) {
        m_dustRules = {fetchList(m_driver, &IPellamScanner8::GetDustRules, kDefaultPrintDustRules),
                       fetchList(m_driver, &IPellamScanner8::GetDustRulesPos, kDefaultSlideDustRules),
                       fetchList(m_driver, &IPellamScanner8::GetDustRulesNeg, kDefaultNegativeDustRules),
                       {}};
        // Set apart from the others because it falls back on the slide list, which has to be in
        // place first.
        m_dustRules[kLargeFormat] = fetchList(m_driver, &IPellamScanner9::GetDustRulesLarge, m_dustRules[kSlide]);
    }
    // The large format counts for slides only; a negative with the same template type keeps to the
    // negative list.
    const bool largeFormat = medium() == kSlide && getParam(kParamBrelTemplateType) == kTemplateLargeFormat;
    return m_dustRules[largeFormat ? kLargeFormat : medium()];
}

const Trect& TscanAttribVarn::deviceRect(bool second)
{
    Trect& rect = second ? m_deviceRect2 : m_deviceRect;
    // Empty doubles as not yet fetched, so a driver that gives an empty rectangle is asked at
    // every call.
    if (rect.isEmpty()) {
        const auto [top, left, bottom, right] =
            m_driver.ask(second ? &IPellamScanner3::GetDeviceRect2 : &IPellamScanner3::GetDeviceRect);
        rect = {top, left, bottom, right};
    }
    return rect;
}

const char16_t* TscanAttribVarn::firmwareVersion()
{
    if (!m_firmwareVersion)
        m_firmwareVersion = m_driver.askText(&IPellamScanner3::GetFirmwareVersion);
    // Null as long as the driver gives no text, and then it is asked again next time. Otherwise
    // the pointer leads into the member.
    return m_firmwareVersion ? m_firmwareVersion->c_str() : nullptr;
}

// Feeder and flatbed keep a matrix each, so a failed call falls back on the last one of the same
// source.
const Tmatrix3::Elements& TscanAttribVarn::colorMatrix()
{
    using Driver = IPellamScanner;
    if (feederOn())
        return refresh(m_colorMatrixAdf, m_driver,
                       m_deepActive ? &Driver::GetColorMatrixAdfDeep : &Driver::GetColorMatrixAdf);
    return refresh(m_colorMatrix, m_driver, m_deepActive ? &Driver::GetColorMatrixDeep : &Driver::GetColorMatrix);
}

const Tmatrix3::Elements& TscanAttribVarn::slideMatrix()
{
    return refresh(m_slideMatrix, m_driver, &IPellamScanner::GetSlideMatrix);
}

const std::array<double, 18>& TscanAttribVarn::interImageCoefs()
{
    return m_interCoefs = std::to_array(m_driver.ask(&IPellamScanner::GetInterImageCoefs).m_values);
}

// The matrix fills the front of the 18 values; those behind it keep their initial zeros.
const std::array<double, 18>& TscanAttribVarn::interImageMix()
{
    std::ranges::copy(refresh(m_mixMatrix, m_driver, &IPellamScanner::GetInterImageCoefs2), m_interCoefs2.begin());
    return m_interCoefs2;
}

}  // namespace dravix
