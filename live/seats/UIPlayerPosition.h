#pragma once
// One seat's marker on the seat map: coloured by who sits there, labelled
// with the seat number and the sitter's name, highlighted under the pointer
// and asking the server for the seat when clicked (the server decides).
// Seat changes must be switched on in the settings, and spectators cannot
// ask. Main thread only; owned by the seat map's marker object.
#include <string>
#include <string_view>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/EventHandlers.h"

namespace Engine::UI {
class Graphic;
class Text;
} // namespace Engine::UI
namespace Corvane {
class ISettingsService;
}
namespace Corvane::Sessions {
class ISessionService;
}

namespace Corvane::Seats {

class UIPlayerPosition final : public Engine::ComponentT<UIPlayerPosition>,
                               public Engine::UI::IPointerEnterHandler,
                               public Engine::UI::IPointerExitHandler,
                               public Engine::UI::IPointerClickHandler {
public:
    std::string_view TypeName() const override { return "UIPlayerPosition"; }

    // Set in the template: the marker whose colour shows the state (the graphic the
    // pointer's ray hits), the highlight, the label with its number and name texts.
    Engine::Ref<Engine::UI::Graphic> marker;
    Engine::Ref<Engine::GameObject> hoverObject;
    Engine::Ref<Engine::GameObject> labelCanvas;
    Engine::Ref<Engine::UI::Text> numberText;
    Engine::Ref<Engine::UI::Text> nameText;

    bool IsOccupied = false;

    int PlayerPositionId() const { return playerPositionId; }
    // A different number is stored and shown as decimal text.
    void SetPlayerPositionId(int value);
    std::string PlayerName() const;
    // The label shows only a name that is not blank and, without its blanks and in
    // lower case, is not "username".
    void SetPlayerName(const std::string& value);
    void SetColor(Engine::Color value);

    void OnPointerEnter(Engine::UI::PointerEventData& eventData) override;
    void OnPointerExit(Engine::UI::PointerEventData& eventData) override;
    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;

    void Awake() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    bool IsSpectator() const;
    bool PositionChangeEnabled() const;

    int playerPositionId = 0;
    ISettingsService* settingsService = nullptr;
    Sessions::ISessionService* sessionService = nullptr;
};

} // namespace Corvane::Seats
