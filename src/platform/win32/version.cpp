#include "platform/version.h"

#include <windows.h>

#include <vector>

#include "platform/os.h"

namespace dravix::platform {

std::optional<ModuleVersion> moduleVersion()
{
    const std::string path = os::modulePath();
    std::vector<uint8_t> resource(GetFileVersionInfoSizeA(path.c_str(), nullptr));
    VS_FIXEDFILEINFO* info = nullptr;
    UINT size = 0;
    if (resource.empty() || !GetFileVersionInfoA(path.c_str(), 0, resource.size(), resource.data()) ||
        !VerQueryValueA(resource.data(), "\\", reinterpret_cast<void**>(&info), &size) || size < sizeof *info)
        return std::nullopt;
    return ModuleVersion{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS),
                         LOWORD(info->dwFileVersionLS)};
}

}  // namespace dravix::platform
