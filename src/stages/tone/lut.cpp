/*
 * Runs samples through the tables that a subclass points at, by one table or by one for each
 * channel. If the device accepts the tables, offerControl() clears m_enabled and onLinesAfter()
 * leaves the lines alone until preInit() sets it again. Colour tables travel down the chain of
 * stages through mapColorTable() and are undone on the way back by unmapColorTable().
 */
#include "stages/tone/lut.h"

#include "pipeline/scan_control.h"

namespace dravix {
namespace {

// All of a pixel's entries are read before any is stored, so that the lookups overlap.
void lookUpTriples(std::span<uint16_t> samples, const uint16_t* first, const uint16_t* second, const uint16_t* third)
{
    for (size_t i = 0; i + kRgbChannels <= samples.size(); i += kRgbChannels) {
        const std::array mapped = {first[samples[i]], second[samples[i + 1]], third[samples[i + 2]]};
        samples[i] = mapped[0];
        samples[i + 1] = mapped[1];
        samples[i + 2] = mapped[2];
    }
}

void lookUp(std::span<uint16_t> samples, const Ttonemap& map)
{
    const uint16_t* table = map.entries().data();
    // Whole triples go first and the loop takes what is left: of 8 samples, 6 and then 2. Grey
    // lines need this, as their length need not be a multiple of three.
    lookUpTriples(samples, table, table, table);
    for (uint16_t& sample : samples.last(samples.size() % kRgbChannels))
        sample = table[sample];
}

std::span<uint16_t> planeOf(TcolorTable& table, size_t channel)
{
    // The count comes from the caller; one that is negative or above the capacity is held to the
    // range, so the span stays within the plane.
    return std::span(table.planes[channel]).first(std::clamp<int>(table.count, 0, TcolorTable::kCapacity));
}

}  // namespace

Tlut::Tlut(cParamRoot* root, Mode mode) : TransformSW(root), m_lutMode(mode) { m_enabled = true; }

Status Tlut::preInit()
{
    m_enabled = true;
    return kNoError;
}

Status Tlut::onLinesAfter(int& lines, TstripBuf& strip)
{
    if (!m_enabled || m_bypass)
        return kNoError;
    if (m_lutMode == Mode::kPerChannel && m_inFormat.m_channels == kRgbChannels)
        applyRgb(strip, lines);
    else
        applyMaster(strip, lines);
    return kNoError;
}

void Tlut::applyMaster(TstripBuf& strip, int lines) const
{
    if (m_masterMap && !m_masterMap->isIdentity() && m_inFormat.hasWorkingSamples())
        lookUp(strip.samples(0, lines), *m_masterMap);
}

void Tlut::applyRgb(TstripBuf& strip, int lines) const
{
    // This comes before the identity test below, which follows all three pointers. It also applies
    // to grey lines, which reach the master table from here only when the channel tables are
    // there.
    if (!hasChannelMaps() || !m_inFormat.hasWorkingSamples())
        return;
    if (m_inFormat.m_channels != kRgbChannels)
        return applyMaster(strip, lines);
    if (std::ranges::all_of(m_channelMaps, &Ttonemap::isIdentity))
        return;
    const auto [red, green, blue] = m_channelMaps;
    lookUpTriples(strip.samples(0, lines), red->entries().data(), green->entries().data(), blue->entries().data());
}

Offer Tlut::offerControl(TscanControl& control)
{
    if (!m_enabled)
        return Offer::kPassOn;
    // While the lookup is still to be done in software, a control for anything other than tables
    // is blocked. Once the device has the tables, the test above lets the later ones pass.
    auto* device = dynamic_cast<TlutControl*>(&control);
    if (!device)
        return Offer::kBlocked;
    if (mustStayInSoftware())
        return Offer::kStop;

    // From here on the device does the lookup; if this stayed set, onLinesAfter() would apply the
    // tables a second time.
    m_enabled = false;
    for (size_t channel = 0; channel < kRgbChannels; ++channel) {
        if (hasChannelMaps())
            device->m_tables[channel].compose(*m_channelMaps[channel]);
        if (m_masterMap)
            device->m_tables[channel].compose(*m_masterMap);
    }
    return Offer::kPassOn;
}

bool Tlut::mustStayInSoftware() const
{
    // Zero stands for ordinary 8-bit pixels and matches neither of the depths tested below.
    const int deepBits = getParamBool(kParamDeepPixelActive) ? getParam(kParamHwBitDepth) : 0;
    if (m_lutMode == Mode::kMaster)
        return deepBits == 10 && !getParamBool(kParamHwLutCapsA);

    const auto [red, green, blue] = m_channelMaps;
    const bool deviceHasOneTable = !getParamBool(kParamHwLutCapsB);
    // At 12 bits channel tables stay here whatever the device can do. At other depths they do so
    // only if the device has a single table and the channels need different ones; hasChannelMaps()
    // must come before the comparisons, which follow the pointers.
    return deepBits == 12 || (deviceHasOneTable && hasChannelMaps() && (red->differs(*green) || red->differs(*blue)));
}

// The stage still applies its table to the expanded data: folding it in only moves the 8-bit steps to where the
// table needs them.
Offer Tlut::offerCompression(TcompressionControl& control)
{
    if (m_lutMode == Mode::kMaster && m_masterMap)
        control.m_curve.compose(*m_masterMap);
    return Offer::kPassOn;
}

bool Tlut::probePixel(TpixelSample& sample)
{
    // The stages before this one go first, so that the table meets the levels they have produced.
    if (!TransformSW::probePixel(sample))
        return false;
    if (m_bypass || (m_lutMode == Mode::kPerChannel && m_inFormat.m_channels != kRgbChannels))
        return true;
    for (size_t channel = 0; channel < kRgbChannels; ++channel)
        if (const Ttonemap* map = mapOf(channel))
            sample.toned[channel] = (*map)[sample.toned[channel]];
    return true;
}

Status Tlut::mapColorTable(TcolorTable& table)
{
    if (!m_downstream)
        return kNoError;
    // This stage maps before it passes the table on, whereas unmapColorTable() lets the later
    // stages undo their part first. For stages A and B that means A, B on the way down and B, A on
    // the way back.
    for (size_t channel = 0; channel < kRgbChannels; ++channel)
        if (const Ttonemap* map = mapOf(channel))
            lookUp(planeOf(table, channel), *map);
    return m_downstream->mapColorTable(table);
}

Status Tlut::unmapColorTable(TcolorTable*& table)
{
    if (!m_downstream)
        return kNoError;
    if (Status status = m_downstream->unmapColorTable(table))
        return status;
    // The table is a reference to a pointer that the later stages may have set to null, so it is
    // tested after their call.
    for (size_t channel = 0; table && channel < kRgbChannels; ++channel)
        if (const Ttonemap* map = mapOf(channel))
            for (uint16_t& level : planeOf(*table, channel))
                level = clampSample(map->inverseLookup(level));
    return kNoError;
}

// May return null; callers then leave that channel as it is.
const Ttonemap* Tlut::mapOf(size_t channel) const
{
    return m_lutMode == Mode::kMaster ? m_masterMap : m_channelMaps[channel];
}

bool Tlut::hasChannelMaps() const { return m_channelMaps[0] && m_channelMaps[1] && m_channelMaps[2]; }

}  // namespace dravix
