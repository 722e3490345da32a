// Memory for whole images, kept outside the heap. A failure leaves the object empty, with its reason in lastError().
#pragma once

#include <cstdint>
#include <span>

#include "platform/file.h"

namespace dravix::platform {

// A mapped view of a file or of the paging file; unmapped with the object.
class Mapping {
public:
    Mapping() = default;
    Mapping(Mapping&& other) noexcept;
    Mapping& operator=(Mapping&& other) noexcept;
    ~Mapping();

    // Zeroed and writable.
    static Mapping anonymous(uint64_t size);
    // Writable. The file is extended to `size` and its space reserved, so a full disk fails here and not on access.
    static Mapping writable(File& file, uint64_t size);
    // The whole file, for reading only.
    static Mapping readOnly(const File& file);

    explicit operator bool() const { return !m_bytes.empty(); }
    std::span<uint8_t> bytes() const { return m_bytes; }

private:
    std::span<uint8_t> m_bytes;
};

// A range of addresses that takes memory only as far as it is committed; released with the object.
class ReservedMemory {
public:
    ReservedMemory() = default;
    explicit ReservedMemory(uint64_t size);
    ReservedMemory(ReservedMemory&& other) noexcept;
    ReservedMemory& operator=(ReservedMemory&& other) noexcept;
    ~ReservedMemory();

    // Makes at least the first `size` bytes usable; new bytes are zero.
    [[nodiscard]] bool commit(uint64_t size);

    explicit operator bool() const { return !m_bytes.empty(); }
    std::span<uint8_t> bytes() const { return m_bytes; }

private:
    std::span<uint8_t> m_bytes;
    size_t m_committed = 0;
};

}  // namespace dravix::platform
