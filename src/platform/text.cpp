#include "platform/text.h"

namespace dravix::platform {

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    for (char& character : lower) {
        if (character >= 'A' && character <= 'Z')
            character += 'a' - 'A';
    }
    return lower;
}

}  // namespace dravix::platform
