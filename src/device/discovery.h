// Finds a scanner through the device enumerator, binds it to its driver and opens it.
#pragma once

#include <memory>
#include <string_view>

#include "pipeline/transform.h"

namespace dravix {

class TscanSrc {
public:
    explicit TscanSrc(cParamRoot* root) : m_root(root) {}

    // An empty name asks for the default device. With no source, `status` says why; nothing is left behind, so another
    // try starts afresh.
    std::unique_ptr<Tsource> open(Status& status, std::u16string_view deviceName) const;

private:
    cParamRoot* m_root;
};

}  // namespace dravix
