/*
 * Collects what the page analysis needs from the bus into one value, in which missing names become
 * empty text and a missing region list an empty one.
 */
#include "analysis/page/scanner_traits.h"

#include "platform/text.h"

namespace dravix {
namespace {

constexpr size_t kLongestName = 127;

std::string readName(const cCollaborator& bus, ParamKey key)
{
    const auto* wide = bus.getParamPointer<const char16_t>(key);
    // The limit counts characters after the conversion, so a longer name is cut and compares
    // unequal to its full form.
    return platform::toNarrow(wide ? wide : u"").value_or("").substr(0, kLongestName);
}

std::vector<TbedRegion> readBedRegions(const cCollaborator& bus)
{
    const int32_t count = bus.getParam(kParamBedRegionCount);
    const auto* regions = count > 0 ? bus.getParamPointer<const TbedRegion>(kParamBedRegions) : nullptr;
    // The regions are copied out of the driver's array, and a count of zero or less never asks for
    // it.
    return regions ? std::vector(regions, regions + count) : std::vector<TbedRegion>();
}

}  // namespace

ScannerTraits ScannerTraits::read(const cCollaborator& bus)
{
    ScannerTraits traits;
    traits.model = readName(bus, kParamHWModelString);
    traits.variant = readName(bus, kParamHwModelString2);
    traits.hasFeeder = bus.getParamBool(kParamADFAvailable);
    traits.feederType = bus.getParam(kParamADFType);
    traits.lidFlag = bus.getParamBool(kParamHwLidFlag);
    traits.adapterReady = bus.getParamBool(kParamBrelReady);
    traits.scansFilm = bus.getParamBool(kParamBrelScanEnabled);
    traits.negative = bus.getParamBool(kParamPhotoNegativeEnabled);
    // With film the list stays empty, so WorkingLines finds neither margins nor marked areas.
    if (!traits.scansFilm)
        traits.bedRegions = readBedRegions(bus);
    return traits;
}

}  // namespace dravix
