/*
 * Stores pages in one temporary file and reads them back by number. The file holds the pixels,
 * while a list in memory keeps the format and shrinkage that belong to each page. A page enters
 * that list only once it has been saved, so the list decides which numbers can be loaded.
 */
#include "pipeline/cache/page_file.h"

#include <cstdio>

namespace dravix {
namespace {

constexpr int kNameCount = 10000;

// Under the first name that no other session is using.
platform::TemporaryFile createFile()
{
    // When no name yields a file, the object still exists, but append then refuses every page.
    for (int number = 0; number < kNameCount; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "~dravix%04d.tif", number);
        if (auto file = platform::TemporaryFile::withName(name))
            return file;
    }
    return {};
}

}  // namespace

PageFile::PageFile(bool deep) : m_file(createFile()), m_deep(deep) {}

bool PageFile::append(const CachedImage& image)
{
    const TimageFormat& format = image.format();
    if (!m_file || !image || !format.hasWorkingSamples())
        return false;

    const bool grey = format.m_channels == 1;
    KitBitmap bitmap;
    kitInitBitmap(bitmap, format.m_width, format.m_height, format.m_bitsPerPixel);
    bitmap.order = grey ? KitOrder::kGrey : KitOrder::kRgb;
    bitmap.xResolution = format.m_xResolution;
    bitmap.yResolution = format.m_yResolution;
    bitmap.pixels = image.rows().bytes(0, format.m_height);

    KitSaveOptions options;
    // Unless deep, three channels of 16 bits go out as 24 bits per pixel, and load widens them to
    // 48 again.
    options.bitsPerPixel = m_deep ? format.m_bitsPerPixel : 8 * format.m_channels;
    options.grey = grey;
    // A failed save leaves the count unchanged, so the next attempt uses the same page number.
    if (kitSavePage(m_file.path(), bitmap, count() + 1, options) != KitResult::kSuccess)
        return false;
    m_pages.push_back({format, image.shrinkage});
    return true;
}

CachedImage PageFile::load(int page, const KitLoadCallback& onRow) const
{
    if (!holds(page))
        return {};
    // Copies, since the callback reaches the caller, who may start a new job.
    const auto [format, shrinkage] = m_pages[page - 1];
    const std::string path = m_file.path();

    KitBitmap bitmap;
    if (kitLoadFile(path, bitmap, page, onRow) != KitResult::kSuccess)
        return {};
    if (bitmap.bitsPerPixel != format.m_bitsPerPixel &&
        kitChangeColorRes(bitmap, format.m_bitsPerPixel) != KitResult::kSuccess)
        return {};
    // The remembered format is put on these pixels, so their size must match it.
    if (bitmap.width != format.m_width || bitmap.height != format.m_height)
        return {};

    CachedImage image = CachedImage::fromBitmap(format, std::move(bitmap));
    image.shrinkage = shrinkage;
    return image;
}

}  // namespace dravix
