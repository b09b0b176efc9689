#pragma once
// A panel that slides out of the way: hide moves it to hidePos (world
// space), show back to where it stood when it woke.
#include <string_view>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Transform.h"

namespace Nuvok::VirtualTour {

class UIDockPanel final : public Engine::ComponentT<UIDockPanel> {
public:
    std::string_view TypeName() const override { return "UIDockPanel"; }

    Engine::Vector3 initPos;
    Engine::Vector3 hidePos;

    void show() { transform()->SetPosition(initPos); }
    void hide() { transform()->SetPosition(hidePos); }

    void Awake() override { initPos = transform()->position(); }
};

} // namespace Nuvok::VirtualTour
