// Rows can be pulled only once. A writer that may need them again has them copied to a temporary file as they pass.
#pragma once

#include <functional>
#include <optional>

#include "codecs/kit/output_file.h"
#include "codecs/kit/rows.h"

namespace dravix::kit {

// A copy that cannot be kept is no failure until somebody asks for it.
class RecordedRows final : public RowSource {
public:
    explicit RecordedRows(RowSource& source);

private:
    friend class ReplayedRows;

    bool fill(std::span<uint8_t> row) override;

    RowSource& m_source;
    platform::TemporaryFile m_name;
    std::optional<OutputFile> m_copy;
};

// The rows recorded so far, as an image of exactly that height.
class ReplayedRows final : public RowSource {
public:
    explicit ReplayedRows(RecordedRows& recording);

private:
    bool fill(std::span<uint8_t> row) override;

    RecordedRows& m_recording;
};

// For formats that commit to the height before the first row. `write` takes every row with readExpected(); should the
// image end short, the file is begun again with the height that it turned out to have.
void writeWithTrueHeight(OutputFile& file, RowSource& source,
                         const std::function<void(OutputFile&, RowSource&)>& write);

}  // namespace dravix::kit
