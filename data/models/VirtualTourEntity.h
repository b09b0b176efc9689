#pragma once
#include <optional>
#include <string>

namespace Corvane::Core::Models {

// Base of the tour database's records: the record id as the service issues it
// (opaque; compared ordinally and with case).
struct VirtualTourEntity {
    std::optional<std::string> Id;
};

} // namespace Corvane::Core::Models
