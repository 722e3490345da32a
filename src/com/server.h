// The engine as a COM server: what dravix.dll exports, and what a program that links the engine in needs of it.
#pragma once

#include <string_view>

#include "platform/com.h"

namespace dravix {

platform::ComPtr<IClassFactory> makeVortanFactory();

// Write and remove the class and its ProgIDs under the registry's classes root.
HRESULT registerVortanClass(std::string_view modulePath);
HRESULT unregisterVortanClass();

}  // namespace dravix
