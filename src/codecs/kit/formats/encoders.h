// The three formats that others encode for us: libpng, giflib and libjpeg-turbo where the build finds them
// (libraries/), else the Windows Imaging Component (win32/). The rows must fill their stated height.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "codecs/kit/output_file.h"
#include "codecs/kit/rows.h"

namespace dravix::kit {

struct JpegSettings {
    int32_t qualityPercent = 100;
    bool subsampleColor = false;
    bool progressive = false;   // a wish: the Windows Imaging Component writes baseline files only
    std::vector<uint8_t> exif;  // the body of the APP1 segment; empty for none
};

void encodePng(OutputFile& file, RowSource& source);

// Indexed or grey rows.
void encodeGif(OutputFile& file, RowSource& source);

void encodeJpeg(OutputFile& file, RowSource& source, const JpegSettings& settings);

// The output file as an encoder's callback sees it. No exception may pass through an encoder, so a failure waits here
// until the encoder has returned.
class EncoderOutput {
public:
    explicit EncoderOutput(OutputFile& file) : m_file(file) {}

    uint64_t size() const { return m_file.size(); }
    bool writeAt(uint64_t offset, std::span<const uint8_t> bytes) noexcept;
    bool append(std::span<const uint8_t> bytes) noexcept { return writeAt(size(), bytes); }

    // Throws the failure that waits, or else the encoder's own.
    void check(bool encoderSucceeded, KitResult otherwise = KitResult::kWriteFailed) const;

private:
    OutputFile& m_file;
    KitResult m_result = KitResult::kSuccess;
};

}  // namespace dravix::kit
