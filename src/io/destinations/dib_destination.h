// Destinations that hand the image to the session as a device-independent bitmap: a header when it starts, then each
// band as it arrives. No pixel is copied.
#pragma once

#include "pipeline/dib.h"
#include "pipeline/transform.h"
#include "pipeline/zoom_trial.h"

namespace dravix {

class TDibDest : public Tdest {
public:
    ParamValue get(ParamKey key) override;

protected:
    struct DibKeys {
        ParamKey header;       // a CDibHeader; fired when the image starts
        ParamKey band;         // a TstripBuf, top row first; fired for each band, and null outside that notification
        ParamKey bandRecord;   // a Trect: the band's place in the image
        ParamKey headerValid;  // whether the header is that of the present image
    };

    TDibDest(cParamRoot* root, const DibKeys& keys);

    Status postInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;

    bool m_headerValid = false;
    CDibHeader m_header;

private:
    DibKeys m_keys;
    Trect m_bandRecord;
    const TstripBuf* m_bandStrip = nullptr;
};

// Ends every preview chain. It also fires kParamDibEnd at every close.
class TVortanWindow final : public TDibDest {
public:
    explicit TVortanWindow(cParamRoot* root);

    void changed(ParamKey key) override;

private:
    // The preview that the caller has. A zoom makes it stale at once, and a zoom that fails leaves it on show.
    struct Shown {
        CDibHeader header;
        bool valid;
    };

    Status postClose() override;

    ZoomTrial<Shown> m_zoomTrial;
};

// Ends the chain of an image-acquisition transfer.
class TWiaDest final : public TDibDest {
public:
    explicit TWiaDest(cParamRoot* root);
};

}  // namespace dravix
