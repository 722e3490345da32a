// Every member of the interfaces as an action.
#include <tuple>

#include "calls/actions.h"
#include "calls/caller.h"

namespace dravix::fuzz {
namespace {

// Parameter<T> makes an argument of type T, and frees what the call leaves in it.
template <class T>
struct Parameter {
    // Each letter tells argumentsFor what to draw, so the letters must match, in order, the
    // numbers that the constructor takes.
    static constexpr const char* kSignature = std::is_same_v<T, double> ? "r" : "n";
    T value;

    Parameter(Caller&, Arguments& arguments)
    {
        if constexpr (std::is_same_v<T, double>)
            value = arguments.real();
        else
            value = static_cast<T>(arguments.whole());
    }
    T pass() { return value; }
};

template <>
struct Parameter<tagPOINT> {
    static constexpr char kSignature[] = "nn";
    tagPOINT value;

    // Braces evaluate from left to right, so the first number is x and the second y.
    Parameter(Caller&, Arguments& arguments) : value{arguments.whole(), arguments.whole()} {}
    tagPOINT pass() { return value; }
};

// Without this the T* template below would take the pointer for an output, and no chosen point
// would reach the call.
template <>
struct Parameter<tagPOINT*> : Parameter<tagPOINT> {
    static constexpr char kSignature[] = "nnp";
    bool null;

    // The base is built first, so the numbers are read as x, y and then the null flag.
    Parameter(Caller& caller, Arguments& arguments) : Parameter<tagPOINT>(caller, arguments), null(arguments.whole()) {}
    tagPOINT* pass() { return null ? nullptr : &value; }
};

template <>
struct Parameter<tagRECT> {
    static constexpr char kSignature[] = "R";
    tagRECT value;

    Parameter(Caller&, Arguments& arguments)
        : value{arguments.whole(), arguments.whole(), arguments.whole(), arguments.whole()}
    {
    }
    tagRECT pass() { return value; }
};

template <>
struct Parameter<VARIANT> {
    static constexpr char kSignature[] = "";

    Parameter(Caller&, Arguments&) {}
    VARIANT pass() { return {}; }
};

// BSTR is itself a pointer, so it too needs a specialisation to be passed as an input.
template <>
struct Parameter<BSTR> {
    static constexpr char kSignature[] = "c";
    platform::Bstr value;

    Parameter(Caller& caller, Arguments& arguments) : value(caller.text(arguments)) {}
    BSTR pass() { return value.get(); }
};

// An output. Whole numbers get the room of a histogram.
template <class T>
struct Parameter<T*> {
    static constexpr char kSignature[] = "p";
    // The number 1 leaves this empty, so pass() gives null; 0, also the value of a missing
    // argument, gives zeroed room.
    std::vector<T> values;

    Parameter(Caller&, Arguments& arguments)
        : values(arguments.whole()         ? 0
                 : std::is_same_v<T, LONG> ? kHistogramBinCount
                                           : 1)
    {
    }
    // Building the tuple moves each parameter in. A moved vector is empty, so the temporary's
    // destructor frees nothing a second time.
    Parameter(Parameter&&) = default;
    ~Parameter()
    {
        for ([[maybe_unused]] T& value : values) {
            if constexpr (std::is_same_v<T, BSTR>)
                *platform::Bstr().put() = value;
            else if constexpr (std::is_pointer_v<T>)
                platform::freeTaskMemory(value);
        }
    }
    T* pass() { return values.empty() ? nullptr : values.data(); }
};

template <class Interface, class... Types>
Action member(std::string_view name, HRESULT (STDMETHODCALLTYPE Interface::*slot)(Types...))
{
    const auto perform = [slot](Caller& caller, [[maybe_unused]] Arguments arguments) {
        // The braces keep the reading of arguments in the order of Types. The tuple outlives the
        // call, so outputs are freed only after it returns.
        std::tuple<Parameter<Types>...> parameters{Parameter<Types>(caller, arguments)...};
        // The call holds no reference of its own, so that a sink can release the last one.
        if (Interface* session = caller.session().template query<Interface>().get())
            std::apply([&](auto&... each) { (session->*slot)(each.pass()...); }, parameters);
    };
    // The signatures are joined in the order of the parameters: a LONG and a tagPOINT* give "n"
    // and "nnp", so "nnnp".
    return {name, (std::string() + ... + Parameter<Types>::kSignature), perform};
}

}  // namespace

// The name in a program is the spelling of the method: GET with Mirror gives "get_Mirror".
#define METHOD(Interface, Name) member(#Name, &Interface::Name)
#define GET(Interface, Name) METHOD(Interface, get_##Name)
#define PUT(Interface, Name) METHOD(Interface, put_##Name)
#define PROPERTY(Interface, Name) GET(Interface, Name), PUT(Interface, Name)
#define ARRAY METHOD

std::span<const Action> interfaceMembers()
{
    // Static, because the returned span points into it.
    static const Action kMembers[] = {
#include "client/member_list.inc"
    };
    return kMembers;
}

}  // namespace dravix::fuzz
