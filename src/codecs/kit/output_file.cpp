/*
 * Collects appended bytes and writes them in large blocks, or sooner when a read, a patch or the
 * commit needs them in the file. m_flushed is where the pending bytes will go. Until commit()
 * succeeds, the remover holds the path.
 */
#include "codecs/kit/output_file.h"

#include <algorithm>
#include <utility>

#include "codecs/kit/failure.h"

namespace dravix::kit {
namespace {

constexpr size_t kWriteBytes = 256 * 1024;

}  // namespace

FileRemover::~FileRemover()
{
    if (m_path)
        platform::removeFile(*m_path);
}

OutputFile::OutputFile(std::string path) : m_path(std::move(path)), m_file(m_path, platform::File::Mode::kCreate)
{
    // The remover gets the path only after the file has opened, so a failed open removes nothing.
    require(static_cast<bool>(m_file), KitResult::kOpenFailed);
    m_remover.take(m_path);
}

void OutputFile::append(std::span<const uint8_t> bytes)
{
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    if (m_pending.size() >= kWriteBytes)
        flush();
}

void OutputFile::flush()
{
    require(m_file.writeAt(m_flushed, m_pending), KitResult::kWriteFailed);
    m_flushed += m_pending.size();
    m_pending.clear();
}

void OutputFile::writeAt(uint64_t offset, std::span<const uint8_t> bytes)
{
    if (offset == size())
        return append(bytes);
    // Pending bytes go out first, or a later flush could overwrite the patch.
    flush();
    require(m_file.writeAt(offset, bytes), KitResult::kWriteFailed);
    // A patch inside the file leaves the end alone: with 1000 bytes flushed, 4 at 20 keep it at
    // 1000, but 4 at 998 move it to 1002.
    m_flushed = std::max(m_flushed, offset + bytes.size());
}

void OutputFile::readAt(uint64_t offset, std::span<uint8_t> bytes)
{
    flush();
    require(m_file.readAt(offset, bytes), KitResult::kReadFailed);
}

void OutputFile::restart()
{
    m_pending.clear();
    m_flushed = 0;
    require(m_file.resize(0), KitResult::kWriteFailed);
}

void OutputFile::commit()
{
    flush();
    // Closing can still report a failed write, so the file is kept only after it succeeds.
    require(m_file.close(), KitResult::kWriteFailed);
    m_remover.keep();
}

}  // namespace dravix::kit
