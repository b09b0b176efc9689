/*
 * Builds the seat map and its header as two separate canvases, both inactive, and returns pointers
 * to their components. Each object is switched off before components are added, so the references
 * wired here are in place by the time the components wake. The marker template is only a source:
 * the map copies it for the seats it shows and activates the copies.
 */
#include "live/seats/SeatMapScene.h"

#include "app/core/InstanceLocator.h"
#include "app/interfaces/IUIKit.h"
#include "live/seats/UIPlayerPosition.h"
#include "live/seats/UIPlayerPositionMiniMapHeader.h"
#include "live/seats/UIPlayerPositionsMiniMap.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Corvane::Seats {

namespace {

Engine::UI::Text* Label(Engine::GameObject* parent, const char* name, const char* text,
                        Engine::Vector2 size) {
    auto* object = Engine::GameObject::Create(name, parent);
    Engine::UI::RectTransform::Of(object)->SetSizeDelta(size);
    auto* label = object->AddComponent<Engine::UI::Text>();
    label->SetText(text);
    // Text must not catch the pointer's ray, or it would cover the marker or button it is drawn
    // on.
    label->SetRaycastTarget(false);
    return label;
}

// A seat's marker: a 4 cm square the pointer's ray hits, its highlight, its number and
// the label with the sitter's name. The number reads "0" as built: the map writes only
// numbers that differ from the first.
UIPlayerPosition* BuildMarkerTemplate(Engine::GameObject* parent) {
    auto* object = Engine::GameObject::Create("Seat marker template", parent);
    // The template stays inactive even after the map opens, so it never shows as an extra seat;
    // UIPlayerPositionsMiniMap switches on each copy it makes.
    object->SetActive(false);
    Engine::UI::RectTransform::Of(object)->SetSizeDelta({0.04f, 0.04f});
    // The references set below point at the template's own children. In a copy,
    // UIPlayerPosition::RemapReferences turns them to the copy's children, so a new reference
    // added here needs a line there too.
    auto* marker = object->AddComponent<UIPlayerPosition>();
    marker->marker = object->AddComponent<Engine::UI::Image>();
    auto* hover = Engine::GameObject::Create("Hover", object);
    // One centimetre wider and higher than the marker, so it shows around it. It takes no rays,
    // which leaves the marker's image as the target.
    Engine::UI::RectTransform::Of(hover)->SetSizeDelta({0.05f, 0.05f});
    hover->AddComponent<Engine::UI::Image>()->SetRaycastTarget(false);
    hover->SetActive(false);
    marker->hoverObject = hover;
    marker->numberText = Label(object, "Number", "0", {0.04f, 0.04f});
    auto* label = Engine::GameObject::Create("Label", object);
    // Hidden until SetPlayerName receives a name worth showing.
    label->SetActive(false);
    marker->labelCanvas = label;
    marker->nameText = Label(label, "Name", "", {0.12f, 0.03f});
    return marker;
}

} // namespace

// Works without a UI kit as well: the map then has no tagalong and neither object gets narration,
// but both are still built and returned.
SeatMapObjects BuildSeatMap(Engine::SceneBuildContext& ctx) {
    auto* kit = Sessions::InstanceLocator<UI::IUIKit>::Find();
    SeatMapObjects built;

    // Closed until opened: their components wake when first shown.
    auto* root = ctx.CreateObject("SeatMap");
    root->SetActive(false);
    root->AddComponent<Engine::UI::Canvas>();
    Engine::UI::RectTransform::Of(root)->SetSizeDelta({0.5f, 0.5f});
    built.map = root->AddComponent<UIPlayerPositionsMiniMap>();
    built.map->positionTemplate = BuildMarkerTemplate(root);
    if (kit) {
        built.map->tagalong = kit->AddTagalong(root);
        kit->AddNarration(root, "seat map");
    }

    // Not a child of the map, so opening or hiding one does not switch the other.
    auto* headerObject = ctx.CreateObject("SeatMapHeader");
    headerObject->SetActive(false);
    headerObject->AddComponent<Engine::UI::Canvas>();
    Engine::UI::RectTransform::Of(headerObject)->SetSizeDelta({0.5f, 0.06f});
    auto* header = headerObject->AddComponent<UIPlayerPositionMiniMapHeader>();
    Label(headerObject, "ParticipantsCaption", "Participants", {0.12f, 0.03f});
    header->participantCountText = Label(headerObject, "ParticipantCount", "0", {0.04f, 0.03f});
    // Caption and count share this parent, so the header hides both by switching off one object in
    // sessions without spectators.
    auto* spectatorPart = Engine::GameObject::Create("Spectators", headerObject);
    Label(spectatorPart, "SpectatorsCaption", "Spectators", {0.12f, 0.03f});
    header->spectatorCountText = Label(spectatorPart, "SpectatorCount", "0", {0.04f, 0.03f});
    header->spectatorSpecificElements.push_back(spectatorPart);
    auto* close = Engine::GameObject::Create("Close", headerObject);
    Engine::UI::RectTransform::Of(close)->SetSizeDelta({0.04f, 0.04f});
    // Gives the button a surface the ray can hit, since its caption ignores rays.
    close->AddComponent<Engine::UI::Image>();
    header->closeButton = close->AddComponent<Engine::UI::Button>();
    Label(close, "Caption", "Close", {0.04f, 0.04f});
    if (kit)
        kit->AddNarration(headerObject, "seat map header");
    built.header = header;
    return built;
}

} // namespace Corvane::Seats
