// A 3 x 3 filter that tells noise from edges. Each sample's second differences along the row, the column and both
// diagonals go through a response curve, which smooths small ones and leaves large ones alone or steepens them. It
// works on gamma-encoded values.
#pragma once

#include <optional>
#include <vector>

#include "stages/filters/kernels/rows.h"

namespace dravix {

// The curve rises up to the threshold, and from there falls until it reaches minus the limit. Differences are in
// 8-bit levels.
struct EdgeResponse {
    double rise = 0;  // 1 makes the plain mean of small differences
    double threshold = 0;
    double fall = 0;
    double limit = 0;

    double operator()(double difference) const;
    bool operator==(const EdgeResponse&) const = default;
};

class EdgeFilter {
public:
    // Starts on an image. The response is tabled anew only when it differs from the last.
    void start(const EdgeResponse& response, int width, int channels);

    // To be called for the rows in order. The first and the last pixel are copied.
    void filterRow(Row out, const ThreeRows& rows);

private:
    std::optional<EdgeResponse> m_response;
    std::vector<int32_t> m_table;
    std::array<std::vector<uint16_t>, 3> m_encoded;  // above, centre, below
    int m_channels = 1;
    bool m_primed = false;
};

}  // namespace dravix
