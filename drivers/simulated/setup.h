// How a program sets up the simulated scanner for its own process. On Windows this speaks to the registered DLL;
// elsewhere the scanner is linked in, and is there for as long as the object lives.
#pragma once

#include <memory>
#include <string>

namespace dravix::simulated {

class Setup {
public:
    // `deviceFile` is an ini file as docs/drivers.md describes it, and `bedFile` a picture for the glass; either may be
    // empty. Throws std::runtime_error, with a message for the user, when the scanner or a file cannot be had.
    Setup(const std::string& deviceFile, const std::string& bedFile);
    ~Setup();

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

}  // namespace dravix::simulated
