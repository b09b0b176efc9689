#include "platform/call/gst/HeaderExtensions.h"

#include <cstddef>
#include <map>
#include <vector>

namespace Call::Gst {

namespace {

constexpr std::string_view Extmap = "a=extmap:";

// The SDP's lines, each with its own line ending.
std::vector<std::string_view> Lines(std::string_view sdp) {
    std::vector<std::string_view> out;
    while (!sdp.empty()) {
        const auto end = sdp.find('\n');
        const auto length = end == std::string_view::npos ? sdp.size() : end + 1;
        out.push_back(sdp.substr(0, length));
        sdp.remove_prefix(length);
    }
    return out;
}

// "a=extmap:<id>[/<direction>] <uri>[ <attributes>]": the id with its direction, and the URI.
struct Extension {
    std::string_view id;
    std::string_view uri;
    std::string_view rest; // from the blank after the URI on, ending included
};

bool Parse(std::string_view line, Extension& out) {
    if (!line.starts_with(Extmap))
        return false;
    const std::string_view value = line.substr(Extmap.size());
    const auto blank = value.find(' ');
    if (blank == std::string_view::npos || blank == 0)
        return false;
    out.id = value.substr(0, blank);
    const std::string_view after = value.substr(blank + 1);
    auto end = after.find_first_of(" \r\n");
    if (end == std::string_view::npos)
        end = after.size();
    out.uri = after.substr(0, end);
    out.rest = after.substr(end);
    return !out.uri.empty();
}

// Each media section's extensions, by URI, with the id the section gives it (its direction
// left out: the answer keeps its own).
std::vector<std::map<std::string_view, std::string_view>> OfferedExtensions(std::string_view offer) {
    std::vector<std::map<std::string_view, std::string_view>> sections;
    for (auto line : Lines(offer)) {
        if (line.starts_with("m=")) {
            sections.emplace_back();
            continue;
        }
        Extension extension;
        if (!sections.empty() && Parse(line, extension))
            sections.back().emplace(extension.uri, extension.id.substr(0, extension.id.find('/')));
    }
    return sections;
}

} // namespace

std::string MatchOfferedExtensions(std::string_view answer, std::string_view offer) {
    const auto offered = OfferedExtensions(offer);
    std::string out;
    out.reserve(answer.size());
    std::ptrdiff_t section = -1;
    for (auto line : Lines(answer)) {
        if (line.starts_with("m="))
            ++section;
        Extension extension;
        if (section < 0 || !Parse(line, extension)) {
            out += line;
            continue;
        }
        if (static_cast<std::size_t>(section) >= offered.size())
            continue;
        const auto& mine = offered[static_cast<std::size_t>(section)];
        auto found = mine.find(extension.uri);
        if (found == mine.end())
            continue; // not offered: an answer may not add it
        const auto slash = extension.id.find('/');
        const std::string_view direction =
            slash == std::string_view::npos ? std::string_view() : extension.id.substr(slash);
        out += Extmap;
        out += found->second;
        out += direction;
        out += ' ';
        out += extension.uri;
        out += extension.rest;
    }
    return out;
}

} // namespace Call::Gst
