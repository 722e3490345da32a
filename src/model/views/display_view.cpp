/*
 * Adds the on-screen stages behind the tail of each preview chain, keeping the same stage objects
 * from one chain to the next.
 */
#include "model/views/display_view.h"

#include "io/destinations/dib_destination.h"
#include "stages/tone/palette/display_diffusion.h"
#include "stages/tone/selection_gray.h"

namespace dravix {

TIMVortanDisp::TIMVortanDisp()
    : m_selGray(std::make_unique<TselGray>(m_root)),
      m_dispDiffusion(std::make_unique<TdispDiffusion>(m_root)),
      m_window(std::make_unique<TVortanWindow>(m_root))
{
}

Transform* TIMVortanDisp::addDisplayTail(Transform* tail)
{
    // The window's mode is asked for again whenever a chain is built.
    m_conv8.setOutputMode(m_window->getOutputMode());
    return link(tail, m_selGray, m_dispDiffusion, &m_conv8, m_window);
}

}  // namespace dravix
