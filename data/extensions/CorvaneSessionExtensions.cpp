#include "data/extensions/CorvaneSessionExtensions.h"

#include "data/core/Text.h"

namespace Corvane::Core::Extensions::CorvaneSessionExtensions {
namespace {

std::string OwnOrTour(const std::optional<std::string>& own, const std::shared_ptr<Models::Tour>& tour,
                      std::optional<std::string> Models::Tour::*tourText) {
    if (!Text::IsNullOrWhiteSpace(own))
        return *own;
    if (tour && (*tour).*tourText)
        return *((*tour).*tourText);
    return "";
}

} // namespace

std::string Title(const Models::CorvaneSession& session) {
    return OwnOrTour(session.MeetingTitle, session.Tour, &Models::Tour::Title);
}

std::string Description(const Models::CorvaneSession& session) {
    return OwnOrTour(session.MeetingDescription, session.Tour, &Models::Tour::Description);
}

} // namespace Corvane::Core::Extensions::CorvaneSessionExtensions
