/*
 * Answers where the folders are, taking a non-empty override before the system's answer, and joins
 * and splits paths. An empty folder stands for the root where paths begin with a separator, and
 * joinPath() turns it back into one.
 */
#include "platform/paths.h"

#include "platform/os.h"
#include "platform/overrides.h"

namespace dravix::platform {
namespace {

std::optional<std::string> overridden(std::string FolderOverride::*folder)
{
    const FolderOverride* folders = FolderOverride::current();
    if (folders && !(folders->*folder).empty())
        return folders->*folder;
    return std::nullopt;
}

bool endsInSeparator(std::string_view path)
{
    return !path.empty() && os::kPathSeparators.find(path.back()) != std::string_view::npos;
}

std::string withoutClosingSeparator(std::string folder)
{
    // Removes repeated separators too: with "/" as separator, "/tmp//" gives "/tmp" and "/" gives
    // "".
    while (endsInSeparator(folder))
        folder.pop_back();
    return folder;
}

}  // namespace

std::string moduleFolder() { return overridden(&FolderOverride::module).value_or(folderOf(os::modulePath())); }

std::string hostFolder() { return overridden(&FolderOverride::host).value_or(folderOf(os::programPath())); }

std::string temporaryFolder()
{
    return overridden(&FolderOverride::temporary).value_or(withoutClosingSeparator(os::temporaryFolder()));
}

std::string diagnosticsFolder() { return overridden(&FolderOverride::diagnostics).value_or(os::diagnosticsFolder()); }

std::string joinPath(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    // An empty folder also gets a separator, so "" and "a" make "/a", which keeps root paths
    // absolute.
    if (!endsInSeparator(path))
        path += os::kPathSeparators.front();
    return path.append(name);
}

std::string folderOf(std::string_view path)
{
    // The separator itself is dropped: "/usr/a.so" gives "/usr", "/a.so" gives "" and "a.so" gives
    // ".".
    const size_t separator = path.find_last_of(os::kPathSeparators);
    return separator == std::string_view::npos ? "." : std::string(path.substr(0, separator));
}

}  // namespace dravix::platform
