/*
 * Steps through a list of arguments and turns texts into checked values. Next and TryValue advance
 * one shared index, so a value that was taken is not seen as an option later; an inline value is
 * handed out without moving the index.
 */
#include "tools/common/CommandLine.h"

#include <memory>
#include <mutex>
#include <stdexcept>

namespace Tools {

Arguments::Arguments(const std::vector<std::string>& args, bool inlineValues)
    : args(args), inlineValues(inlineValues) {}

bool Arguments::Next() {
    if (next >= args.size())
        return false;
    option = args[next++];
    inlineValue.reset();
    // "--port=80" becomes option "--port" with value "80"; the split is at the first '=', so
    // "--a=b=c" gives "b=c".
    if (auto eq = option.find('='); inlineValues && option.rfind("--", 0) == 0 && eq != std::string::npos) {
        inlineValue = option.substr(eq + 1);
        option.resize(eq);
    }
    return true;
}

std::string Arguments::Value() {
    std::string value;
    if (!TryValue(value))
        throw std::invalid_argument(option + " needs a value");
    return value;
}

bool Arguments::TryValue(std::string& out) {
    if (inlineValue) {
        out = *inlineValue;
        return true;
    }
    if (next >= args.size())
        return false;
    out = args[next++];
    return true;
}

void Arguments::NoValue() const {
    if (inlineValue)
        throw std::invalid_argument(option + " takes no value");
}

std::optional<int> ParseInt(const std::string& text, int min, int max) {
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        // "12x" is refused here, although stoi reads 12 from it.
        if (used == text.size() && value >= min && value <= max)
            return value;
    } catch (const std::logic_error&) {
    }
    return std::nullopt;
}

std::function<void(const std::string&)> LineWriter(std::ostream& out, std::string prefix) {
    // Copies of the returned function share this mutex, so they still take turns on out, which
    // must outlive them.
    auto mutex = std::make_shared<std::mutex>();
    return [&out, mutex, prefix = std::move(prefix)](const std::string& line) {
        std::lock_guard lock(*mutex);
        out << prefix << line << "\n" << std::flush;
    };
}

} // namespace Tools
