// The photos found on the present page, and those of each feeder page that the caller has left.
#pragma once

#include "analysis/page/found_photo.h"
#include "bus/photo_table.h"

namespace dravix {

class PhotoLists {
public:
    PhotoList current;

    // Pages count from 1. One that was never stored has no photos.
    void storeRegions(int page) { m_pages.store({page, 1}, current); }
    void recallRegions(int page) { current = m_pages.recall({page, 1}); }
    void clearRegions() { m_pages.clear(); }

    // From the stored list; the page's later photos move up by one.
    void deleteRegion(PhotoSlot slot)
    {
        PhotoList* photos = m_pages.find({slot.page, 1});
        if (photos && slot.photo >= 1 && slot.photo <= std::ssize(*photos))
            photos->erase(photos->begin() + (slot.photo - 1));
    }

private:
    PhotoTable<PhotoList> m_pages;  // one record a page
};

}  // namespace dravix
