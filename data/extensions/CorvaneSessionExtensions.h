#pragma once
#include <string>

#include "data/models/CorvaneSession.h"

namespace Corvane::Core::Extensions::CorvaneSessionExtensions {

// The session's own title when it has one that is not blank, else the attached
// tour's title, else "".
std::string Title(const Models::CorvaneSession& session);
// The same rule for the description.
std::string Description(const Models::CorvaneSession& session);

} // namespace Corvane::Core::Extensions::CorvaneSessionExtensions
