#include <windows.h>

#include "platform/os.h"

namespace dravix::platform::os {
namespace {

uint8_t* granted(void* address)
{
    if (!address)
        failAsSystemSays();
    return static_cast<uint8_t*>(address);
}

uint8_t* mapView(HANDLE file, size_t size, bool writable)
{
    const auto sizeHigh = static_cast<DWORD>(uint64_t{size} >> 32);
    const HANDLE section =
        CreateFileMappingA(file, nullptr, writable ? PAGE_READWRITE : PAGE_READONLY, sizeHigh, size, nullptr);
    if (!granted(section))
        return nullptr;
    // The view keeps the section alive.
    uint8_t* view = granted(MapViewOfFile(section, writable ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, size));
    CloseHandle(section);
    return view;
}

}  // namespace

uint8_t* mapAnonymous(size_t size) { return mapView(INVALID_HANDLE_VALUE, size, true); }

uint8_t* mapFile(Handle file, size_t size, bool writable)
{
    return mapView(reinterpret_cast<HANDLE>(file), size, writable);
}

void unmap(std::span<uint8_t> view) { UnmapViewOfFile(view.data()); }

uint8_t* reserveMemory(size_t size) { return granted(VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_READWRITE)); }

bool commitMemory(std::span<uint8_t> pages)
{
    return granted(VirtualAlloc(pages.data(), pages.size(), MEM_COMMIT, PAGE_READWRITE)) != nullptr;
}

void releaseMemory(std::span<uint8_t> range) { VirtualFree(range.data(), 0, MEM_RELEASE); }

}  // namespace dravix::platform::os
