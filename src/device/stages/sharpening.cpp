/*
 * Offers a sharpening level for bilevel scans, and sends it when the stage is opened.
 */
#include "device/stages/sharpening.h"

namespace dravix {

TscanControl* TsharpVarnHW::getScanControl()
{
    // Cleared for other types too, as postInit sends the level regardless.
    m_control.m_level = 0;
    return m_dataType == kPixelBilevel ? &m_control : nullptr;
}

Status TsharpVarnHW::postInit()
{
    uint8_t applied = 0;
    if (auto* driver = m_driver.as<IPellamScanner3>())
        driver->SetSharpenLevel(m_control.m_level, &applied);
    return kNoError;
}

}  // namespace dravix
