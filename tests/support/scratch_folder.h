#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::test {

// An empty folder of the test's own, removed with all it holds.
class ScratchFolder {
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    const std::string& path() const { return m_path; }
    std::string operator/(std::string_view name) const;

    // The names of what it holds, sorted.
    std::vector<std::string> list() const;

private:
    std::string m_path;
};

// Empty when the file cannot be read.
std::vector<uint8_t> readFile(const std::string& path);

void writeFile(const std::string& path, std::span<const uint8_t> bytes);
void writeFile(const std::string& path, std::string_view text);

}  // namespace dravix::test
