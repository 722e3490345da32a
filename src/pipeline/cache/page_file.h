// The pages of one feeder job, in a temporary multi-page TIFF file that is deleted with the object.
#pragma once

#include <vector>

#include "pipeline/cache/cached_image.h"
#include "platform/file.h"

namespace dravix {

class PageFile {
public:
    // Pages keep all 16 bits of their samples only when `deep`, and otherwise the upper 8.
    explicit PageFile(bool deep = false);

    int count() const { return static_cast<int>(m_pages.size()); }

    [[nodiscard]] bool append(const CachedImage& image);

    // Pages count from 1. Empty when the page is not there or cannot be read.
    CachedImage load(int page, const KitLoadCallback& onRow) const;
    int heightOf(int page) const { return holds(page) ? m_pages[page - 1].format.m_height : 0; }

private:
    // What the file does not record.
    struct Page {
        TimageFormat format;
        Shrinkage shrinkage;
    };

    bool holds(int page) const { return page >= 1 && page <= count(); }

    platform::TemporaryFile m_file;
    std::vector<Page> m_pages;
    bool m_deep;
};

}  // namespace dravix
