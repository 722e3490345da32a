// The simulated enumerator's second interface, through which a program describes the scanner it wants.
#pragma once

#include "dravix/com_base.h"

namespace dravix::simulated {

struct ISimulatedSetup : IUnknown {
    static constexpr IID kIid{0x3C59D0E4, 0x7B14, 0x4A6F, {0x8E, 0x93, 0x51, 0xC2, 0x0D, 0x6A, 0xF7, 0x48}};

    // Replaces the description and the faults of this process's scanner. On a failure, `problem` says what is wrong.
    virtual HRESULT STDMETHODCALLTYPE Describe(const char* deviceFile, const char* bedFile, BSTR* problem) = 0;
};

}  // namespace dravix::simulated
