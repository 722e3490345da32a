/*
 * Copies rows to a temporary file while a writer pulls them, so that they can be served a second
 * time. If the writer runs out of rows before the stated height, writeWithTrueHeight empties the
 * output and calls it again with the copy, whose height is the number of rows that passed.
 */
#include "codecs/kit/recorded_rows.h"

#include "codecs/kit/failure.h"

namespace dravix::kit {
namespace {

RowFormat withHeight(RowFormat format, int32_t height)
{
    format.height = height;
    return format;
}

}  // namespace

RecordedRows::RecordedRows(RowSource& source)
    : RowSource(source.format()), m_source(source), m_name(platform::TemporaryFile::withPrefix("~dravix-rows"))
{
    if (m_name && resultOf([&] { m_copy.emplace(m_name.path()); }) != KitResult::kSuccess)
        m_name = {};
}

bool RecordedRows::fill(std::span<uint8_t> row)
{
    if (!m_source.read(row))
        return false;
    // A failed copy is dropped and the rows go on. Only a later replay fails for it.
    if (m_copy && resultOf([&] { m_copy->append(row); }) != KitResult::kSuccess)
        m_copy.reset();
    return true;
}

ReplayedRows::ReplayedRows(RecordedRows& recording)
    : RowSource(withHeight(recording.format(), recording.rowsRead())), m_recording(recording)
{
    require(recording.m_copy.has_value(), KitResult::kWriteFailed);
}

bool ReplayedRows::fill(std::span<uint8_t> row)
{
    // read() counts a row after fill(), so the third row of 100 bytes is read at offset 200.
    m_recording.m_copy->readAt(uint64_t{row.size()} * rowsRead(), row);
    return true;
}

void writeWithTrueHeight(OutputFile& file, RowSource& source, const std::function<void(OutputFile&, RowSource&)>& write)
{
    RecordedRows rows(source);
    try {
        write(file, rows);
    } catch (const RowSource::EndedShort&) {
        file.restart();
        ReplayedRows trimmed(rows);
        write(file, trimmed);
    }
}

}  // namespace dravix::kit
