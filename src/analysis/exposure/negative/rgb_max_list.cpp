/*
 * Keeps the list sorted by falling channel sum and averages its filled places.
 */
#include "analysis/exposure/negative/rgb_max_list.h"

#include <algorithm>
#include <functional>

namespace dravix {

void TrgbMaxList::insert(const Pixel& pixel)
{
    // offer() admits only pixels brighter than the last entry, so a place is always found.
    const auto place = std::ranges::upper_bound(m_entries, sumOf(pixel), std::greater(), sumOf);
    std::shift_right(place, m_entries.end(), 1);
    *place = pixel;
}

PerChannel<double> TrgbMaxList::mean() const
{
    // Free places add nothing to the sums, but must not count in the divisor.
    const auto count = std::ranges::find(m_entries, Pixel{}) - m_entries.begin();
    PerChannel<double> means{};
    for (size_t channel = 0; count > 0 && channel < means.size(); ++channel) {
        for (const Pixel& pixel : m_entries)
            means[channel] += pixel[channel];
        means[channel] /= double(count);
    }
    return means;
}

}  // namespace dravix
