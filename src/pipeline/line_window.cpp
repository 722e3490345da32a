#include "pipeline/line_window.h"

namespace dravix {

template <int kLines>
TlineWindow<kLines>::TlineWindow(cParamRoot* root) : TransformSW(root)
{
    // Until a derived stage finds that it has work to do.
    m_bypass = true;
    for (int i = 0; i < kLines; ++i)
        m_window.emplace_back(m_inFormat);
}

template <int kLines>
Status TlineWindow<kLines>::postInit()
{
    m_linesOut = m_linesIn = m_current = m_advance = 0;
    m_inputEnded = false;
    const auto allocate = [](TstripBuf& line) { return line.alloc(1); };
    return m_bypass || std::ranges::all_of(m_window, allocate) ? kNoError : kMemoryError;
}

template <int kLines>
Status TlineWindow<kLines>::postClose()
{
    for (TstripBuf& line : m_window)
        line.release();
    return kNoError;
}

template <int kLines>
Status TlineWindow<kLines>::pull(int& lines, TstripBuf& strip)
{
    if (m_bypass || lines < 0)
        return Transform::pull(lines, strip);

    const int wanted = std::min(std::exchange(lines, 0), m_outFormat.m_height - m_linesOut);
    while (lines < wanted && !exhausted()) {
        if (Status status = m_linesOut == 0 ? prime() : advance())
            return status;
        if (m_linesIn == 0)
            break;

        Window window;
        std::ranges::transform(m_window, window.begin(), [](const TstripBuf& line) { return line.lineSamples(0); });
        m_advance = filterLine(strip.lineSamples(lines), window);
        ++m_linesOut;
        ++lines;
    }
    return kNoError;
}

// The kernel wants to move on, and the last input line has already had its turn in the middle.
template <int kLines>
bool TlineWindow<kLines>::exhausted() const
{
    return m_inputEnded && m_advance > 0 && m_current >= m_linesIn - 1;
}

template <int kLines>
Status TlineWindow<kLines>::prime()
{
    for (int position = kMiddle; position < kLines; ++position) {
        if (Status status = readLine(position))
            return status;
    }
    for (int position = 0; position < kMiddle; ++position)
        std::ranges::copy(m_window[kMiddle].line(0), m_window[position].line(0).begin());
    return kNoError;
}

template <int kLines>
Status TlineWindow<kLines>::advance()
{
    for (; m_advance > 0; --m_advance) {
        std::ranges::rotate(m_window, m_window.begin() + 1);
        ++m_current;
        if (Status status = readLine(kLines - 1))
            return status;
    }
    return kNoError;
}

// Reads the next input line into the window or, after the last, repeats the line above.
template <int kLines>
Status TlineWindow<kLines>::readLine(int position)
{
    // Five-line filters keep the height, and stop there. The scaler reads on until upstream says it has no more.
    const bool mayHaveMore = !m_inputEnded && (kLines == 3 || m_linesIn < m_outFormat.m_height);
    int count = mayHaveMore ? 1 : 0;
    if (Status status = mayHaveMore ? Transform::pull(count, m_window[position]) : kNoError)
        return status;

    m_linesIn += count;
    m_inputEnded = count == 0;
    if (m_inputEnded)
        std::ranges::copy(m_window[position - 1].line(0), m_window[position].line(0).begin());
    return kNoError;
}

template class TlineWindow<3>;
template class TlineWindow<5>;

}  // namespace dravix
