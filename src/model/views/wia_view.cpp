/*
 * Answers kParamWiaSave with one output job that ends the chain in a new TWiaDest and pulls it to
 * the end.
 */
#include "model/views/wia_view.h"

#include "io/destinations/dib_destination.h"

namespace dravix {

TIMWia::TIMWia() { m_wiaNeuron.listen(kParamWiaSave); }

void TIMWia::transfer(ParamKey)
{
    runOutputJob({}, [this] {
        m_dest = std::make_unique<TWiaDest>(m_root);
        buildOutputChain(m_conv8, *m_dest);
        return withProgressWindow([this] { return runToEnd(); });
    });
}

}  // namespace dravix
