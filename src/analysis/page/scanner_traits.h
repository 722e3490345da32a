// What the page analysis needs to know of the device and of the kind of scan. Most of it costs a call to the driver,
// so it is read once for a pass. A file source has no model and no attachments.
#pragma once

#include <string>
#include <vector>

#include "bus/collaborator.h"
#include "pipeline/bed_region.h"

namespace dravix {

struct ScannerTraits {
    static ScannerTraits read(const cCollaborator& bus);

    bool is(std::string_view name, std::string_view variantName) const
    {
        return model == name && variant == variantName;
    }
    bool isAnyOf(std::initializer_list<std::string_view> names) const
    {
        return std::ranges::find(names, model) != names.end();
    }

    bool hasPhotoFeeder() const { return hasFeeder && lidFlag; }
    // A feeder of type 0 draws the sheet past a patterned backing; with the photo feeder, past a narrow window.
    bool hasTypeZeroFeeder() const { return hasFeeder && feederType == 0; }
    bool hasPhotoWindow() const { return hasPhotoFeeder() && feederType == 0; }

    std::string model;
    std::string variant;
    bool hasFeeder = false;  // attached, whether in use or not
    int32_t feederType = 0;
    bool lidFlag = false;
    bool adapterReady = false;
    bool scansFilm = false;
    bool negative = false;
    std::vector<TbedRegion> bedRegions;  // none for film
};

}  // namespace dravix
