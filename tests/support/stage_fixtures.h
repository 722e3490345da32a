// What a test needs to run a stage on its own: an image, a source that serves it, and a bus with values on it.
//
//     FakeBus bus({{kParamImageType, kImageGrey}});
//     ImageSource source(bus.root(), Image::grey(4, 3, [](int x, int) { return 1000 * x; }));
//     Tmirror mirror(bus.root());
//     mirror.connect(&source);
//     Image result = runPass(mirror);
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "pipeline/transform.h"

namespace dravix::test {

using Rgb = std::array<int, 3>;

struct Image {
    TimageFormat format;
    std::vector<uint8_t> bytes;

    // All zero, at 300 dpi and 100 percent; 16-bit, indexed and bilevel types are in the working layout.
    static Image blank(PixelType type, int width, int height);
    static Image grey(int width, int height, const std::function<int(int x, int y)>& sampleAt);
    static Image rgb(int width, int height, const std::function<Rgb(int x, int y)>& colorAt);

    int width() const { return format.m_width; }
    int height() const { return format.m_height; }

    // For 16-bit images.
    uint16_t& at(int x, int y, int channel = 0);
    uint16_t at(int x, int y, int channel = 0) const { return const_cast<Image*>(this)->at(x, y, channel); }
    Rgb rgbAt(int x, int y) const { return {at(x, y, 0), at(x, y, 1), at(x, y, 2)}; }

    std::vector<uint8_t> line(int y) const;
};

// Serves an image, and counts what is asked of it.
class ImageSource : public Tsource {
public:
    ImageSource(cParamRoot* root, Image served) : Tsource(root), image(std::move(served)) {}

    Image image;
    int endsAfter = INT32_MAX;        // lines: the image ends early, as a short feeder page does
    int mostLinesAtOnce = INT32_MAX;  // short reads
    Status failure = kNoError;        // returned in place of the end of the image
    int opens = 0;
    int closes = 0;
    std::vector<int> requests;  // the line count of each pull

protected:
    Status postInit() override;
    Status onLinesBefore(int& lines, TstripBuf& strip) override;
    Status postClose() override;

private:
    int m_next = 0;
};

// A bus, and a participant that provides any value it is given and notes what it hears. Declare it before the stages.
class FakeBus : private cParamRoot, public cCollaborator {
public:
    explicit FakeBus(std::initializer_list<std::pair<ParamKey, ParamValue>> values = {});

    // Provides the key with this value, which tells its listeners.
    void put(ParamKey key, ParamValue value);
    void putDouble(ParamKey key, double value) { put(key, ParamValue::fromDouble(value)); }

    ParamValue get(ParamKey key) override { return m_values[key]; }
    void set(ParamKey key, ParamValue value) override { m_values[key] = value; }
    void changed(ParamKey key) override { heard.push_back(key); }

    std::vector<ParamKey> heard;  // of the keys it listens to or provides

private:
    std::map<ParamKey, ParamValue> m_values;
};

// Opens the chain, pulls it to its end in bands and closes it. The image has the lines that came.
Status tryPass(Transform& tail, Image& result, int bandLines = 7);
// The same for a pass that must succeed.
Image runPass(Transform& tail, int bandLines = 7);

}  // namespace dravix::test
