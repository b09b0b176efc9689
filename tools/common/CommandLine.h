#pragma once
// Reading the local services' command lines: options one by one with their
// values, whole-number values in a range, and the log lines the services
// write on standard error.
//
// Threads: an Arguments belongs to the thread that reads it; the log writer
// may be called from any thread.
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Tools {

// Walks the arguments: Next() moves to the next option, Value() takes the
// one after it. With inlineValues, "--name=value" gives its value inline.
class Arguments {
public:
    explicit Arguments(const std::vector<std::string>& args, bool inlineValues = false);

    // False when every argument was read.
    bool Next();
    // The current option (without an inline "=value").
    const std::string& Option() const { return option; }
    // The option's value; throws std::invalid_argument "<option> needs a value" when none follows.
    std::string Value();
    // The option's value into out; false (nothing read) when none follows.
    bool TryValue(std::string& out);
    // Throws std::invalid_argument "<option> takes no value" when one was given inline.
    void NoValue() const;

private:
    const std::vector<std::string>& args;
    bool inlineValues;
    std::size_t next = 0;
    std::string option;
    std::optional<std::string> inlineValue;
};

// The whole text as a number from min to max (std::stoi's reading: leading
// blanks and a sign are allowed, nothing may follow); null otherwise.
std::optional<int> ParseInt(const std::string& text, int min, int max);

// A log function that writes each line as "<prefix><line>\n" on out and
// flushes it, one line at a time whichever thread calls.
std::function<void(const std::string&)> LineWriter(std::ostream& out, std::string prefix);

// The usual start of a Run over a parse function: a bad command line is
// reported on err as "<program>: <why>", then gap and the usage (status 2);
// --help (the options' help) prints the usage on out (status 0). Null: go on
// with the options.
struct ProgramText {
    std::string_view program;
    std::string usage;
    std::string_view gap = "\n";
};

template <typename Options, typename Parse>
std::optional<int> ReadCommandLine(const Parse& parse, const std::vector<std::string>& args,
                                   const ProgramText& text, std::ostream& out, std::ostream& err,
                                   Options& options) {
    try {
        options = parse(args);
    } catch (const std::invalid_argument& e) {
        err << text.program << ": " << e.what() << text.gap << text.usage;
        return 2;
    }
    if (options.help) {
        out << text.usage;
        return 0;
    }
    return std::nullopt;
}

} // namespace Tools
