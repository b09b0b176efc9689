#pragma once
// Pieces of the tour database's REST answers that both the test server and
// the local tour database speak: the error body and the path split.
#include <string>
#include <string_view>
#include <vector>

namespace Tools {

// {"errors":[{"message":...}]}, as the hosted service answers a failure.
std::string ErrorBody(const std::string& message);
// The non-empty segments of a URL path ("/v1//objects/" → {"v1","objects"}).
std::vector<std::string> PathSegments(std::string_view path);

} // namespace Tools
