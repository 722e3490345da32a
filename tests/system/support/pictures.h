// Pictures on their way into the engine and out of it. All are 16-bit RGB Images; 8-bit levels are multiples of 257.
#pragma once

#include <span>
#include <string>

#include "dravix/vortan.h"
#include "platform/printer.h"
#include "support/stage_fixtures.h"

namespace dravix::test {

// Red, green, blue and yellow quarters in reading order, so that any turn, flip or shift of it shows.
Image quarters(int width = 600, int height = 900);
// 'r', 'g', 'b' or 'y' at the centre of each quarter of a picture, in reading order; '?' for any other colour.
std::string quarterColors(const Image& picture);

// The box around the dark pixels.
tagRECT darkBox(const Image& picture);

// A TIFF of 8 or of 16 bits a sample, at the picture's resolution.
void writeTiff(const std::string& path, const Image& picture);
void writeDeepTiff(const std::string& path, const Image& picture);

// A BMP of 1, 4, 8 or 24 bits, or a grey or colour TIFF.
Image readPicture(const std::string& path);
Image decodeBitmap(std::span<const uint8_t> file);
Image pictureOf(const platform::PageRaster& page);

}  // namespace dravix::test
