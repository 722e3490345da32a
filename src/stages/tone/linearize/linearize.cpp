/*
 * Turns the response values on the bus into lookup tables. The constructor ties each key to a
 * field, changed() copies new values into those fields and notes whether one really differs, and
 * updateTables(), which subclasses call as a pass is prepared, then has buildTable() redo every
 * table. The free functions at the end are the steps for buildTable(); each works on what the one
 * before has left in the table.
 */
#include "stages/tone/linearize/linearize.h"

namespace dravix {
namespace {

constexpr size_t kGreyResponse = 3;

// Each returns whether the field has changed.
bool store(double* field, ParamValue value) { return std::exchange(*field, value.asDouble()) != value.asDouble(); }
bool store(int32_t* field, ParamValue value) { return std::exchange(*field, value.asInt()) != value.asInt(); }
bool store(bool* field, ParamValue value) { return std::exchange(*field, value.asBool()) != value.asBool(); }

}  // namespace

Tlinearize::Tlinearize(cParamRoot* root, std::initializer_list<ResponseKeys> responses)
    : Tlut(root, Mode::kPerChannel), m_responses(responses.size())
{
    // m_followed keeps pointers into m_responses, so that vector gets its final size first and
    // must not be resized later.
    auto response = m_responses.begin();
    for (const ResponseKeys& keys : responses) {
        follow(keys.black, &response->black);
        follow(keys.gain, &response->gain);
        follow(keys.gamma, &response->gamma);
        ++response;
    }
}

void Tlinearize::follow(ParamKey key, Field field)
{
    m_followed.push_back({key, field});
    listenSync(key);
}

void Tlinearize::changed(ParamKey key)
{
    const auto followed = std::ranges::find(m_followed, key, &Followed::key);
    // The result is or-ed in, so that an unchanged value cannot cancel a rebuild that an earlier
    // key has asked for.
    if (followed != m_followed.end())
        m_rebuild |= std::visit([&](auto* field) { return store(field, getParamValue(key)); }, followed->field);
}

void Tlinearize::updateTables()
{
    if (!m_rebuild)
        return;
    // Sized before the addresses are taken. The count is the same in every pass, so the maps stay
    // valid; at least three responses are needed, and without a fourth there is no master table.
    m_tables.resize(m_responses.size());
    m_channelMaps = {&m_tables[0], &m_tables[1], &m_tables[2]};
    m_masterMap = m_tables.size() > kGreyResponse ? &m_tables[kGreyResponse] : nullptr;

    Ttonemap gammaCurve;
    for (size_t i = 0; i < m_tables.size(); ++i)
        buildTable(m_tables[i], m_responses[i], gammaCurve);
    m_rebuild = false;
}

void removeBlack(Ttonemap& table, double blackLevel)
{
    table.setIdentity();
    table.remapRange(truncateTo<uint16_t>(blackLevel), kMaxSample, 0, kMaxSample);
}

void applyGammaCurve(Ttonemap& table, double gamma, Ttonemap& gammaCurve)
{
    gammaCurve.setGamma(gamma);
    table.compose(gammaCurve);
}

void drawShadowBand(Ttonemap& table, TshadowBand band)
{
    const int low = saturateTo(band.low());
    table.drawSegment(0, 0, low, low);
    // The curve's value at the top of the band is read before the line is drawn, so the curve must
    // be finished by then.
    table.drawSegment(low, low, saturateTo(band.high()), table[clampSample(band.high())]);
}

void drawShadowBandAboveBlack(Ttonemap& table, TshadowBand band, double blackLevel)
{
    if (band.m_level == 0 && band.m_width == 0)
        return;
    const int low = saturateTo(band.low());
    const int start = truncateTo(static_cast<double>(band.low()) + blackLevel);
    const int end = truncateTo(static_cast<double>(band.high()) + blackLevel);
    // With a black level of 2560 and a band that starts at 512, input 2560 gives 0 and input 3072
    // gives 512; from there a line runs up to the curve.
    table.drawSegment(truncateTo(blackLevel), 0, start, low);
    table.drawSegment(start, low, end, table[clampSample(end)]);
}

}  // namespace dravix
