// For the targets whose input is the content of a file.
#pragma once

#include <string>

#include "support/scratch_folder.h"

namespace dravix::fuzz {

// A file can claim any size in a few bytes. Pictures larger than this are opened, but given no memory.
inline constexpr uint64_t kMostPictureBytes = 1 << 20;

// Writes the input to a file of that name, and returns its path.
inline std::string fileWith(const uint8_t* data, size_t size, std::string_view name)
{
    static const test::ScratchFolder folder;
    std::string path = folder / name;
    test::writeFile(path, std::span(data, size));
    return path;
}

}  // namespace dravix::fuzz
