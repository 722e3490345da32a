// Argument<T> stands for one parameter of type T in a call: an input is read from the step's text, and an output is
// printed after the call. `kSyntax` is what the help shows for it.
#pragma once

#include <memory>
#include <ostream>
#include <type_traits>

#include "client/values.h"
#include "platform/com.h"
#include "platform/text.h"

namespace dravix::client {

template <class T>
struct Input {
    T value;

    T pass() { return value; }
    void print(std::string_view, std::ostream&) const {}
};

// Whole numbers and enumerations.
template <class T>
struct Argument : Input<T> {
    static constexpr char kSyntax[] = "N,";
    explicit Argument(ValueReader& reader) : Input<T>{static_cast<T>(reader.integer())} {}
};

template <>
struct Argument<double> : Input<double> {
    static constexpr char kSyntax[] = "REAL,";
    explicit Argument(ValueReader& reader) : Input{reader.real()} {}
};

template <>
struct Argument<tagRECT> : Input<tagRECT> {
    static constexpr char kSyntax[] = "LEFT,TOP,RIGHT,BOTTOM,";
    explicit Argument(ValueReader& reader)
        : Input{{reader.integer(), reader.integer(), reader.integer(), reader.integer()}}
    {
    }
};

template <>
struct Argument<tagPOINT> : Input<tagPOINT> {
    static constexpr char kSyntax[] = "X,Y,";
    explicit Argument(ValueReader& reader) : Input{{reader.integer(), reader.integer()}} {}
};

template <>
struct Argument<tagPOINT*> : Argument<tagPOINT> {
    using Argument<tagPOINT>::Argument;
    tagPOINT* pass() { return &value; }
};

template <>
struct Argument<VARIANT> : Input<VARIANT> {
    static constexpr char kSyntax[] = "";
    explicit Argument(ValueReader&) : Input{} {}
};

template <>
struct Argument<BSTR> : Input<std::shared_ptr<platform::Bstr>> {
    static constexpr char kSyntax[] = "TEXT,";
    explicit Argument(ValueReader& reader) : Input{std::make_shared<platform::Bstr>(platform::toWide(reader.rest()))} {}
    BSTR pass() { return value->get(); }
};

// Any other pointer is an output.
template <class T>
struct Argument<T*> {
    static constexpr char kSyntax[] = "";
    T value{};

    explicit Argument(ValueReader&) {}
    T* pass() { return &value; }

    void print(std::string_view name, std::ostream& out)
    {
        if constexpr (std::is_same_v<T, BSTR>) {
            platform::Bstr text;
            *text.put() = value;
            out << name << '=' << platform::toNarrow(platform::textOf(text.get())).value_or("?") << '\n';
        } else {
            out << name << '=' << formatValue(value) << '\n';
        }
    }
};

}  // namespace dravix::client
