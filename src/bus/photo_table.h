// Settings that follow the photo: one record for each photo of each preview page.
//
// When the caller turns to another photo, the selection map fires kParamStoreRecord, changes kParamCurrentPhoto and
// fires kParamRecallRecord. A stage takes part like this:
//
//     listenToRecordEvents(*this);                          // in its constructor
//
//     if (m_records.handle(*this, key, m_settings))         // in changed()
//         applyRecalledSettings();
#pragma once

#include <vector>

#include "bus/collaborator.h"

namespace dravix {

// Both count from 1.
struct PhotoSlot {
    int page = 0;
    int photo = 0;

    static PhotoSlot current(const cCollaborator& bus)
    {
        return {bus.getParam(kParamCurrentPage), bus.getParam(kParamCurrentPhoto)};
    }
};

inline void listenToRecordEvents(cCollaborator& participant)
{
    participant.listen({kParamStoreRecord, kParamRecallRecord, kParamClearRecords, kParamDeleteRecord});
}

// A photo that was never stored has the defaults, Record{}.
template <class Record>
class PhotoTable {
public:
    // Grows the table as needed; photos skipped over get `gap`.
    void store(PhotoSlot slot, Record record, const Record& gap = {})
    {
        if (slot.page < 1 || slot.photo < 1)
            return;
        if (std::ssize(m_pages) < slot.page)
            m_pages.resize(slot.page);
        std::vector<Record>& page = m_pages[slot.page - 1];
        if (std::ssize(page) < slot.photo)
            page.resize(slot.photo, gap);
        page[slot.photo - 1] = std::move(record);
    }

    // Null outside the table. The next store may move the record.
    Record* find(PhotoSlot slot) { return contains(slot) ? &m_pages[slot.page - 1][slot.photo - 1] : nullptr; }

    Record recall(PhotoSlot slot, const Record& defaults = {}) const
    {
        return contains(slot) ? m_pages[slot.page - 1][slot.photo - 1] : defaults;
    }

    // The later photos of the page move up by one.
    void erase(PhotoSlot slot)
    {
        if (!contains(slot))
            return;
        std::vector<Record>& page = m_pages[slot.page - 1];
        page.erase(page.begin() + (slot.photo - 1));
    }

    void clear() { m_pages.clear(); }

    int pageCount() const { return static_cast<int>(m_pages.size()); }
    int photoCount(int page) const
    {
        return page >= 1 && page <= pageCount() ? static_cast<int>(m_pages[page - 1].size()) : 0;
    }
    bool contains(PhotoSlot slot) const { return slot.photo >= 1 && slot.photo <= photoCount(slot.page); }

    // Acts on the four record events for the current photo and ignores other keys. True after a recall has replaced
    // `settings`: the caller then applies them and fires its keys.
    bool handle(const cCollaborator& bus, ParamKey key, Record& settings)
    {
        switch (key) {
        case kParamStoreRecord: store(PhotoSlot::current(bus), settings); return false;
        case kParamRecallRecord: settings = recall(PhotoSlot::current(bus)); return true;
        case kParamDeleteRecord: erase(PhotoSlot::current(bus)); return false;
        case kParamClearRecords: clear(); return false;
        default: return false;
        }
    }

private:
    std::vector<std::vector<Record>> m_pages;
};

}  // namespace dravix
