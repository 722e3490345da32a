// The half of the simulated driver that hands out calibration: each getter copies its block from the description.
#pragma once

#include <algorithm>

#include "simulated/device_object.h"

namespace dravix::simulated {

// Every getter is one line: its name, the version that declares it, its out type and its source.
#define DRAVIX_BLOCK(name, version, Block, source) \
    HRESULT STDMETHODCALLTYPE name(Block* out) override { return answer({#name, version}, out, calibration().source); }

// The counterpart for arrays, whose length is known only at run time, hence two out parameters.
// DRAVIX_LIST(GetDustRules, 8, TdustRuleRecord, dustRules) defines GetDustRules(int32_t*,
// TdustRuleRecord**), which sends {"GetDustRules", 8} and the list calibration().dustRules to
// answerList.
#define DRAVIX_LIST(name, version, Record, source)                                 \
    HRESULT STDMETHODCALLTYPE name(int32_t* count, Record** records) override      \
    {                                                                              \
        return answerList({#name, version}, count, records, calibration().source); \
    }

// A getter that several interface versions declare appears here once for each, as overloads told
// apart by their out type. They read the same field, which is stored in its longest form, and
// differ in the version they put in the request. A new block needs a field in Calibration and a
// line here for each version that declares it.
class CalibratedDriver : public DeviceObject<IPellamScanner10> {
public:
    // The description holds a bool, which the cast in answer() turns into 0 or 1.
    DRAVIX_BLOCK(GetDeepVariants, 1, uint8_t, deepVariants)
    DRAVIX_BLOCK(GetPrintLinear, 1, TlinearCaps, printLinear)
    DRAVIX_BLOCK(GetPrintLinear, 10, TlinearCaps10, printLinear)
    DRAVIX_BLOCK(GetPrintLinearDeep, 1, TlinearCaps, printLinearDeep)
    DRAVIX_BLOCK(GetPrintLinearDeep, 10, TlinearCaps10, printLinearDeep)
    DRAVIX_BLOCK(GetPrintLinearAdf, 3, TlinearCaps, printLinearAdf)
    DRAVIX_BLOCK(GetPrintLinearAdf, 10, TlinearCaps10, printLinearAdf)
    DRAVIX_BLOCK(GetSlideLinear, 1, TlinearCaps, slideLinear)
    DRAVIX_BLOCK(GetSlideLinear, 10, TlinearCaps10, slideLinear)
    DRAVIX_BLOCK(GetNegLinear, 1, TlinearCaps, negLinear)
    DRAVIX_BLOCK(GetNegLinear, 10, TlinearCaps10, negLinear)
    DRAVIX_BLOCK(GetLinearSet3, 1, TlinearCaps, linearSet3)
    DRAVIX_BLOCK(GetLinearSet3, 10, TlinearCaps10, linearSet3)
    DRAVIX_BLOCK(GetShadowBands, 1, TshadowBandCaps, shadowBands)
    DRAVIX_BLOCK(GetShadowBands, 2, TshadowBandCaps2, shadowBands)
    DRAVIX_BLOCK(GetGrayWeights, 3, TgrayWeightCaps, grayWeights)

    DRAVIX_BLOCK(GetColorMatrix, 1, TcolorMatrixCaps, colorMatrix)
    DRAVIX_BLOCK(GetColorMatrixDeep, 1, TcolorMatrixCaps, colorMatrixDeep)
    DRAVIX_BLOCK(GetColorMatrixAdf, 1, TcolorMatrixCaps, colorMatrixAdf)
    DRAVIX_BLOCK(GetColorMatrixAdfDeep, 1, TcolorMatrixCaps, colorMatrixAdfDeep)
    DRAVIX_BLOCK(GetSlideMatrix, 1, TcolorMatrixCaps, slideMatrix)
    DRAVIX_BLOCK(GetInterImageCoefs, 1, TinterImageCaps, interImage)
    DRAVIX_BLOCK(GetInterImageCoefs2, 1, TcolorMatrixCaps, interImageMix)

    DRAVIX_BLOCK(GetSharpenCaps, 1, TsharpenCaps, sharpen)
    DRAVIX_BLOCK(GetSharpenCapsDeep, 1, TsharpenCaps, sharpenDeep)
    DRAVIX_BLOCK(GetSharpenCapsPos, 6, TsharpenCaps, sharpenPos)
    DRAVIX_BLOCK(GetSharpenCapsNeg, 6, TsharpenCaps, sharpenNeg)
    DRAVIX_BLOCK(GetFilterCaps, 4, TfilterCaps, filter)
    DRAVIX_BLOCK(GetFilterCapsPos, 6, TfilterCaps, filterPos)
    DRAVIX_BLOCK(GetFilterCapsNeg, 6, TfilterCaps, filterNeg)
    DRAVIX_BLOCK(GetSoftenCaps, 7, TsoftenCaps, soften)

    DRAVIX_BLOCK(GetDeviceRect, 3, TdeviceRect, deviceRect)
    DRAVIX_BLOCK(GetDeviceRect2, 3, TdeviceRect, deviceRect2)
    DRAVIX_LIST(GetBedRegions, 1, TbedRegionRecord, bedRegions)
    DRAVIX_LIST(GetStreakRules, 7, TstreakRuleRecord, streakRules)
    DRAVIX_LIST(GetStreakRulesPos, 7, TstreakRuleRecord, streakRulesPos)
    DRAVIX_LIST(GetStreakRulesNeg, 7, TstreakRuleRecord, streakRulesNeg)
    DRAVIX_LIST(GetDustRules, 8, TdustRuleRecord, dustRules)
    DRAVIX_LIST(GetDustRulesPos, 8, TdustRuleRecord, dustRulesPos)
    DRAVIX_LIST(GetDustRulesNeg, 8, TdustRuleRecord, dustRulesNeg)
    DRAVIX_LIST(GetDustRulesLarge, 9, TdustRuleRecord, dustRulesLarge)

    HRESULT STDMETHODCALLTYPE GetStreakMode(uint8_t adapter, int32_t* mode) override
    {
        // The adapter goes into the request as well as choosing the value: 0 gives streakMode,
        // while 1 or 2 gives streakModeAdapter.
        return answer({"GetStreakMode", 4, {adapter}}, mode,
                      adapter ? calibration().streakModeAdapter : calibration().streakMode);
    }

    HRESULT STDMETHODCALLTYPE GetDeviceDefaults(TdeviceDefaults* out) override
    {
        // A copy, so that filling in the lid levels leaves the description as it was.
        TdeviceDefaults defaults = calibration().defaults;
        // Without a level of its own, the lid looks like the ground of the bed, taken as grey.
        defaults.m_lidLevel = description().lidLevel.value_or(greyLevel(description().bed.ground.luminance()));
        // Has to follow the line above, as it falls back on the level settled there. With a
        // lidLevel of 200 and none for the feeder, both become 200.
        defaults.m_lidLevelAdf = description().lidLevelWithFeeder.value_or(defaults.m_lidLevel);
        return answer({"GetDeviceDefaults"}, out, defaults);
    }

protected:
    using DeviceObject::DeviceObject;

    // The longer form of a block is cut to the one asked for.
    template <class Out, class Value>
    HRESULT answer(const Request& request, Out* out, const Value& value)
    {
        // Out comes from the caller's pointer, so the getter's signature alone picks the form.
        // Version 1 of GetPrintLinear asks for a TlinearCaps and loses what TlinearCaps10 adds;
        // where the types match, this is a plain copy.
        return performOn(out, request, [&] { *out = static_cast<Out>(value); });
    }

private:
    // Returns a reference into the description, so no second copy has to be kept in step.
    const Calibration& calibration() const { return description().calibration; }

    // Record must be the same in the out pointer and in the list: unlike answer(), this cuts
    // nothing to a shorter form.
    template <class Record>
    HRESULT answerList(const Request& request, int32_t* count, Record** records, const std::vector<Record>& list)
    {
        // Both pointers are needed, so one null is enough to make the condition false.
        return performOn(count && records, request, [&] {
            *records = static_cast<Record*>(platform::allocateTaskMemory(list.size() * sizeof(Record)));
            // On this path the count is not written, so a caller has to go by the result before
            // reading it.
            if (!*records)
                return E_OUTOFMEMORY;
            // The target is raw memory sized from this same list, and is filled by assignment, so
            // records have to remain plain data. The array passes to the caller, who frees it as
            // task memory.
            std::ranges::copy(list, *records);
            *count = static_cast<int32_t>(list.size());
            return S_OK;
        });
    }
};

#undef DRAVIX_BLOCK
#undef DRAVIX_LIST

}  // namespace dravix::simulated
