// The engine's hold on a scanner driver: one reference for each interface version that it offers, and ways of calling
// it that say once what happens when a version is missing.
#pragma once

#include <optional>
#include <tuple>

#include "dravix/driver.h"
#include "pipeline/status.h"
#include "platform/com.h"

namespace dravix {

// What `query(Value*)` writes; zero when it returns a failure.
template <class Value, class Query>
Value answerOf(Query query)
{
    Value value{};
    return SUCCEEDED(query(&value)) ? value : Value{};
}

class DriverLink {
public:
    explicit DriverLink(const platform::ComPtr<IPellamScanner>& driver);

    // The first version, which every driver has.
    IPellamScanner* operator->() const { return as<IPellamScanner>(); }

    // Null when the driver lacks the version.
    template <class Version>
    Version* as() const
    {
        return std::get<platform::ComPtr<Version>>(m_versions).get();
    }

    // Runs `operation` on the first of these versions that the driver has; E_NOINTERFACE when it has none. In a generic
    // lambda, a name that several versions declare means the newest that the version at hand knows.
    template <class Version, class... Older, class Operation>
    HRESULT call(Operation operation) const
    {
        if (Version* driver = as<Version>())
            return operation(*driver);
        if constexpr (sizeof...(Older) > 0)
            return call<Older...>(operation);
        return E_NOINTERFACE;
    }

    // What a getter answers; zero when it fails or the driver lacks its version.
    template <class Version, class Value>
    Value ask(HRESULT (STDMETHODCALLTYPE Version::*getter)(Value*)) const
    {
        Version* driver = as<Version>();
        return driver ? answerOf<Value>([&](Value* value) { return (driver->*getter)(value); }) : Value{};
    }

    // The same for a flag, which any nonzero byte sets.
    template <class Version>
    bool askFlag(HRESULT (STDMETHODCALLTYPE Version::*getter)(uint8_t*)) const
    {
        return ask(getter) != 0;
    }

    template <class Version>
    std::optional<std::u16string> askText(HRESULT (STDMETHODCALLTYPE Version::*getter)(BSTR*)) const
    {
        platform::Bstr text;
        if (FAILED(call<Version>([&](Version& driver) { return (driver.*getter)(text.put()); })))
            return std::nullopt;
        return platform::textOf(text.get());
    }

private:
    template <class... Versions>
    using References = std::tuple<platform::ComPtr<Versions>...>;

    References<IPellamScanner, IPellamScanner2, IPellamScanner3, IPellamScanner4, IPellamScanner5, IPellamScanner6,
               IPellamScanner7, IPellamScanner8, IPellamScanner9, IPellamScanner10>
        m_versions;
};

// The engine's status for what a driver call returned.
Status mapError(HRESULT result);

}  // namespace dravix
