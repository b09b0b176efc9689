#pragma once
// Writes the application's version into the label on its object when it
// wakes: the application service's version text when that service is
// registered, else "v" and the build version.
#include <string_view>

#include "platform/engine/scene/Component.h"

namespace Nuvok::VirtualTour {

class UIAppVersion final : public Engine::ComponentT<UIAppVersion> {
public:
    std::string_view TypeName() const override { return "UIAppVersion"; }

    void Awake() override;
};

} // namespace Nuvok::VirtualTour
