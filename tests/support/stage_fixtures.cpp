/*
 * Builds images in memory and drives a chain of stages over them. A pass opens the last stage,
 * pulls bands until no lines come, and closes it; the source at the other end hands out its
 * image's lines and records each request. The bus keeps the values that tests put on it and tells
 * listeners about them.
 */
#include "support/stage_fixtures.h"

#include <gtest/gtest.h>

namespace dravix::test {

Image Image::blank(PixelType type, int width, int height)
{
    Image image;
    image.format.setType(type);
    TimageFormat working = image.format;
    working.setMode(kLayoutWorking);
    // Setting the working layout can change the pixel type, and the layout is kept only when the
    // type survives it.
    if (working.m_type == type)
        image.format = working;
    image.format.setWidth(width);
    image.format.setHeight(height);
    image.format.m_xResolution = image.format.m_yResolution = 300;
    image.format.m_xScale = image.format.m_yScale = 100;
    image.format.m_area = {0, 0, height, width};
    image.bytes.resize(static_cast<size_t>(image.format.imageBytes()));
    return image;
}

Image Image::grey(int width, int height, const std::function<int(int, int)>& sampleAt)
{
    Image image = blank(kPixelGrey16, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.at(x, y) = clampSample(sampleAt(x, y));
    }
    return image;
}

Image Image::rgb(int width, int height, const std::function<Rgb(int, int)>& colorAt)
{
    Image image = blank(kPixelRgb16, width, height);
    for (int y = 0; y < height; ++y) {
        // The three channels lie next to each other, so the first one's address serves as the
        // output for all three.
        for (int x = 0; x < width; ++x)
            std::ranges::transform(colorAt(x, y), &image.at(x, y), clampSample<int>);
    }
    return image;
}

uint16_t& Image::at(int x, int y, int channel)
{
    // Only the offset into the whole buffer is checked: an x past the width can land in the next
    // line without an exception.
    return reinterpret_cast<uint16_t&>(bytes.at(y * format.m_bytesPerLine + x * format.m_bytesPerPixel + 2 * channel));
}

std::vector<uint8_t> Image::line(int y) const
{
    const auto start = bytes.begin() + y * format.m_bytesPerLine;
    return {start, start + format.m_bytesPerLine};
}

Status ImageSource::postInit()
{
    ++opens;
    // Starting again at the first line lets one source serve several passes.
    m_next = 0;
    m_outFormat = image.format;
    return kNoError;
}

Status ImageSource::onLinesBefore(int& lines, TstripBuf& strip)
{
    requests.push_back(lines);
    const int left = std::min(image.height(), endsAfter) - m_next;
    // With 10 lines and requests for 7, the source gives 7, then 3, then 0. Only the call that
    // finds nothing left returns the failure.
    lines = std::min({lines, left, mostLinesAtOnce});
    const int stride = image.format.m_bytesPerLine;
    std::copy_n(image.bytes.begin() + m_next * stride, lines * stride, strip.bytes(0, lines).begin());
    m_next += lines;
    return left == 0 ? failure : kNoError;
}

Status ImageSource::postClose()
{
    ++closes;
    // The format announced at opening has the full height; an early end shows in it only after
    // closing.
    m_outFormat.setHeight(std::min(m_outFormat.m_height, endsAfter));
    return kNoError;
}

FakeBus::FakeBus(std::initializer_list<std::pair<ParamKey, ParamValue>> values)
    : cCollaborator(static_cast<cParamRoot*>(this))
{
    for (const auto& [key, value] : values)
        put(key, value);
}

void FakeBus::put(ParamKey key, ParamValue value)
{
    // Stored before it is provided, so a listener that asks for the value when told gets the new
    // one.
    m_values[key] = value;
    provide(key);
}

Status tryPass(Transform& tail, Image& result, int bandLines)
{
    Status status = tail.open();
    result = {tail.getOutputFormat(), {}};
    result.format.setHeight(0);

    TstripBuf band(result.format);
    if (status == kNoError && !band.alloc(bandLines))
        status = kMemoryError;
    // The pull overwrites the count with the lines it delivered, so the full band is asked for
    // anew each round.
    for (int lines = bandLines; status == kNoError; lines = bandLines) {
        status = tail.pull(lines, band);
        if (status != kNoError || lines == 0)
            break;
        std::ranges::copy(band.bytes(0, lines), std::back_inserter(result.bytes));
        result.format.setHeight(result.height() + lines);
    }
    // The chain is closed even after a failed open or pull, and an earlier error takes precedence
    // over one from closing.
    return firstFailure(status, tail.close());
}

Image runPass(Transform& tail, int bandLines)
{
    Image result;
    // A failed expectation does not stop the test, so the caller still gets the lines that came.
    EXPECT_EQ(tryPass(tail, result, bandLines), kNoError);
    return result;
}

}  // namespace dravix::test
