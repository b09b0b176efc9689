#pragma once

namespace Corvane::Sessions {

// An observer of the session service. It has no members yet: the service only
// keeps the list (in registration order, without duplicates).
class ISessionServiceHandler {
public:
    virtual ~ISessionServiceHandler() = default;
};

} // namespace Corvane::Sessions
