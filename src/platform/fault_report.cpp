#include "platform/fault_report.h"

#include "dravix/vortan.h"
#include "platform/com.h"
#include "platform/text.h"

namespace dravix {
namespace {

constexpr LONG kCategory = 31;
constexpr LONG kNoOptions = 0;
constexpr LONG kOneOccurrence = 1;

}  // namespace

HRESULT ReportComponentFault(int32_t code, BSTR message)
{
    if (CLSID_FaultReport == CLSID{})
        return S_FALSE;

    platform::ComPtr<IFaultReport> reporter;
    if (const HRESULT created = platform::createInstance(CLSID_FaultReport, reporter); FAILED(created))
        return created;

    const platform::Bstr source(platform::toWide(platform::formatGuid(CLSID_Vortan)));
    const platform::Bstr text = message ? platform::Bstr(platform::textOf(message)) : platform::Bstr();
    int16_t result = 0;
    return reporter->Report(code, source.get(), kCategory, text.get(), kNoOptions, kOneOccurrence, VARIANT{}, &result);
}

}  // namespace dravix
