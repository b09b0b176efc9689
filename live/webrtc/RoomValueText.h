#pragma once
// A room value written as JSON text for log lines (maps as objects, arrays as
// arrays, flags as true/false). Pure function; any thread.
#include <string>

#include "platform/room/RoomValue.h"

namespace Corvane::WebRTC {

std::string RoomValueText(const Room::RoomValue& value);

} // namespace Corvane::WebRTC
