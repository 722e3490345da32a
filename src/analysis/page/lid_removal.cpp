/*
 * Decides whether a scanner needs its lid pattern removed, reads the matching picture of the bare
 * lid, and paints over the pixels that agree with it. loadTemplate picks the file by model and
 * resolution and copies the pixels into planes of the object's own. apply compares a line with the
 * template row of the same number, first in place and then slightly shifted, and gathers the hits
 * in m_matched before it paints. m_row ties line and template together, so the lines must come
 * from the top, in order and without gaps.
 */
#include "analysis/page/lid_removal.h"

#include "analysis/page/ycc.h"
#include "codecs/bmp_reader.h"
#include "platform/memory.h"
#include "platform/paths.h"

namespace dravix {
namespace {

constexpr uint8_t kToleranceLevels = 28;
constexpr uint8_t kLongWindowToleranceLevels = 33;
constexpr double kLongWindowInches = 5.7;

// How far the lid may have moved since its picture was taken, and the border in which it is not followed.
constexpr int kShiftColumns = 9;
constexpr int kShiftRows = 6;
// A border must be at least as wide as the shift it guards, since markMatches adds the shift to
// its index unchecked. From column 10 a shift of -9 still reads column 1, and from row 8 a shift
// of -6 reads row 2.
constexpr int kBorderColumns = 10;
constexpr int kGreyBorderRows = 8;
constexpr int kColorBorderRows = 9;

// The name of a template, with the resolution left out.
struct TemplateName {
    std::string prefix, suffix;
    bool servesAnyResolution = false;
};

TemplateName ownTemplateName(const ScannerTraits& scanner) { return {"lid" + scanner.model, ".bmp"}; }

TemplateName templateName(const ScannerTraits& scanner)
{
    // The window is asked about before the model and overrides it: at 100 dpi the file is then
    // lid100wnd.kvo.
    if (scanner.hasPhotoWindow())
        return {"lid", "wnd.kvo"};
    if (scanner.model == "Q103")
        return {"lid", ".kvp", true};
    if (scanner.model == "Q104")
        return {"lid", ".kvq", true};
    if (scanner.model == "Q105")
        return {"lid", ".kvr", true};
    if (scanner.isAnyOf({"Q106", "Q107"}))
        return {"lid", ".kvo"};
    return ownTemplateName(scanner);
}

platform::File openTemplate(const TemplateName& name, int resolution)
{
    // 72 dpi shares the file named for 75. A resolution other than 72, 75 or 100 takes the 100
    // file if the name serves any: Q103 at 150 dpi opens lid100.kvp.
    const bool coarse = resolution == 72 || resolution == 75;
    if (!coarse && resolution != 100 && !name.servesAnyResolution)
        return {};
    // The model's name is the driver's to choose, and must not lead out of the folder.
    const std::string file = name.prefix + (coarse ? "75" : "100") + name.suffix;
    if (file.find_first_of("/\\:") != std::string::npos)
        return {};
    return {platform::joinPath(platform::moduleFolder(), file), platform::File::Mode::kRead};
}

// The offset is compared before it is subtracted, so that the unsigned difference cannot wrap.
// Dividing the space left, rather than multiplying the rows, keeps a huge row count from
// overflowing.
bool holdsWholeImage(const BmpHeader& header, size_t fileSize)
{
    return header.bitCount == 24 && header.compression == 0 && header.width > 0 && header.pixelOffset <= fileSize &&
           header.rowCount() <= (fileSize - header.pixelOffset) / header.stride();
}

using Channels = std::array<const uint8_t*, kRgbChannels>;

// The channel that differs most decides: at a tolerance of 28, differences of 5, 28 and 10 match,
// but a single 29 does not. Hits are or-ed in, so a pixel matched at one shift stays matched.
template <size_t kChannels>
void markAlike(Channels seen, Channels lid, uint8_t tolerance, uint8_t* __restrict matched, int count)
{
    for (int x = 0; x < count; ++x) {
        uint8_t furthest = 0;
        for (size_t channel = 0; channel < kChannels; ++channel) {
            const uint8_t one = seen[channel][x];
            const uint8_t other = lid[channel][x];
            furthest = std::max<uint8_t>(furthest, std::max(one, other) - std::min(one, other));
        }
        matched[x] |= furthest <= tolerance;
    }
}

}  // namespace

bool TlidRemoval::isNeeded(const ScannerTraits& scanner)
{
    if (scanner.is("Q101", "K2"))
        return false;
    if (scanner.hasTypeZeroFeeder())
        return true;
    if (scanner.scansFilm)
        return false;
    if (scanner.isAnyOf({"Q103", "Q104"}))
        return true;
    // Any model takes part by having a template of its own; the one for 100 dpi stands for both.
    return !scanner.lidFlag && (scanner.model == "Q105" || openTemplate(ownTemplateName(scanner), 100));
}

std::optional<TlidRemoval> TlidRemoval::loadTemplate(const ScannerTraits& scanner, const WorkingFormat& working,
                                                     uint8_t lidLevel)
{
    const platform::File file = openTemplate(templateName(scanner), working.resolution);
    const platform::Mapping view = file ? platform::Mapping::readOnly(file) : platform::Mapping();
    const std::optional<BmpHeader> header = BmpHeader::parse(view.bytes());
    if (!header || !holdsWholeImage(*header, view.bytes().size()))
        return std::nullopt;

    TlidRemoval removal;
    removal.m_width = std::min(working.width, header->width);
    removal.m_height = std::min(working.height, saturateTo(header->rowCount()));
    removal.m_channels = working.channels;
    removal.m_lidLevel = lidLevel;
    // This needs m_height as already cut to the working image. At 100 dpi, 570 rows are just 5.7
    // inches and keep the lower tolerance; 571 rows get the higher one.
    const bool longWindow =
        scanner.hasPhotoWindow() && static_cast<double>(removal.m_height) / working.resolution > kLongWindowInches;
    removal.m_tolerance = longWindow ? kLongWindowToleranceLevels : kToleranceLevels;
    removal.copyTemplate(view.bytes().subspan(header->pixelOffset), static_cast<size_t>(header->stride()));
    return removal;
}

// A template's rows are stored in the order in which they are scanned, whatever its header says.
void TlidRemoval::copyTemplate(std::span<const uint8_t> pixels, size_t stride)
{
    m_matched.resize(m_width);
    for (int channel = 0; channel < m_channels; ++channel) {
        m_line[channel].resize(m_width);
        // Rows are packed without the file's padding, so pixel x of row y lies at y * m_width + x,
        // as markMatches reckons.
        m_template[channel].reserve(static_cast<size_t>(m_width) * m_height);
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                const uint8_t* bgr = &pixels[y * stride + static_cast<size_t>(x) * kRgbChannels];
                const int level = m_channels == 1 ? Rgb8{bgr[2], bgr[1], bgr[0]}.luminance() : bgr[2 - channel];
                m_template[channel].push_back(static_cast<uint8_t>(level));
            }
        }
    }
}

void TlidRemoval::apply(std::span<uint8_t> line)
{
    if (m_row >= m_height)
        return;
    // The line is copied before it is painted, so all comparisons see the scanned levels.
    for (int channel = 0; channel < m_channels; ++channel) {
        for (int x = 0; x < m_width; ++x)
            m_line[channel][x] = line[x * m_channels + channel];
    }

    // markAlike can set marks but not remove them, so those of the previous line must go first.
    std::ranges::fill(m_matched, false);
    markMatches(0, m_width, 0, 0);
    const int borderRows = m_channels == 1 ? kGreyBorderRows : kColorBorderRows;
    if (m_row >= borderRows && m_row < m_height - borderRows)
        markShiftedMatches();

    for (int x = 0; x < m_width; ++x) {
        if (m_matched[x])
            std::fill_n(&line[x * m_channels], m_channels, m_lidLevel);
    }
    ++m_row;
}

// Only the stretch between the first and the last pixel that is still in doubt is compared again.
void TlidRemoval::markShiftedMatches()
{
    int begin = kBorderColumns;
    int end = m_width - kBorderColumns;
    for (int dy = -kShiftRows; dy <= kShiftRows; ++dy) {
        // Both ends are trimmed anew for each dy. Matched pixels in between are compared again,
        // which cannot undo a mark. At 20 columns or fewer the stretch is empty from the start.
        while (begin < end && m_matched[begin])
            ++begin;
        while (begin < end && m_matched[end - 1])
            --end;
        for (int dx = -kShiftColumns; dx <= kShiftColumns && begin < end; ++dx)
            markMatches(begin, end, dx, dy);
    }
}

void TlidRemoval::markMatches(int begin, int end, int dx, int dy)
{
    Channels seen{}, lid{};
    for (int channel = 0; channel < m_channels; ++channel) {
        seen[channel] = m_line[channel].data() + begin;
        // The shift moves the lid side alone. On row 20 with dy -6, width 800, begin 10 and dx 3,
        // reading starts at 14 * 800 + 13 = 11213.
        lid[channel] = m_template[channel].data() + static_cast<ptrdiff_t>(m_row + dy) * m_width + begin + dx;
    }
    const auto mark = m_channels == 1 ? markAlike<1> : markAlike<kRgbChannels>;
    mark(seen, lid, m_tolerance, m_matched.data() + begin, end - begin);
}

}  // namespace dravix
