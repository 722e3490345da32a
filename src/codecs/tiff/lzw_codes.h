// The code space of TIFF's LZW, which the encoder and the decoder must agree on.
#pragma once

#include <algorithm>
#include <bit>

namespace dravix::lzw {

inline constexpr int kClear = 256;
inline constexpr int kEndOfInformation = 257;
inline constexpr int kFirstFree = 258;
inline constexpr int kNoCode = -1;
inline constexpr int kMaxWidth = 12;
inline constexpr int kTableSize = 1 << kMaxWidth;

// The width of the next code, by the decoder's next free code. TIFF widens its codes one entry before it has to.
constexpr int codeWidth(int nextFree)
{
    return std::min(static_cast<int>(std::bit_width(static_cast<unsigned>(nextFree + 1))), kMaxWidth);
}

}  // namespace dravix::lzw
