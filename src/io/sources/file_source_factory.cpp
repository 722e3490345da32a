/*
 * Opens the image file named in the registry, as TIFF if its path suggests that and otherwise, or
 * when that fails, as BMP.
 */
#include "io/sources/file_source_factory.h"

#include "io/sources/bmp_file_source.h"
#include "io/sources/tiff_file_source.h"
#include "pipeline/registry_keys.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace dravix {
namespace {

constexpr size_t kPathBytes = 260;  // with the terminator

std::unique_ptr<Tsource> tryTiff(cParamRoot* root, const std::string& path)
{
    // The whole path is searched in lower case, so "SCAN.TIFF" matches, and so does a folder name
    // with these letters in it.
    if (platform::lowerCase(path).find("tif") == std::string::npos)
        return nullptr;
    try {
        return std::make_unique<TTIFFileSource>(root, path);
    } catch (const std::runtime_error&) {
        // The name was only a hint: it may still be a BMP file.
        return nullptr;
    }
}

}  // namespace

bool TfileSrc::isRequested() { return scansFromFile(); }

std::unique_ptr<Tsource> TfileSrc::open() const
{
    const std::optional<std::string> path = kFileSourceKey.text("ScanFilePath");
    // The longest path accepted has 259 bytes, which leaves room for the terminator. These
    // refusals show no message.
    if (!isRequested() || !path || path->size() >= kPathBytes)
        return nullptr;
    if (std::unique_ptr<Tsource> source = tryTiff(m_root, *path))
        return source;
    try {
        return std::make_unique<TBmpFileSource>(m_root, *path);
    } catch (const std::runtime_error& error) {
        // Only the BMP attempt reports its error, being the last one; a failed TIFF attempt passes
        // on to it silently.
        platform::showMessage("Error", error.what());
        return nullptr;
    }
}

}  // namespace dravix
