// The registry keys that several stages read.
#pragma once

#include "platform/settings.h"

namespace dravix {

// "ScanFromFile" and "ScanFilePath": an image file stands in for the scanner.
inline constexpr platform::RegistryKey kFileSourceKey{platform::RegistryRoot::kCurrentUser,
                                                      "Software\\Almaven\\Stelvane"};

// "RawFile" and "DNSDebug": folders for diagnostic pictures.
inline constexpr platform::RegistryKey kDumpFoldersKey{platform::RegistryRoot::kLocalMachine,
                                                       "SOFTWARE\\Almaven\\Lumbra"};

inline bool scansFromFile() { return kFileSourceKey.number("ScanFromFile").value_or(0) != 0; }

}  // namespace dravix
