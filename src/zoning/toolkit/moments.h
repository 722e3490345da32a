// The mean and the standard deviation of a population, gathered value by value.
#pragma once

#include <algorithm>
#include <cmath>

namespace dravix::zoning {

class Moments {
public:
    void add(double value, double times = 1)
    {
        m_count += times;
        m_sum += value * times;
        m_sumOfSquares += value * value * times;
    }

    bool empty() const { return m_count == 0; }

    // Neither is defined for an empty population.
    double mean() const { return m_sum / m_count; }
    double deviation() const { return std::sqrt(std::max(0.0, m_sumOfSquares / m_count - mean() * mean())); }

private:
    double m_count = 0;
    double m_sum = 0;
    double m_sumOfSquares = 0;
};

}  // namespace dravix::zoning
