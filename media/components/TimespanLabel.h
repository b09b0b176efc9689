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
    // components, as a clock shows them). Composite-format placeholders: a
    // picture of zeros ("{0:00}") pads to its length; other specifications are
    // read as fmt's.
    std::string formatString = "{0:00}:{1:00}:{2:00}";

    void Set(std::chrono::milliseconds span);

    // The placeholders of a composite format in fmt's syntax: "{1:000}" becomes
    // "{1:03}"; everything else is left as it is.
    static std::string ToFmtSyntax(std::string_view composite);

private:
    Engine::UI::Text* Label() const;
    mutable Engine::Ref<Engine::UI::Text> label;
};

} // namespace Nuvok::VirtualTour
