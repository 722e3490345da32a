// One image of a TIFF file: its fields, and its rows strip by strip. Samples pass through as the file stores them, so
// the 16-bit samples of a big-endian file arrive big-endian.
//
// To read: openFile, readDirectory, then readRows for any ranges.
// To write: createFile (or openFile, to add an image), setNewFileDefaults, set the fields, writeDirectory, then
// writeRows from the top down.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "codecs/tiff/lzw_encoder.h"
#include "codecs/tiff/strip_decoder.h"
#include "codecs/tiff/tiff_container.h"

namespace dravix {

// The initial values describe a new, empty bilevel image.
struct TiffImageFields {
    static constexpr int32_t kOneStrip = -1;
    static constexpr uint16_t kInch = 2;
    static constexpr int16_t kMaxSamples = 10;

    // Of one plane, when the planes are separate.
    uint64_t bytesPerRow(int32_t plane = 0) const;

    int32_t rowsPerStrip() const;
    uint32_t stripsPerPlane() const;
    int32_t planeCount() const;
    uint64_t stripCount() const { return uint64_t{stripsPerPlane()} * planeCount(); }

    // Whether the image is not empty and its sizes can be computed with.
    bool isValid() const;

    // Whether it is 8- or 16-bit grey, or interleaved colour of that depth.
    bool isGreyOrRgb() const;

    uint32_t m_newSubfileType = 0;
    int32_t m_imageWidth = 0;
    int32_t m_imageLength = 0;
    int32_t m_rowsPerStrip = kOneStrip;
    int16_t m_samplesPerPixel = 1;
    std::array<uint16_t, kMaxSamples> m_bitsPerSample = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    TiffCompression m_compression = TiffCompression::kNone;
    TiffPredictor m_predictor = TiffPredictor::kNone;  // counts with LZW only
    TiffPhotometric m_photometric = TiffPhotometric::kWhiteIsZero;
    TiffPlanarConfig m_planarConfig = TiffPlanarConfig::kInterleaved;
    TiffResolution m_xResolution;
    TiffResolution m_yResolution;
    uint16_t m_resolutionUnit = kInch;
};

class cTiffLibrary : public TiffContainer, public TiffImageFields {
public:
    using TiffContainer::TiffContainer;

    // Directories count from 0.
    TiffStatus readDirectory(int32_t index);

    // Decoding goes on where the last call stopped, so reading a compressed image in order costs one pass over it.
    TiffStatus readRows(int32_t plane, int32_t firstRow, int32_t count, std::span<uint8_t> buffer, size_t stride);

    void setNewFileDefaults();
    TiffStatus writeDirectory();

    // Uncompressed or LZW. Rows come in order, without gaps.
    TiffStatus writeRows(int32_t plane, int32_t firstRow, int32_t count, std::span<const uint8_t> data, size_t stride);

    // Ends an interleaved image after the rows written so far, of which there must be at least one.
    TiffStatus trimToWrittenRows();

private:
    // The rows of a range that lie in one strip.
    struct StripPart {
        uint32_t strip;
        int32_t firstRow;  // within the strip
        int32_t count;
    };

    StripPart stripPart(int32_t plane, int32_t firstRow, int32_t count) const;
    bool holdsRows(int32_t plane, int32_t firstRow, int32_t count, size_t size, size_t stride) const;
    bool usesDifferencing() const;
    bool supportsPredictor() const;
    size_t samplesPerPlanePixel() const { return m_samplesPerPixel / planeCount(); }

    void readFields();
    TiffResolution readResolution(TiffTag tag) const;
    TiffStatus prepareReading();
    TiffStatus readPlainRows(StripPart part, size_t rowBytes, uint8_t* rows, size_t stride);
    TiffStatus decodeRows(StripPart part, size_t rowBytes, uint8_t* rows, size_t stride);
    void forgetStrips();

    void convertSubfileType();
    TiffStatus writeFieldEntries();
    TiffStatus writeStripPart(StripPart part, size_t rowBytes, const uint8_t* rows, size_t stride);
    TiffStatus appendRows(std::span<const uint8_t> bytes);
    TiffStatus finishStrip();

    static constexpr uint32_t kNoStrip = ~0u;
    uint32_t m_strip = kNoStrip;  // being decoded or written
    int32_t m_stripRow = 0;       // the next one in it
    std::vector<uint8_t> m_scratchRow;

    std::vector<uint32_t> m_stripOffsets;
    std::unique_ptr<StripDecoder> m_decoder;

    uint32_t m_stripStart = 0;
    int32_t m_rowsWritten = 0;
    std::unique_ptr<LzwEncoder> m_encoder;
};

}  // namespace dravix
