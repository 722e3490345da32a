#pragma once

#include "pipeline/transform.h"
#include "platform/memory.h"

namespace dravix {

// Records the preview as it passes and replays it in later passes without opening anything upstream, so that a change
// of tone needs no new scan. It keeps the whole-bed preview and the zoomed one, for switching between them.
class TcacheSpool : public TransformSW {
public:
    explicit TcacheSpool(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

    Status open() override;
    Status pull(int& lines, TstripBuf& strip) override;
    Status close() override;
    bool probePixel(TpixelSample& sample) override;

private:
    struct Recording {
        platform::Mapping block;
        TimageFormat format;
        int lines = 0;  // recorded so far

        bool holdsImage() const { return static_cast<bool>(block); }
        TstripBuf rows() const { return {format, format.m_height, block.bytes().data()}; }
    };

    // What a reset drops.
    enum class ResetMode { kNothing, kBoth, kZoomed };

    void chooseSlot(Recording& slot);
    void switchFrom(bool unzoomed);
    void reset();
    void resetIn(ResetMode mode);
    Status startRecording();
    Status record(int& lines, TstripBuf& strip);
    Status replay(int& lines, TstripBuf& strip);

    Recording m_unzoomed;
    Recording m_zoomed;
    Recording* m_slot = nullptr;      // none until a zoom event chooses
    Recording* m_passSlot = nullptr;  // the one that the open pass records or replays
    ResetMode m_resetMode = ResetMode::kBoth;
    bool m_cacheEnabled = false;
    bool m_slotChosen = false;  // further zoom events are ignored until a pass has used the slot
    bool m_opening = false;     // from open to close
    bool m_recording = false;
    bool m_mustRecord = true;
};

}  // namespace dravix
