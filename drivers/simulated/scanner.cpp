/*
 * Fills in the device already handed to the class factories, and writes the ini file that maps one
 * class id to another.
 */
#include "simulated/scanner.h"

#include <stdexcept>

#include "platform/file.h"
#include "platform/paths.h"

namespace dravix::simulated {

Scanner::Scanner(Description description)
{
    m_device->description = std::move(description);
    m_device->script.keepLog();
}

void writeMapFile(const std::string& folder)
{
    const std::string key = platform::formatGuid(kDeviceClass);
    // The substr drops the first and last characters of the key, its braces, while the value keeps
    // them.
    const std::string text =
        "[PellamVarnGuidMap]\r\n" + key.substr(1, key.size() - 2) + "=" + platform::formatGuid(kDriverClass) + "\r\n";
    platform::File file(platform::joinPath(folder, "zvgmap.ini"), platform::File::Mode::kCreate);
    if (!file.writeAt(0, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}))
        throw std::runtime_error("cannot write zvgmap.ini in " + folder);
}

}  // namespace dravix::simulated
