#pragma once

#include <memory>

#include "pipeline/transform.h"

namespace dravix {

// Makes the source for the image file that the user's registry settings put in the scanner's place.
class TfileSrc {
public:
    explicit TfileSrc(cParamRoot* root) : m_root(root) {}

    // Whether the settings ask for a file at all.
    static bool isRequested();

    // Null when they name no file, or one that cannot be read; the user is told of the latter.
    std::unique_ptr<Tsource> open() const;

private:
    cParamRoot* m_root;
};

}  // namespace dravix
