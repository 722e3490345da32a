// A piece of image processing that the scanner can do itself. The stage offers a control to the software stages, and
// sends what they have put in it to the driver when it is opened. It reports no failure of the driver: a device that
// is in trouble says so again at the scanner model's own calls. The geometry stage is the exception, as a scan of an
// area that no software stage could fill in would pass for the one asked for.
#pragma once

#include "device/driver_link.h"
#include "pipeline/scan_control.h"
#include "pipeline/transform.h"

namespace dravix {

class DeviceStage : public TransformHW {
public:
    DeviceStage(cParamRoot* root, const DriverLink& driver) : TransformHW(root), m_driver(driver) {}

protected:
    const DriverLink& m_driver;
};

}  // namespace dravix
