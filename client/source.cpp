/*
 * Turns the chosen source into state private to this process, which a session created afterwards
 * finds: registry values that name a file, or the classes and setup of a simulated scanner. The
 * constructor does all the work, and both routes report their failures as ScanError.
 */
#include "client/source.h"

#include "client/constants.h"
#include "client/failure.h"

namespace dravix::client {
namespace {

constexpr platform::RegistryKey kSourceSettings{platform::RegistryRoot::kCurrentUser, "Software\\Almaven\\Stelvane"};

}  // namespace

Installation::Installation(const Source& source)
{
    // A source that is named wins over a file that the user's settings may name.
    if (source.kind != Source::Kind::kDefault)
        m_registry.emplace({platform::RegistryRoot::kCurrentUser});

    switch (source.kind) {
    case Source::Kind::kFile: useFile(source.path); break;
    case Source::Kind::kBed: useSimulatedScanner("", source.path); break;
    case Source::Kind::kDevice: useSimulatedScanner(source.path, ""); break;
    case Source::Kind::kDefault:
        if (!m_host.hasInstalledScanner())
            useSimulatedScanner("", "");
        break;
    }
}

// Needs the private registry to be in place already, or both values would land in the user's own
// settings.
void Installation::useFile(const std::string& path)
{
    if (!kSourceSettings.setNumber("ScanFromFile", 1) || !kSourceSettings.setText("ScanFilePath", path))
        throw ScanError("cannot name the file in the registry");
}

void Installation::useSimulatedScanner(const std::string& deviceFile, const std::string& bedFile)
{
    m_host.loadSimulatedScanner();
    // Loading stays outside the try, as it throws ScanError with its own text.
    try {
        m_simulatedScanner.emplace(deviceFile, bedFile);
    } catch (const std::runtime_error& problem) {
        throw ScanError(describeError(kFileOpenError) + ": " + problem.what());
    }
}

}  // namespace dravix::client
