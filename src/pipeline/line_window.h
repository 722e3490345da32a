// Base stages for filters that need the lines around the one they compute. They keep a window of three or five input
// lines, repeat the edge lines beyond the top and the bottom, and call a kernel once for each output line.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "pipeline/transform.h"

namespace dravix {

template <int kLines>
class TlineWindow : public TransformSW {
public:
    // From the top; the middle line is the current one. Repeated lines are copies, so a kernel may edit any of them.
    using Window = std::array<std::span<uint16_t>, kLines>;

    explicit TlineWindow(cParamRoot* root);

    Status pull(int& lines, TstripBuf& strip) override;

protected:
    // Writes output line m_linesOut and returns how far the window moves down before the next: 1 as a rule, 0 to use
    // the same lines again, more to skip some.
    virtual int filterLine(std::span<uint16_t> out, const Window& window) = 0;

    // A derived stage decides m_bypass and its output format first, and calls this last.
    Status postInit() override;
    Status postClose() override;

    int m_linesOut = 0;

private:
    static constexpr int kMiddle = kLines / 2;

    Status prime();
    Status advance();
    Status readLine(int position);
    bool exhausted() const;

    std::vector<TstripBuf> m_window;
    int m_linesIn = 0;
    int m_current = 0;  // the input line in the middle of the window
    int m_advance = 0;  // as the kernel last asked
    bool m_inputEnded = false;
};

using Tbuf3 = TlineWindow<3>;
using Tbuf5 = TlineWindow<5>;

extern template class TlineWindow<3>;
extern template class TlineWindow<5>;

}  // namespace dravix
