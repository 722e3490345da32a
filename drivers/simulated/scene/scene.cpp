#include "simulated/scene/scene.h"

#include <algorithm>

namespace dravix::simulated {
namespace {

Color borderColor(const Picture& picture)
{
    const std::span pixels = picture.pixels();
    const size_t width = picture.width();
    std::vector<Pixel> border(pixels.begin(), pixels.begin() + width);
    border.insert(border.end(), pixels.end() - width, pixels.end());
    for (size_t start = 0; start < pixels.size(); start += width)
        border.insert(border.end(), {pixels[start], pixels[start + width - 1]});

    const auto median = border.begin() + border.size() / 2;
    std::ranges::nth_element(border, median, {}, [](Pixel pixel) { return toColor(pixel).luminance(); });
    return toColor(*median);
}

}  // namespace

Scene Scene::of(const Picture& picture)
{
    const int32_t width = std::max(1, roundHalfUp(inches(picture.width() / picture.xDpi())));
    const int32_t height = std::max(1, roundHalfUp(inches(picture.height() / picture.yDpi())));
    return {width, height, borderColor(picture), {{picture, width / 2.0, height / 2.0, double(width), double(height)}}};
}

Scene& Scene::lay(const Picture& picture, double centreX, double centreY, double tilt)
{
    things.push_back({picture, centreX, centreY, inches(picture.width() / picture.xDpi()),
                      inches(picture.height() / picture.yDpi()), tilt});
    return *this;
}

Scene& Scene::fill(Color color, double left, double top, double right, double bottom)
{
    things.push_back({Picture::flat(color), (left + right) / 2, (top + bottom) / 2, right - left, bottom - top});
    return *this;
}

}  // namespace dravix::simulated
