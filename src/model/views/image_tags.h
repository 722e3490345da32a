#pragma once

#include <map>
#include <vector>

#include "bus/collaborator.h"
#include "codecs/kit/kit.h"

namespace dravix {

// What a colour JPEG file says about the scanner, the time and the settings.
std::map<KitComment, std::vector<uint8_t>> imageTags(const cCollaborator& bus);

}  // namespace dravix
