#pragma once

#include <cstdint>
#include <optional>

namespace dravix::platform {

// What screenColors() answers for a screen with more colours than a table could list.
inline constexpr int32_t kTrueColorScreen = -1;

// The size of the screen's palette if it has one, else its number of colours. Nothing when the screen cannot be
// reached. Without Windows it is a true-colour screen.
std::optional<int32_t> screenColors();

}  // namespace dravix::platform
