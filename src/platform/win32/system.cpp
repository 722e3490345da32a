// Errors, time, the screen and folders on Windows.
#include <windows.h>

#include <array>

#include "platform/os.h"

namespace dravix::platform::os {
namespace {

using PathBuffer = std::array<char, MAX_PATH + 1>;

std::string pathOf(HMODULE module)
{
    PathBuffer path{};
    GetModuleFileNameA(module, path.data(), MAX_PATH);
    return path.data();
}

}  // namespace

bool failAsSystemSays() { return fail(static_cast<SystemError>(GetLastError())); }

uint64_t tickCount() { return GetTickCount64(); }

LocalTime localTime()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

std::optional<int32_t> screenColors()
{
    const HDC screen = GetDC(nullptr);
    if (!screen)
        return std::nullopt;
    const bool hasPalette = GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE;
    const int32_t colors = GetDeviceCaps(screen, hasPalette ? SIZEPALETTE : NUMCOLORS);
    ReleaseDC(nullptr, screen);
    return colors;
}

constexpr std::string_view kPathSeparators = "\\/";

std::string modulePath()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<const char*>(&kPathSeparators), &module);
    return pathOf(module);
}

std::string programPath() { return pathOf(nullptr); }

std::string temporaryFolder()
{
    PathBuffer path{};
    const DWORD length = GetTempPathA(path.size(), path.data());
    return length > 0 && length < path.size() ? path.data() : ".";
}

std::string diagnosticsFolder() { return "c:"; }

}  // namespace dravix::platform::os
