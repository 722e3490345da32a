#include "simulated/scene/scene.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <optional>
#include <tuple>

namespace dravix::simulated {
namespace {

// Colours are told apart in cubes of this many 8-bit levels a side, and a cell shows a colour when it lies in that
// colour's cube or in one beside it: far enough for the lid's sensor noise and a print's gentle shading.
constexpr int32_t kCubeSide = 8;

// Cubes are laid on two lattices, the second shifted half a cube along every channel. A grey that lies near the faces
// of its cubes on one, where noise spreads its cells over the cubes that meet there, lies well inside a cube of the
// other; and a channel near a face on one lattice is near the middle on the other, so any colour keeps at least about
// half its cells in one cube of one lattice.
constexpr std::array<int32_t, 2> kLatticeShifts{0, kCubeSide / 2};
constexpr int32_t kCubesPerChannel = (256 + kCubeSide / 2 + kCubeSide - 1) / kCubeSide;
constexpr int32_t kCubes = kCubesPerChannel * kCubesPerChannel * kCubesPerChannel;

using Cube = std::array<int32_t, 3>;

// The 8-bit level at gamma 2.2 of each 16-bit sample: a table spares a power a sample.
const std::array<uint8_t, kMaxSample + 1>& levelTable()
{
    static const auto table = [] {
        std::array<uint8_t, kMaxSample + 1> levels;
        for (int32_t sample = 0; sample <= kMaxSample; ++sample)
            levels[size_t(sample)] = uint8_t(greyLevel(float(sample) * (1.0f / kMaxSample)));
        return levels;
    }();
    return table;
}

using Levels = std::array<uint8_t, 3>;

Levels levelsOf(Pixel pixel)
{
    const auto& table = levelTable();
    return {table[pixel.red], table[pixel.green], table[pixel.blue]};
}

Cube cubeOf(const Levels& levels, int32_t shift)
{
    return {(levels[0] + shift) / kCubeSide, (levels[1] + shift) / kCubeSide, (levels[2] + shift) / kCubeSide};
}

Cube cubeOf(Pixel pixel, int32_t shift) { return cubeOf(levelsOf(pixel), shift); }

int32_t indexOf(const Cube& cube) { return (cube[0] * kCubesPerChannel + cube[1]) * kCubesPerChannel + cube[2]; }

Cube cubeAt(int32_t index)
{
    return {index / (kCubesPerChannel * kCubesPerChannel), index / kCubesPerChannel % kCubesPerChannel,
            index % kCubesPerChannel};
}

// Calls `visit` with the index of each cube beside `cube`, and of `cube` itself.
template <class Visit>
void forEachBeside(const Cube& cube, Visit visit)
{
    const auto from = [&](size_t channel) { return std::max(cube[channel] - 1, 0); };
    const auto to = [&](size_t channel) { return std::min(cube[channel] + 1, kCubesPerChannel - 1); };
    for (int32_t red = from(0); red <= to(0); ++red) {
        for (int32_t green = from(1); green <= to(1); ++green) {
            for (int32_t blue = from(2); blue <= to(2); ++blue)
                visit(indexOf({red, green, blue}));
        }
    }
}

bool beside(const Cube& a, const Cube& b)
{
    return std::abs(a[0] - b[0]) <= 1 && std::abs(a[1] - b[1]) <= 1 && std::abs(a[2] - b[2]) <= 1;
}

// The outermost rows and columns of a grid: top, bottom, left, right.
using Sides = std::array<std::vector<Pixel>, 4>;

// A colour shows on a side when it holds at least this share of it.
constexpr double kLeastShareOfASide = 0.02;

// Regions are followed on a grid of cells this many pixels square.
constexpr int32_t kGridStep = 4;

// The first pixel of the kGridStep pixels whose mean a cell takes along one way: its own, or as far back as keeps the
// block inside the picture.
int32_t blockStart(int32_t cell, int32_t pixels) { return std::max(0, std::min(cell * kGridStep, pixels - kGridStep)); }

using ChannelSums = std::array<uint32_t, 3>;

// Adds a row of pixels to the sums of the cells along it, each cell taking the kGridStep pixels from its blockStart.
void addToBlocks(std::span<const Pixel> line, std::span<ChannelSums> sums)
{
    const auto add = [](ChannelSums& sum, Pixel pixel) {
        sum[0] += pixel.red;
        sum[1] += pixel.green;
        sum[2] += pixel.blue;
    };
    // The cells whose block starts at their own pixel, then the last few, which all take the row's end.
    const size_t whole = line.size() / kGridStep;
    for (size_t cell = 0; cell < whole; ++cell) {
        ChannelSums block{};
        for (const Pixel pixel : line.subspan(cell * kGridStep, kGridStep))
            add(block, pixel);
        std::ranges::transform(sums[cell], block, sums[cell].begin(), std::plus{});
    }
    ChannelSums end{};
    for (const Pixel pixel : line.last(std::min(line.size(), size_t(kGridStep))))
        add(end, pixel);
    for (ChannelSums& sum : sums.subspan(whole))
        std::ranges::transform(sum, end, sum.begin(), std::plus{});
}

// The picture's colours on the grid, which also takes the last row and column. A cell's colour is the mean of the
// block of kGridStep x kGridStep pixels from its own, kept inside the picture: sensor noise falls kGridStep-fold, so a
// flat bed keeps nearly all its cells in one cube of one lattice, as a clean print does, instead of spreading them over
// the cubes around its own.
struct MeanGrid {
    explicit MeanGrid(const Picture& picture) : width(cellsAlong(picture.width())), height(cellsAlong(picture.height()))
    {
        const std::span pixels = picture.pixels();
        const auto pixelsAcross = size_t(picture.width());
        const int32_t down = std::min(kGridStep, picture.height());
        const auto inBlock = uint32_t(std::min(kGridStep, picture.width()) * down);
        std::vector<ChannelSums> sums(static_cast<size_t>(width));
        cells.reserve(size_t(width) * size_t(height));
        levels.reserve(cells.capacity());
        for (int32_t row = 0; row < height; ++row) {
            std::ranges::fill(sums, ChannelSums{});
            const int32_t top = blockStart(row, picture.height());
            for (int32_t y = top; y < top + down; ++y)
                addToBlocks(pixels.subspan(size_t(y) * pixelsAcross, pixelsAcross), sums);
            for (const ChannelSums& sum : sums) {
                const auto mean = [&](size_t channel) { return uint16_t((sum[channel] + inBlock / 2) / inBlock); };
                cells.push_back({mean(0), mean(1), mean(2)});
                levels.push_back(levelsOf(cells.back()));
            }
        }
    }

    static int32_t cellsAlong(int32_t pixels) { return (pixels - 1 + kGridStep - 1) / kGridStep + 1; }

    // The outermost rows and columns of cells: top, bottom, left, right.
    Sides sides() const
    {
        Sides sides;
        sides[0].assign(cells.begin(), cells.begin() + width);
        sides[1].assign(cells.end() - width, cells.end());
        for (size_t start = 0; start < cells.size(); start += size_t(width)) {
            sides[2].push_back(cells[start]);
            sides[3].push_back(cells[start + size_t(width) - 1]);
        }
        return sides;
    }

    int32_t width, height;
    std::vector<Pixel> cells;    // row by row
    std::vector<Levels> levels;  // of each cell, which its cube on either lattice comes from
};

// The grid's cubes on one lattice.
class CubeGrid {
public:
    CubeGrid(const MeanGrid& grid, int32_t shift) : m_width(grid.width), m_height(grid.height)
    {
        m_cubes.reserve(grid.levels.size());
        for (const Levels& cell : grid.levels) {
            const auto index = uint16_t(indexOf(cubeOf(cell, shift)));
            m_cubes.push_back(index);
            ++m_census[index];
        }
    }

    int64_t cellsIn(int32_t index) const { return m_census[size_t(index)]; }

    // Of the regions that reach the border, 4-connected cells that show `colour`, the largest, measured by its cells
    // that lie in the colour's own cube: a colour beside the lid's, a pale print that the bed runs into, joins the
    // region without making it larger.
    int64_t largestJoinedToBorder(const Cube& colour) const
    {
        const auto own = uint16_t(indexOf(colour));
        std::vector<uint8_t> shows(kCubes);
        forEachBeside(colour, [&](int32_t index) { shows[size_t(index)] = 1; });
        std::vector<uint8_t> reached(m_cubes.size());
        std::vector<std::pair<int32_t, int32_t>> waiting;  // column, row
        const auto reach = [&](int32_t column, int32_t row) {
            const size_t cell = size_t(row) * size_t(m_width) + size_t(column);
            if (!reached[cell] && shows[m_cubes[cell]]) {
                reached[cell] = 1;
                waiting.emplace_back(column, row);
            }
        };
        const auto regionFrom = [&](int32_t column, int32_t row) {
            reach(column, row);
            int64_t cells = 0;
            while (!waiting.empty()) {
                const auto [x, y] = waiting.back();
                waiting.pop_back();
                cells += m_cubes[size_t(y) * size_t(m_width) + size_t(x)] == own;
                if (x > 0)
                    reach(x - 1, y);
                if (x + 1 < m_width)
                    reach(x + 1, y);
                if (y > 0)
                    reach(x, y - 1);
                if (y + 1 < m_height)
                    reach(x, y + 1);
            }
            return cells;
        };
        int64_t largest = 0;
        for (int32_t column = 0; column < m_width; ++column)
            largest = std::max({largest, regionFrom(column, 0), regionFrom(column, m_height - 1)});
        for (int32_t row = 0; row < m_height; ++row)
            largest = std::max({largest, regionFrom(0, row), regionFrom(m_width - 1, row)});
        return largest;
    }

private:
    int32_t m_width, m_height;
    std::vector<uint16_t> m_cubes;                                 // the index of each cell's cube
    std::vector<int64_t> m_census = std::vector<int64_t>(kCubes);  // cells in each cube
};

// How well a colour passes for the lid: the cells of its own cube in its largest region joined to the border, then its
// share of its third side, then its count on the border.
using LidScore = std::tuple<int64_t, double, int64_t>;

// A photo seldom reaches more than two sides of the bed, so the lid shows on at least three. Prints in all its corners
// may share a colour along their edges, a night sky or the same print twice, that holds more of three sides than the
// bed between them does; but the bare bed is one flat region that runs from the border between the prints, and no
// print's colour runs from one print to the next. So of the colours that show on three sides, the lid is the one whose
// largest region joined to the border holds the most cells of its own cube. When no colour shows on three sides, it is
// the one with the largest share of its third side; the commoner wins between colours alike.
std::pair<LidScore, Cube> lidCube(const Sides& sides, const CubeGrid& grid, int32_t shift, int64_t toBeat)
{
    using PerSide = std::array<int64_t, 4>;
    std::vector<PerSide> counts(kCubes);
    for (size_t side = 0; side < sides.size(); ++side) {
        for (const Pixel cell : sides[side])
            ++counts[indexOf(cubeOf(cell, shift))][side];
    }
    // A cell shows the colour of its own cube and those of the cubes beside it: its counts go to all of them.
    std::vector<PerSide> near(kCubes);
    for (int32_t index = 0; index < kCubes; ++index) {
        if (counts[size_t(index)] != PerSide{}) {
            forEachBeside(cubeAt(index), [&](int32_t other) {
                std::ranges::transform(near[size_t(other)], counts[size_t(index)], near[size_t(other)].begin(),
                                       std::plus{});
            });
        }
    }
    std::vector<LidScore> scores(kCubes);
    std::vector<int32_t> candidates;
    for (int32_t index = 0; index < kCubes; ++index) {
        const PerSide& shown = near[size_t(index)];
        if (shown == PerSide{})
            continue;
        std::array<double, 4> shares;
        for (size_t side = 0; side < sides.size(); ++side)
            shares[side] = double(shown[side]) / double(sides[side].size());
        std::ranges::sort(shares);
        scores[size_t(index)] = {0, shares[1], shown[0] + shown[1] + shown[2] + shown[3]};
        if (shares[1] >= kLeastShareOfASide)
            candidates.push_back(index);
    }
    // A region holds no more cells of a cube than the grid does: the commonest cubes go first, and once none left can
    // match the largest region, here or on another lattice, the rest are passed over.
    std::ranges::sort(candidates, std::greater{}, [&](int32_t index) { return grid.cellsIn(index); });
    int64_t largest = toBeat;
    for (const int32_t index : candidates) {
        if (grid.cellsIn(index) < largest)
            break;
        std::get<0>(scores[size_t(index)]) = grid.largestJoinedToBorder(cubeAt(index));
        largest = std::max(largest, std::get<0>(scores[size_t(index)]));
    }
    const auto best = std::ranges::max_element(scores);
    return {*best, cubeAt(int32_t(best - scores.begin()))};
}

struct Lid {
    LidScore score;
    Cube cube;
    int32_t shift;  // of the lattice that the cube lies on
};

// The lid on the lattice where it scores best.
Lid lidOf(const MeanGrid& grid, const Sides& sides)
{
    std::optional<Lid> best;
    for (const int32_t shift : kLatticeShifts) {
        const auto [score, cube] = lidCube(sides, CubeGrid(grid, shift), shift, best ? std::get<0>(best->score) : 0);
        if (!best || score > best->score)
            best = Lid{score, cube, shift};
    }
    return *best;
}

// The median colour of the border cells in the lid's own cube. Their noise is small enough that the cube takes nearly
// all of the bed and nothing of a print a few levels from it, as the cubes beside it would; those serve only when no
// border cell lies in the cube itself.
Color groundOf(const Picture& picture)
{
    const MeanGrid grid(picture);
    const Sides sides = grid.sides();
    const Lid lid = lidOf(grid, sides);
    const auto bordersWhere = [&](auto shows) {
        std::vector<Pixel> cells;
        for (const std::vector<Pixel>& side : sides)
            std::ranges::copy_if(side, std::back_inserter(cells),
                                 [&](Pixel cell) { return shows(cubeOf(cell, lid.shift)); });
        return cells;
    };
    std::vector<Pixel> shown = bordersWhere([&](const Cube& cube) { return cube == lid.cube; });
    if (shown.empty())
        shown = bordersWhere([&](const Cube& cube) { return beside(cube, lid.cube); });

    const auto median = shown.begin() + shown.size() / 2;
    std::ranges::nth_element(shown, median, {}, [](Pixel pixel) { return toColor(pixel).luminance(); });
    return toColor(*median);
}

}  // namespace

Scene Scene::of(const Picture& picture)
{
    const int32_t width = std::max(1, roundHalfUp(inches(picture.width() / picture.xDpi())));
    const int32_t height = std::max(1, roundHalfUp(inches(picture.height() / picture.yDpi())));
    return {width, height, groundOf(picture), {{picture, width / 2.0, height / 2.0, double(width), double(height)}}};
}

Scene& Scene::lay(const Picture& picture, double centreX, double centreY, double tilt)
{
    things.push_back({picture, centreX, centreY, inches(picture.width() / picture.xDpi()),
                      inches(picture.height() / picture.yDpi()), tilt});
    return *this;
}

Scene& Scene::fill(Color color, double left, double top, double right, double bottom)
{
    things.push_back({Picture::flat(color), (left + right) / 2, (top + bottom) / 2, right - left, bottom - top});
    return *this;
}

}  // namespace dravix::simulated
