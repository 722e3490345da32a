/*
 * Gives a test a uniquely named folder under the system's temporary path for the lifetime of an
 * object, and reads and writes whole files as bytes.
 */
#include "support/scratch_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace dravix::test {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder()
{
    std::random_device random;
    // create_directory answers false when the name is already taken, so another number is tried;
    // other failures throw.
    do {
        m_path = (fs::temp_directory_path() / ("dravix-test-" + std::to_string(random()))).string();
    } while (!fs::create_directory(m_path));
}

ScratchFolder::~ScratchFolder()
{
    // With an error code remove_all does not throw, which would end the program from a destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string ScratchFolder::operator/(std::string_view name) const { return (fs::path(m_path) / name).string(); }

std::vector<std::string> ScratchFolder::list() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order.
    std::ranges::sort(names);
    return names;
}

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A stream that failed to open yields the end iterator at once, hence an empty vector.
    return {std::istreambuf_iterator<char>(file), {}};
}

void writeFile(const std::string& path, std::span<const uint8_t> bytes)
{
    writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void writeFile(const std::string& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace dravix::test
