#pragma once

#include "pipeline/output_converter.h"
#include "support/stage_fixtures.h"

namespace dravix::test {

// An image, converted as a view would for the destination behind it.
struct OutputChain {
    OutputChain(Image image, Tdest& destination)
        : source(destination.root(), std::move(image)), converter(destination.root()), tail(destination)
    {
        converter.connect(&source);
        tail.connect(&converter);
        converter.setOutputMode(tail.getOutputMode());
    }

    Status run(int bandLines = 7) { return tryPass(tail, delivered, bandLines); }

    ImageSource source;
    Tconv8 converter;
    Tdest& tail;
    Image delivered;
};

// Calls a function whenever the key is fired.
class Listener : private cCollaborator {
public:
    Listener(cParamRoot* root, ParamKey key, std::function<void()> onFired)
        : cCollaborator(root), m_onFired(std::move(onFired))
    {
        listen(key);
    }

private:
    void changed(ParamKey) override { m_onFired(); }

    std::function<void()> m_onFired;
};

// Neighbouring pixels, rows and channels all differ, in 8 bits too.
inline Rgb colorAt(int x, int y) { return {(x * 7 + y) % 256, (x + y * 5) % 256, (x * 3 + y / 256 + 90) % 256}; }

inline Image colorImage(int width, int height)
{
    return Image::rgb(width, height, [](int x, int y) {
        const Rgb color = colorAt(x, y);
        return Rgb{color[0] * 256 + 1, color[1] * 256 + 2, color[2] * 256 + 3};
    });
}

inline Rgb fromBgr(const uint8_t* pixel) { return {pixel[2], pixel[1], pixel[0]}; }

}  // namespace dravix::test
