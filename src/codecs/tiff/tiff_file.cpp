/*
 * Turns the status codes of cTiffLibrary into exceptions with fixed texts, some ended by a short
 * mark. A cTiffFile owns one library object until close() succeeds, and readRows, writeRows and
 * close test that pointer before using it. Reading fails on a range outside the image, whereas
 * writing cuts the range to the image's length.
 */
#include "codecs/tiff/tiff_file.h"

#include <algorithm>
#include <stdexcept>

namespace dravix {
namespace {

using enum TiffStatus;

constexpr const char* kCannotOpenMark = " A";
constexpr const char* kCannotCreateMark = " B";

[[noreturn]] void throwBadFile(const std::string& mark = "")
{
    throw std::runtime_error("Bad TIFF file (must be valid 8- or 16-bit gray or 24- or 48-bit color file)." + mark);
}

}  // namespace

cTiffFile::cTiffFile(const std::string& path, ByteOrder byteOrder)
    : m_library(std::make_unique<cTiffLibrary>(path, byteOrder))
{
    if (!platform::fileExists(path)) {
        if (m_library->createFile() != kSuccess)
            throwBadFile(kCannotCreateMark);
        m_library->setNewFileDefaults();
        return;
    }
    // A file that cannot be opened is left unopened: the first read and the close report it.
    if (m_library->openFile(platform::File::Mode::kUpdate) == kSuccess && m_library->readDirectory(0) != kSuccess)
        throwBadFile(kCannotOpenMark);
}

cTiffFile cTiffFile::openImage(const std::string& path)
{
    // The private default constructor leaves m_library null, so it has to be set before
    // openExisting uses it.
    cTiffFile file;
    file.m_library = std::make_unique<cTiffLibrary>(path);
    file.openExisting(platform::File::Mode::kRead);
    if (!file.m_library->isGreyOrRgb())
        throwBadFile(kCannotOpenMark);
    return file;
}

void cTiffFile::openExisting(platform::File::Mode mode)
{
    if (m_library->openFile(mode) != kSuccess || m_library->readDirectory(0) != kSuccess)
        throwBadFile(kCannotOpenMark);
}

void cTiffFile::readRows(std::span<uint8_t> buffer, int32_t firstRow, int32_t count)
{
    if (!m_library || m_library->readRows(0, firstRow, count, buffer, m_library->bytesPerRow()) != kSuccess)
        throwBadFile();
}

void cTiffFile::writeRows(std::span<const uint8_t> buffer, int32_t firstRow, int32_t count)
{
    if (m_library) {
        // With a length of 100, five rows from row 98 become two, and from row 100 none, which
        // counts as success. The 64-bit subtraction cannot overflow, even for a negative firstRow.
        count = saturateTo(std::min<int64_t>(count, int64_t{m_library->m_imageLength} - firstRow));
        if (count <= 0 || m_library->writeRows(0, firstRow, count, buffer, m_library->bytesPerRow()) == kSuccess)
            return;
    }
    throw std::runtime_error("Unable to write TIFF file.");
}

void cTiffFile::close()
{
    // After a success m_library is null, so a repeated close() does nothing, while readRows and
    // writeRows throw.
    if (m_library && m_library->closeFile() != kSuccess)
        throwBadFile();
    m_library.reset();
}

}  // namespace dravix
