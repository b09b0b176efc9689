#pragma once
// The tickets overlay of the older tour browser: a button that folds the list
// of reserved sessions open and shut, the number of reserved sessions and a
// line on the next one. The overlay's animator follows the "Collapsed"
// parameter, which is true while the list is shown.
#include <string>
#include <string_view>

#include "app/screens/browser/IReservedToursListView.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine::UI {
class Button;
class Text;
} // namespace Engine::UI

namespace Nuvok::VirtualTour {

class MyTicketsOverlay : public Engine::ComponentT<MyTicketsOverlay> {
public:
    MyTicketsOverlay() = default;
    MyTicketsOverlay(const MyTicketsOverlay& other);

    std::string_view TypeName() const override { return "MyTicketsOverlay"; }

    Engine::UI::Button* showTicketsButton = nullptr;
    Engine::UI::Text* ticketsCount = nullptr;
    Engine::UI::Text* nextTourInfo = nullptr;
    bool isCollapsed = false;
    Engine::Ref<IReservedToursListView> reservedToursListView;

    // Count, next-session line and list from the browser controller's reserved sessions.
    void Refresh();
    // The earliest reserved session as "{title} {short start time}"; empty when none.
    std::string GetNextTourInfo() const;

    void Start() override;
    void OnEnable() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    Engine::GameObject* ListObject() const;
    void ToggleList();
    void ApplyCollapsed();

    Engine::Connection buttonClicked;
};

} // namespace Nuvok::VirtualTour
