#pragma once
// RTP header extensions of an answer as its offer chose them. An answerer may
// not give an extension an id of its own: a standard peer refuses such an
// answer ("RTP extension ID reassignment"). Pure functions over SDP text; any
// thread.
#include <string>
#include <string_view>

namespace Call::Gst {

// The answer with each media section's extensions ("a=extmap:" lines) matched to the same
// section of the offer by their URI: one the offer offers takes the offer's id, one it does
// not offer is left out. Everything else stays as it is, line endings included.
std::string MatchOfferedExtensions(std::string_view answer, std::string_view offer);

} // namespace Call::Gst
