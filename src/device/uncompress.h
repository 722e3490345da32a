// A scanner can send 8 bits a sample instead of 16 when a tone curve first spends the codes where the eye needs them.
// This stage, the first behind the source, agrees on that curve with the stages behind it and expands the codes to
// linear light again. The tone stages still do their work: folding their tables into the curve only moves the steps.
#pragma once

#include "pipeline/input_converter.h"
#include "pipeline/scan_control.h"

namespace dravix {

class TunCompress : public Tconv12 {
public:
    explicit TunCompress(cParamRoot* root) : Tconv12(root) {}

    Offer offerControl(TscanControl& control) override;

protected:
    Status preInit() override;
    Status postInit() override;

private:
    Offer negotiateType(TimtypControl& control);
    Offer fillTables(TlutControl& control);
    const Ttonemap& standardCurve() const;
    const Ttonemap& curveInDevice() const;

    TcompressionControl m_compression;
};

}  // namespace dravix
