#include "model/views/display_view.h"

#include "io/destinations/dib_destination.h"

namespace dravix {

TIMVortanDisp::TIMVortanDisp() : m_window(std::make_unique<TVortanWindow>(m_root)) {}

Transform* TIMVortanDisp::addDisplayTail(Transform* tail)
{
    m_conv8.setOutputMode(m_window->getOutputMode());
    return link(tail, m_selGray, m_dispDiffusion, &m_conv8, m_window);
}

}  // namespace dravix
