// Tells the host's fault-report component, where there is one, that a component the engine depends on has failed.
#pragma once

#include "dravix/fault_report.h"

namespace dravix {

// `code` is a VN_COMPONENT_FAULT. Whatever this returns, the caller goes on to post its own error.
HRESULT ReportComponentFault(int32_t code, BSTR message = nullptr);

}  // namespace dravix
