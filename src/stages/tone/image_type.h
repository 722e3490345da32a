// Owns the image type. It asks the device for the pixel type that suits it, and makes grey of the colour that comes
// all the same by keeping the green channel, into which the matrix stage has mixed the grey.
#pragma once

#include "bus/photo_table.h"
#include "pipeline/transform.h"
#include "stages/tone/image_type_notice.h"

namespace dravix {

class Timtyp : public TransformSW {
public:
    explicit Timtyp(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

    Status pull(int& lines, TstripBuf& strip) override;
    Offer offerControl(TscanControl& control) override;
    Offer offerCompression(TcompressionControl& control) override;

protected:
    Status preInit() override;
    Status postInit() override;
    Status postClose() override;

private:
    struct Settings {
        PixelType pixelType = kPixelRgb8;  // asked of the device
        int32_t imageType = kImageColor;
    };

    void demoteColorOfGreySource();
    void choosePixelType();
    bool wantsGrey() const;
    bool needsContoneGeometry() const;

    TstripBuf m_strip{m_inFormat};
    TimageTypeNotice m_notice;
    bool m_deepPixel = false;
    bool m_handedOver = false;
    Settings m_settings;
    PhotoTable<Settings> m_records;
};

}  // namespace dravix
