// Where the engine's own files are. Folders are given without a closing separator.
#pragma once

#include <string>
#include <string_view>

namespace dravix::platform {

// The folder of the module that holds the engine; its ini files and lid templates lie there.
std::string moduleFolder();

// The folder of the program that the engine runs in.
std::string hostFolder();

std::string temporaryFolder();

// Where diagnostic logs and dumps go: the root of drive C on Windows, the temporary folder elsewhere.
std::string diagnosticsFolder();

std::string joinPath(std::string_view folder, std::string_view name);

// The path up to its last separator; "." when it has none.
std::string folderOf(std::string_view path);

}  // namespace dravix::platform
