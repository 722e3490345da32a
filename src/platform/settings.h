// Settings kept outside the program: registry values and ini files. Names are case-blind in both.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dravix::platform {

enum class RegistryRoot { kClasses, kCurrentUser, kLocalMachine };

// Names a registry key, which need not exist; every call looks it up afresh. Without Windows the registry is a tree in
// memory, seeded from the ini file that the environment variable DRAVIX_REGISTRY names. Its sections are keys,
// as in [HKEY_CURRENT_USER\Software\Name]; a value that is an integer without quotes is a number, any other is text.
struct RegistryKey {
    RegistryRoot root;
    std::string_view path;

    // A value of at most four bytes, whatever its type.
    std::optional<uint32_t> number(std::string_view name) const;
    std::optional<std::string> text(std::string_view name) const;

    // Both create the key when it is missing. An empty name is the key's default value.
    bool setNumber(std::string_view name, uint32_t value) const;
    bool setText(std::string_view name, std::string_view value) const;

    // Deletes the key with all that is below it. True when it is gone afterwards.
    bool remove() const;
};

// One section of an ini file, which need not exist. Numbers are read the same way in every locale.
struct IniSection {
    std::string path;
    std::string section;

    std::optional<std::string> text(std::string_view key) const;
    // Any value that is not empty is an answer: the number it starts with, or 0 when it starts with none.
    std::optional<int32_t> integer(std::string_view key) const;
    std::optional<double> real(std::string_view key) const;
};

}  // namespace dravix::platform
