#pragma once
// Composite formatting: the "{0}", "{1:00}", "{0:0.##}" texts the application
// shows and logs, filled from a list of arguments the way the original engine
// fills them, and never through the process locale (the decimal separator is
// always ".", there is no digit grouping).
//
// A format item is "{index}" or "{index:picture}"; "{{" and "}}" stand for one
// brace. A picture is made of '0' (a digit that is always written), '#' (a
// digit written only when it matters) and at most one '.': "00" pads to two
// digits, "0.##" keeps at most two decimals and drops trailing zeros. Numbers
// are rounded half away from zero on their decimal digits: a float is read to
// 7 significant digits and a double to 15 before it is rounded, so 3.456f
// written "0.##" is "3.46". Without a picture a number is written in full: an
// integer in decimal, a float or double in its shortest round-trip form
// ("0.5", "1.234", "1E+20" past the type's precision). Texts are written as
// they are (a picture does not apply to them), booleans as "True" or "False".
//
// Anything else (a lone brace, an index past the arguments, an alignment, a
// picture with other characters) throws FormatError, which names the fault.
//
// Threads: pure functions, safe on any thread; an argument refers to the
// caller's value only for the duration of the call.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FormatArgument {
public:
    struct Real {
        double value;
        bool single; // read as a float: 7 significant digits, not 15
    };
    using Value = std::variant<bool, std::int64_t, std::uint64_t, Real, std::string_view>;

    FormatArgument(bool v) : value(v) {}
    template <std::signed_integral I>
    requires(!std::same_as<I, char>) FormatArgument(I v) : value(static_cast<std::int64_t>(v)) {}
    template <std::unsigned_integral I>
    requires(!std::same_as<I, bool>) FormatArgument(I v) : value(static_cast<std::uint64_t>(v)) {}
    FormatArgument(float v) : value(Real{v, true}) {}
    FormatArgument(double v) : value(Real{v, false}) {}
    FormatArgument(std::string_view v) : value(v) {}
    FormatArgument(const std::string& v) : value(std::string_view(v)) {}
    FormatArgument(const char* v) : value(std::string_view(v)) {}

    const Value& Get() const { return value; }

private:
    Value value;
};

// The format with its items replaced by the arguments; throws FormatError.
std::string CompositeFormat(std::string_view format, std::span<const FormatArgument> arguments);

inline std::string CompositeFormat(std::string_view format, std::initializer_list<FormatArgument> arguments) {
    return CompositeFormat(format, std::span<const FormatArgument>(arguments.begin(), arguments.size()));
}

// One argument written as a format item with this picture would write it
// ("" for none); throws FormatError for a picture it cannot read.
std::string FormatValue(const FormatArgument& argument, std::string_view picture = {});

} // namespace Engine
