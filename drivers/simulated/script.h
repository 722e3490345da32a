// The simulated scanner's memory of the calls it was given, and the failures it has been told to stage.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "dravix/com_base.h"

namespace dravix::simulated {

struct Call {
    std::string name;                  // as in the interfaces: "ReadData"
    int version = 1;                   // of the interface that declares it
    std::vector<int64_t> arguments{};  // the numbers that went in; a record's fields in their order
    std::u16string text{};
};

// A call as the driver hands it in, which takes no memory to make.
struct Request {
    std::string_view name;
    int version = 1;
    std::initializer_list<int64_t> arguments{};
    const char16_t* text = nullptr;
};

struct Fault {
    enum class Reach {
        kOnce,
        kEveryUse,    // that call from then on
        kRestOfScan,  // as a jam does: every step of the scan from then on, up to and with EndScan
    };

    std::string call;  // empty: any
    HRESULT result = E_FAIL;
    int use = 1;  // counted from when the fault is added
    Reach reach = Reach::kOnce;
};

class Script {
public:
    void add(Fault fault) { m_faults.push_back(std::move(fault)); }
    void clearFaults();

    // Whether a fault has yet to strike.
    bool faultPending() const;

    // Calls are logged only on request, as an idle engine polls for ever.
    void keepLog() { m_logging = true; }
    void clearLog() { m_log.clear(); }
    const std::vector<Call>& log() const { return m_log; }
    std::vector<Call> callsOf(std::string_view name) const;

    // For the driver: notes a call, and answers the failure that is due for it, or S_OK.
    HRESULT enter(const Request& call);

private:
    std::vector<Fault> m_faults;
    HRESULT m_scanFailure = S_OK;
    bool m_logging = false;
    std::vector<Call> m_log;
};

}  // namespace dravix::simulated
