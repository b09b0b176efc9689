#pragma once
// A text label that shows a time span (meant as the listener of MovieEvents'
// length and position events). Main thread.
#include <chrono>
#include <string>

#include "app/core/ComponentBase.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Text.h"

namespace Nuvok::VirtualTour {

class TimespanLabel : public ComponentBase {
public:
    std::string_view TypeName() const override { return "TimespanLabel"; }

    // Arguments: 0 hours, 1 minutes, 2 seconds, 3 milliseconds (the span's
    // components, as a clock shows them), in a composite format ("{0:00}"
    // pads to two digits). A format that cannot be read is logged and the
    // label keeps its text.
    std::string formatString = "{0:00}:{1:00}:{2:00}";

    void Set(std::chrono::milliseconds span);

private:
    Engine::UI::Text* Label() const;
    mutable Engine::Ref<Engine::UI::Text> label;
};

} // namespace Nuvok::VirtualTour
