#include "platform/memory.h"

#include <limits>
#include <utility>

#include "platform/os.h"
#include "platform/overrides.h"

namespace dravix::platform {
namespace {

constexpr size_t kPageBytes = 4096;

bool mayHave(uint64_t size, uint64_t MemoryLimit::*kind)
{
    if (size == 0)
        return os::fail(SystemError::kInvalidParameter);
    if (size > static_cast<uint64_t>(std::numeric_limits<ptrdiff_t>::max()))
        return os::fail(SystemError::kNotEnoughMemory);
    const MemoryLimit* limit = MemoryLimit::current();
    return !limit || size <= limit->*kind || os::fail(limit->error);
}

std::span<uint8_t> spanOf(uint8_t* address, uint64_t size)
{
    return {address, address ? static_cast<size_t>(size) : 0};
}

}  // namespace

Mapping::Mapping(Mapping&& other) noexcept : m_bytes(std::exchange(other.m_bytes, {})) {}

Mapping& Mapping::operator=(Mapping&& other) noexcept
{
    Mapping old(std::move(other));
    std::swap(m_bytes, old.m_bytes);
    return *this;
}

Mapping::~Mapping()
{
    if (*this)
        os::unmap(m_bytes);
}

Mapping Mapping::anonymous(uint64_t size)
{
    Mapping mapping;
    if (mayHave(size, &MemoryLimit::anonymousMapping))
        mapping.m_bytes = spanOf(os::mapAnonymous(size), size);
    return mapping;
}

Mapping Mapping::writable(File& file, uint64_t size)
{
    Mapping mapping;
    if (mayHave(size, &MemoryLimit::fileMapping) && (file.size() >= size || file.resize(size)))
        mapping.m_bytes = spanOf(os::mapFile(file.m_handle, size, true), size);
    return mapping;
}

Mapping Mapping::readOnly(const File& file)
{
    Mapping mapping;
    const uint64_t size = file.size();
    if (mayHave(size, &MemoryLimit::fileMapping))
        mapping.m_bytes = spanOf(os::mapFile(file.m_handle, size, false), size);
    return mapping;
}

ReservedMemory::ReservedMemory(uint64_t size)
{
    if (mayHave(size, &MemoryLimit::reserved))
        m_bytes = spanOf(os::reserveMemory(size), size);
}

ReservedMemory::ReservedMemory(ReservedMemory&& other) noexcept
    : m_bytes(std::exchange(other.m_bytes, {})), m_committed(std::exchange(other.m_committed, 0))
{
}

ReservedMemory& ReservedMemory::operator=(ReservedMemory&& other) noexcept
{
    ReservedMemory old(std::move(other));
    std::swap(m_bytes, old.m_bytes);
    std::swap(m_committed, old.m_committed);
    return *this;
}

ReservedMemory::~ReservedMemory()
{
    if (*this)
        os::releaseMemory(m_bytes);
}

bool ReservedMemory::commit(uint64_t size)
{
    if (size <= m_committed)
        return true;
    if (size > m_bytes.size())
        return os::fail(SystemError::kNotEnoughMemory);
    const size_t pageStart = m_committed - m_committed % kPageBytes;
    if (!mayHave(size, &MemoryLimit::committed) || !os::commitMemory(m_bytes.first(size).subspan(pageStart)))
        return false;
    m_committed = size;
    return true;
}

}  // namespace dravix::platform
