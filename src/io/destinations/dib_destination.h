// Destinations that hand the image to the session as a device-independent bitmap: a header when it starts, then each
// band as it arrives. No pixel is copied.
#pragma once

#include "pipeline/dib.h"
#include "pipeline/transform.h"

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

private:
    DibKeys m_keys;
    CDibHeader m_header;
    Trect m_bandRecord;
    const TstripBuf* m_bandStrip = nullptr;
};

// Ends every preview chain. It also fires kParamDibEnd at every close.
class TVortanWindow final : public TDibDest {
public:
    explicit TVortanWindow(cParamRoot* root);

    void changed(ParamKey key) override;

private:
    Status postClose() override;
};

// Ends the chain of an image-acquisition transfer.
class TWiaDest final : public TDibDest {
public:
    explicit TWiaDest(cParamRoot* root);
};

}  // namespace dravix
