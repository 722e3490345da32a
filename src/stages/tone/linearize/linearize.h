// The base of the first tone stage of each medium, which makes the scanner's samples proportional to light. It follows
// the values with which the scanner describes its response, and has the tables rebuilt only after one has changed.
#pragma once

#include <variant>
#include <vector>

#include "stages/tone/lut.h"
#include "stages/tone/shadow_band.h"

namespace dravix {

class Tlinearize : public Tlut {
public:
    void changed(ParamKey key) override;

protected:
    // The unit of `black` depends on the medium.
    struct Response {
        double black = 0.0;
        double gain = 1.0;
        double gamma = 1.0;
    };
    struct ResponseKeys {
        ParamKey black, gain, gamma;
    };

    // Red, green, blue and, where a medium has it, grey.
    Tlinearize(cParamRoot* root, std::initializer_list<ResponseKeys> responses);

    // Keeps a member equal to the key from now on; without a provider it stays as it is.
    using Field = std::variant<double*, int32_t*, bool*>;
    void follow(ParamKey key, Field field);

    void updateTables();
    // `gammaCurve` is room for applyGammaCurve(), kept from one table to the next because their gammas often agree.
    virtual void buildTable(Ttonemap& table, const Response& response, Ttonemap& gammaCurve) const = 0;

    std::span<const Response> responses() const { return m_responses; }

private:
    struct Followed {
        ParamKey key;
        Field field;
    };

    std::vector<Response> m_responses;
    std::vector<Followed> m_followed;
    std::vector<Ttonemap> m_tables;  // one for each response, from the first pass on
    bool m_rebuild = true;
};

// The steps that the tables are made of.

// Starts a table: nothing up to the black level, then a straight line to white.
void removeBlack(Ttonemap& table, double blackLevel);
void applyGammaCurve(Ttonemap& table, double gamma, Ttonemap& gammaCurve);
// Leaves the levels below the band as they came, and joins them to the curve by a straight line across it.
void drawShadowBand(Ttonemap& table, TshadowBand band);
// The same for a band that is counted from the black level, which is removed below the band too.
void drawShadowBandAboveBlack(Ttonemap& table, TshadowBand band, double blackLevel);

}  // namespace dravix
