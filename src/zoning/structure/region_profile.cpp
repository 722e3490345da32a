#include "zoning/structure/region_profile.h"

#include "zoning/structure/profile_peaks.h"

namespace dravix::zoning {

namespace {

constexpr double kSliverInches = 0.04;
constexpr double kLargeLineInches = 0.5;
constexpr double kLargeRegionSquareInches = 0.5;

struct RowsAndColumns {
    LineSizes rows;
    LineSizes columns;
};

RowsAndColumns findLines(const TessaryAnalysis& analysis, const TessaryRegion& region)
{
    if (region.box().empty())
        return {};
    const RegionWindow window(analysis, region);
    return {TessaryAnalyzeProfile(analysis, window.profile(Direction::kRows)),
            TessaryAnalyzeProfile(analysis, window.profile(Direction::kColumns))};
}

void record(TessaryRegion& region, const RowsAndColumns& lines)
{
    region.m_n_rows = lines.rows.count;
    region.m_row_height = TessaryRound(lines.rows.mean);
    region.m_n_columns = lines.columns.count;
    region.m_column_width = TessaryRound(lines.columns.mean);
}

enum class Evenness {
    kEven,
    kIrregular,  // the outer lines differ from the mean
    kVaried,     // the largest line differs from the smallest
};

// Joins a sliver to the line beside it.
Evenness judgeLines(LineSizes& lines, int32_t sliver)
{
    if (lines.count == 0)
        return Evenness::kEven;
    const auto [lesser, greater] = std::minmax(lines.mean, lines.meanOfEnds);
    if (1 - lesser / greater > kLineSizeTolerance)
        return Evenness::kIrregular;
    if (1 - static_cast<double>(lines.smallest) / lines.largest <= kLineSizeTolerance ||
        lines.largest - lines.smallest <= sliver)
        return Evenness::kEven;
    if (lines.smallest > sliver || lines.count > 2)
        return Evenness::kVaried;
    lines.count = 1;
    lines.mean = lines.smallest + 1 + lines.largest;
    return Evenness::kEven;
}

}  // namespace

void TessaryTextRegionProfile(const TessaryAnalysis& analysis, TessaryRegion& region)
{
    record(region, findLines(analysis, region));
}

void TessaryProfileRegion(const TessaryAnalysis& analysis, TessaryRegion& region)
{
    RowsAndColumns lines = findLines(analysis, region);
    const int32_t sliver = std::max(1, analysis.pixelsIn(kSliverInches));
    const Evenness rows = judgeLines(lines.rows, sliver);
    const Evenness columns = judgeLines(lines.columns, sliver);
    record(region, lines);

    const bool largeRows = region.m_row_height >= analysis.pixelsIn(kLargeLineInches);
    const bool largeColumns = region.m_column_width >= analysis.pixelsIn(kLargeLineInches);
    const bool largeRegion = region.m_size_in_pixels >= std::max(1, analysis.pixelsInArea(kLargeRegionSquareInches));
    const bool uneven = (rows == columns && rows != Evenness::kEven) ||
                        (rows == Evenness::kIrregular && largeColumns) ||
                        (columns == Evenness::kIrregular && largeRows);
    if ((largeRows && largeColumns) || (largeRegion && uneven))
        region.m_structure = Structure::kIrregular;
}

}  // namespace dravix::zoning
