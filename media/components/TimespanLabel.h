#pragma once
// A text label that shows a time span (meant as the listener of MovieEvents'
// length and position events). Main thread.
#include <chrono>
#include <string>

#include "app/core/ComponentBase.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

namespace Nuvok::VirtualTour {

class TimespanLabel : public ComponentBase {
public:
    std::string_view TypeName() const override { return "TimespanLabel"; }

    // Arguments: 0 hours, 1 minutes, 2 seconds, 3 milliseconds (the span's
    // components, as a clock shows them).
    std::string formatString = "{0:02}:{1:02}:{2:02}";

    void Set(std::chrono::milliseconds span);

private:
    Engine::UI::Text* Label() const;
    mutable Engine::Ref<Engine::UI::Text> label;
};

} // namespace Nuvok::VirtualTour
