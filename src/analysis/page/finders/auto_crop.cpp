/*
 * Every row is reduced to flags for the pixels that differ from the lid, and two neighbouring rows
 * of flags are searched from both ends for the outermost object pixels. Those edges feed two
 * trackers, while the first and last object rows are noted for the height. At the end the
 * trackers' slopes give the skew, and their extents help to form the box. The scan type must be
 * set before setParameters, which picks the threshold from it; processLines and then
 * computeCropSkew follow.
 */
#include "analysis/page/finders/auto_crop.h"

#include <cmath>

namespace dravix {
namespace {

constexpr int kThresholdLevels = 25;
constexpr int kGreyPhotoThresholdLevels = 30;

constexpr double kSpeckInches = 0.03;
constexpr double kLeastObjectInches = 0.75;
// The feeder's rollers show between these shares of the width.
constexpr double kCentreBandLeft = 0.43;
constexpr double kCentreBandRight = 0.57;

// So far down and after such a gap, an object that has been found is complete.
constexpr int kStopAfterInches = 10;
constexpr int kStopGapInches = 2;

// The edges agree on an angle when they are long enough, nearly upright and alike.
constexpr int kLeastEdgeRows = 64;
constexpr double kSteepestSlope = 0.0175;
constexpr double kSlopeAgreement = 0.25;
constexpr double kLeastSkewDegrees = 0.5;

constexpr int kPreviewMarginPixels = 2;
constexpr double kPhotoMarginInches = 0.04;
constexpr double kMixedMarginInches = 0.2;
constexpr double kDocumentMarginInches = 0.5;

}  // namespace

TautoCrop::TautoCrop(cParamRoot* root) : cCollaborator(root) { listenSync({kParamLidLevel, kParamAnalysisLidLevel}); }

// Either parameter sets the same level, so the one that changed last is in force.
void TautoCrop::changed(ParamKey key) { m_lidLevel = saturateTo<uint8_t>(getParam(key)); }

void TautoCrop::setParameters(const WorkingFormat& format)
{
    m_format = format;
    m_threshold = m_scanType == kScanTypePhoto && format.channels == 1 ? kGreyPhotoThresholdLevels : kThresholdLevels;
    // Reads the level anew, since the last pass may have replaced it with the photo feeder's.
    changed(kParamLidLevel);
    m_older.assign(format.width, false);
    m_newer.assign(format.width, false);
    m_found = {EdgeTracker(format.width), EdgeTracker(format.width)};
}

void TautoCrop::processLines(const WorkingImage& block, int lines)
{
    if (getParamBool(kParamADFAvailable) && getParamBool(kParamHwLidFlag))
        m_lidLevel = kPhotoFeederLidLevel;
    for (int y = 0; y < lines; ++y) {
        markStandingOut(block.row(y));
        // A pair needs two rows, so the first row is only stored. After the third, rows 1 and 2
        // are examined as row 1.
        if (++m_found.rows > 1)
            processRow(m_found.rows - 2);
    }
}

// A colour pixel is judged by its red.
void TautoCrop::markStandingOut(std::span<const uint8_t> line)
{
    m_older.swap(m_newer);
    // With a lid of 240 and a threshold of 25, a level of 214 stands out and 215 does not.
    for (size_t x = 0; x < m_newer.size(); ++x)
        m_newer[x] = std::abs(line[x * m_format.channels] - m_lidLevel) > m_threshold;
}

void TautoCrop::processRow(int row)
{
    Findings& found = m_found;
    // At 75 dpi this takes a row beyond 750, more than 150 empty rows and an object over 56 rows
    // high. The flag then holds for the rest of the pass, and later rows are handled as empty.
    if (found.first && !found.inObject && row > kStopAfterInches * m_format.resolution &&
        found.emptyRows > kStopGapInches * m_format.resolution &&
        found.last->row - found.first->row > kLeastObjectInches * m_format.resolution)
        found.complete = true;

    // Only what fills two by two pixels counts.
    const auto isObject = [this](int x) { return m_older[x] && m_older[x + 1] && m_newer[x] && m_newer[x + 1]; };
    int left = 0;
    // The test looks at x + 1 too, so the last column to try is width - 2.
    int right = m_format.width - 2;
    while (left <= right && !isObject(left))
        ++left;
    if (left > right || found.complete) {
        found.left.lose(row);
        found.right.lose(row);
        found.inObject = false;
        found.objectRows = 0;
        ++found.emptyRows;
        return;
    }
    // Needs no bound, as the search stops at left at the latest.
    while (!isObject(right))
        --right;

    classifyRow({row, left, right});
    found.left.follow(row, left);
    found.right.follow(row, right);
}

void TautoCrop::classifyRow(const ObjectRow& edges)
{
    Findings& found = m_found;
    const int speckPixels = m_format.pixelsIn(kSpeckInches);
    // Something narrow is ignored until its unbroken run has lasted more than speckPixels rows.
    // Ignored rows still add to the run, so a thin but long object is accepted in the end. A wide
    // row is accepted at once.
    const bool speck = found.objectRows <= speckPixels && edges.right - edges.left <= speckPixels;
    const bool roller =
        edges.left >= kCentreBandLeft * m_format.width && edges.right <= kCentreBandRight * m_format.width;
    ++found.objectRows;
    found.inObject = !speck && !roller;
    found.emptyRows = found.inObject ? 0 : found.emptyRows + 1;
    if (!found.inObject)
        return;
    // The first row is kept and the last is overwritten each time, so together they span the
    // object's height over any gaps.
    if (!found.first)
        found.first = edges;
    found.last = edges;
}

FoundPhoto TautoCrop::computeCropSkew()
{
    // Ends the edges still being followed at the last row, before their slopes are read.
    m_found.left.lose(m_found.rows - 1);
    m_found.right.lose(m_found.rows - 1);

    const std::optional<double> angle = agreedAngle();
    Trect box = objectBox(angle.has_value());
    // A negative inset enlarges the box. The clipping comes after it, so the margin cannot reach
    // outside the image.
    box.inset(-marginPixels(), -marginPixels());
    box.intersect({0, 0, m_found.rows - 1, m_format.width - 1});

    const double skew = skewInDegrees(angle.value_or(0));
    return {box, std::abs(skew) < kLeastSkewDegrees ? 0.0 : skew};
}

// In radians. Since both edges must be nearly upright and alike, it never exceeds atan(1.25 x 0.0175), about 1.25
// degrees: a steeper object, even one that fills the bed, keeps no skew at all.
std::optional<double> TautoCrop::agreedAngle() const
{
    const EdgeSlope left = m_found.left.slope();
    const EdgeSlope right = m_found.right.slope();
    // Adding runs and rises weights each edge by its length: 1 in 100 rows and 2 in 50 give 3 /
    // 150 = 0.02.
    const EdgeSlope both{left.run + right.run, left.rise + right.rise};
    if (m_found.left.isInconsistent() || m_found.right.isInconsistent() || both.rise < kLeastEdgeRows)
        return std::nullopt;

    const double longer = (left.rise >= right.rise ? left : right).value();
    // If the longer edge has a slope of 0.016, the joint slope may differ by 0.004 at most: 0.013
    // passes, 0.011 does not.
    if (std::abs(longer) > kSteepestSlope || std::abs(both.value() - longer) > kSlopeAgreement * std::abs(longer))
        return std::nullopt;
    return std::atan(both.value());
}

Trect TautoCrop::objectBox(bool edgesAgree) const
{
    const Trect whole{0, 0, m_found.rows - 1, m_format.width - 1};
    if (!m_found.first)
        return whole;
    const ObjectRow& first = *m_found.first;
    const ObjectRow& last = *m_found.last;
    Trect box{first.row, std::min({first.left, last.left, m_found.left.leftmost(), m_found.right.leftmost()}), last.row,
              std::max({first.right, last.right, m_found.left.rightmost(), m_found.right.rightmost()})};
    // Edges that agree vouch for the object, so even a small box is kept.
    if (edgesAgree)
        return box;

    const int leastPixels = m_format.pixelsIn(kLeastObjectInches);
    // A side under 0.75 inch, about 56 pixels at 75 dpi, is not believed and is stretched across
    // the image. If both are too short, the result is the whole image.
    if (box.width() < leastPixels)
        box = {box.m_top, whole.m_left, box.m_bottom, whole.m_right};
    if (box.height() < leastPixels)
        box = {whole.m_top, box.m_left, whole.m_bottom, box.m_right};
    return box;
}

int TautoCrop::marginPixels() const
{
    switch (m_scanType) {
    case kScanTypePhoto: return m_marginFlag ? m_format.pixelsIn(kPhotoMarginInches) : kPreviewMarginPixels;
    case kScanTypeMixed: return m_format.pixelsIn(kMixedMarginInches);
    default: return m_format.pixelsIn(kDocumentMarginInches);
    }
}

}  // namespace dravix
