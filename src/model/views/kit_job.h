// How a save is put to the imaging kit: the layout of its rows, its file type, and its options.
#pragma once

#include <optional>

#include "bus/collaborator.h"
#include "codecs/kit/kit.h"
#include "dravix/enums.h"
#include "pipeline/image_format.h"
#include "pipeline/status.h"

namespace dravix {

// The layout that the format needs, whatever the depth of the scan; nothing when the destination may choose.
std::optional<LayoutMode> forcedKitLayout(UI_FILE_FORMAT fileFormat, const cCollaborator& bus);

struct KitJob {
    // Describes the image; its rows come through a callback.
    KitJob(UI_FILE_FORMAT fileFormat, const TimageFormat& image, const cCollaborator& bus);

    KitBitmap bitmap;
    KitFileType type;
    KitSaveOptions options;
};

// Also reports a file that could not be opened or written to the fault-report component.
Status mapKitResult(KitResult result);

}  // namespace dravix
