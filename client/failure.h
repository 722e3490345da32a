// The two ways in which a run of the client ends early. Each has an exit status of its own.
#pragma once

#include <stdexcept>

namespace dravix::client {

// The command line makes no sense; nothing has been run.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A step did not succeed.
struct ScanError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace dravix::client
