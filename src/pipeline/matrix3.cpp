#include "pipeline/matrix3.h"

#include <algorithm>
#include <cmath>

namespace dravix {
namespace {

constexpr double kLargestElement = 1.98;

}  // namespace

bool Tmatrix3::isIdentity() const
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const double element = get(row, column);
            if (!(row == column ? element > 0.99 && element < 1.01 : std::abs(element) < 0.01))
                return false;
        }
    }
    return true;
}

void Tmatrix3::setSaturation(double saturation)
{
    const double s = std::clamp(saturation, 0.0, 2.0);
    const double own = 1 + (s - 1) * (s < 1 ? 2.0 / 3 : 0.5);
    const double other = s < 1 ? 0.3333333 - s * (1.0 / 3) : (s - 1) * -0.25;
    m_elements = {own, other, other, other, own, other, other, other, own};
}

void Tmatrix3::multiply(const Tmatrix3& next)
{
    Tmatrix3 product;
    double largest = 0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            double element = 0;
            for (int k = 0; k < 3; ++k)
                element += next.get(row, k) * get(k, column);
            product.set(row, column, element);
            largest = std::max(largest, std::abs(element));
        }
    }
    if (largest > kLargestElement) {
        for (double& element : product.m_elements)
            element *= kLargestElement / largest;
    }
    *this = product;
}

}  // namespace dravix
