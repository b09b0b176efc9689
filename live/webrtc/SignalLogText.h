#pragma once
// What the conference's log lines show of a signalling text: the text itself,
// with ICE credentials (the password and credential of any object, the user
// name of an ICE server entry) and SDP ice passwords replaced by "***". The
// rest stays as it was sent. Pure function; any thread.
#include <string>
#include <string_view>

namespace Corvane::WebRTC {

std::string MaskSignalText(std::string_view text);

} // namespace Corvane::WebRTC
