#include "analysis/selection/clear_box.h"

#include <optional>

namespace dravix::auto_select {
namespace {

// For how many nodes a grid line runs clear on either side of the seed cell.
struct FreeRun {
    int before = 0;
    int after = 0;
};

// A line may skirt the object for as long as one of its flanks is untouched, and then goes on until it is touched
// itself. `corner` is its node level with the edge of the seed cell.
int measureRun(const NodeGrid& grid, Axis axis, int corner, int step, int line)
{
    const int skirted = std::max(grid.untouchedRun(axis, corner + step, step, line, backward(across(axis))),
                                 grid.untouchedRun(axis, corner + step, step, line, forward(across(axis))));
    // Rows are stopped by the segment ahead of a node, columns by the one behind it.
    const Sides stop = axis == kAxisX ? (step < 0 ? kLeft : kRight) : (step < 0 ? kDown : kUp);
    return skirted + grid.untouchedRun(axis, corner + step * skirted, step, line, stop);
}

// For each grid line that runs along the axis. One that is flanked by anything dark beside the seed cell has no run.
std::vector<FreeRun> measureRuns(const NodeGrid& grid, Axis axis, const Trect& seedCell)
{
    const int start = startEdge(seedCell, axis), end = endEdge(seedCell, axis);
    const Sides flanks = backward(across(axis)) | forward(across(axis));

    std::vector<FreeRun> runs(grid.count(across(axis)));
    for (int line = 0; line < std::ssize(runs); ++line) {
        if (!((grid.at(axis, start, line).touched | grid.at(axis, end, line).touched) & flanks))
            runs[line] = {measureRun(grid, axis, start, -1, line), measureRun(grid, axis, end, +1, line)};
    }
    return runs;
}

// Chooses the sides one by one, each as near as it can be: bottom, right, top, left. Two sides meet when each runs
// clear as far as the other.
class FrameSearch {
public:
    FrameSearch(const NodeGrid& grid, const Trect& seedCell, const Trect& corridor)
        : m_seed(seedCell),
          m_corridor(corridor),
          m_whole{0, 0, grid.last(kAxisY), grid.last(kAxisX)},
          m_rows(measureRuns(grid, kAxisX, seedCell)),
          m_columns(measureRuns(grid, kAxisY, seedCell))
    {
    }

    Trect run() const
    {
        for (int bottom = m_corridor.m_bottom; bottom <= m_whole.m_bottom; ++bottom) {
            if (m_rows[bottom].after == 0 && bottom != m_whole.m_bottom)
                continue;
            for (int right = m_corridor.m_right; right <= m_whole.m_right; ++right) {
                if (!meetAtBottomRight(bottom, right))
                    continue;
                if (const std::optional<Trect> frame = completeFrame(bottom, right))
                    return *frame;
            }
        }
        return m_whole;
    }

private:
    std::optional<Trect> completeFrame(int bottom, int right) const
    {
        for (int top = m_corridor.m_top; top >= 0; --top) {
            if (!meetAtTopRight(top, right))
                continue;
            for (int left = m_corridor.m_left; left >= 0; --left) {
                if (meetAtTopLeft(top, left) && meetAtBottomLeft(bottom, left))
                    return Trect{top, left, bottom, right};
            }
        }
        return std::nullopt;
    }

    bool reachesLeft(int row, int left) const { return m_seed.m_left - left <= m_rows[row].before; }
    bool reachesRight(int row, int right) const { return right - m_seed.m_right <= m_rows[row].after; }
    bool reachesUp(int column, int top) const { return m_seed.m_top - top <= m_columns[column].before; }
    bool reachesDown(int column, int bottom) const { return bottom - m_seed.m_bottom <= m_columns[column].after; }

    bool meetAtBottomRight(int bottom, int right) const
    {
        return (bottom == m_whole.m_bottom || reachesRight(bottom, right)) &&
               (right == m_whole.m_right || reachesDown(right, bottom));
    }
    bool meetAtTopRight(int top, int right) const
    {
        return (top == 0 || reachesRight(top, right)) && (right == m_whole.m_right || reachesUp(right, top));
    }
    bool meetAtTopLeft(int top, int left) const
    {
        return (top == 0 || reachesLeft(top, left)) && (left == 0 || reachesUp(left, top));
    }
    bool meetAtBottomLeft(int bottom, int left) const
    {
        return (bottom == m_whole.m_bottom || reachesLeft(bottom, left)) && (left == 0 || reachesDown(left, bottom));
    }

    Trect m_seed;
    Trect m_corridor;
    Trect m_whole;
    std::vector<FreeRun> m_rows;
    std::vector<FreeRun> m_columns;
};

}  // namespace

Trect findCorridor(const NodeGrid& grid, const Trect& seedCell)
{
    // Walks out between two of the cell's grid lines, until one of them or a segment beside the first is touched.
    const auto walk = [&](Axis axis, int start, int step, Sides rail, Sides crossing) {
        const int first = startEdge(seedCell, across(axis));
        const int run = std::min(grid.untouchedRun(axis, start, step, first, rail | crossing),
                                 grid.untouchedRun(axis, start, step, first + 1, rail));
        return std::clamp(start + step * run, 0, grid.last(axis));
    };
    return {.m_top = walk(kAxisY, seedCell.m_top, -1, kDown, kRight),
            .m_left = walk(kAxisX, seedCell.m_left, -1, kLeft, kUp),
            .m_bottom = walk(kAxisY, seedCell.m_bottom, +1, kUp, kRight),
            .m_right = walk(kAxisX, seedCell.m_right, +1, kRight, kUp)};
}

Trect findClearBox(const NodeGrid& grid, const Trect& seedCell, const Trect& corridor)
{
    return FrameSearch(grid, seedCell, corridor).run();
}

}  // namespace dravix::auto_select
