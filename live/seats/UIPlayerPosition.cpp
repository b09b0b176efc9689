/*
 * Runs one marker of the seat map. State comes in from UIPlayerPositionsMiniMap, which sets
 * occupancy, colour and name on every update; pointer events go out as a seat request. A click
 * does not mark the seat as taken: that shows only once the map reads a changed seat.
 */
#include "live/seats/UIPlayerPosition.h"

#include <cctype>
#include <fmt/format.h>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "app/interfaces/ISettingsService.h"
#include "live/interfaces/IPlayerPositionService.h"
#include "live/photon/PhotonManager.h"
#include "live/seats/PlayerPosition.h"
#include "platform/engine/base/Utf8.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/room/RoomClient.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Corvane::Seats {

namespace {

// A stand-in name the label does not show: "username" whatever its case and blanks.
bool IsPlaceholderName(const std::string& name) {
    // " User Name " is squeezed to "username" and matches, while "username1" does not. The casts
    // to unsigned char matter because names can hold UTF-8 bytes, and a negative char is undefined
    // behaviour for isspace and tolower.
    std::string squeezed;
    for (char c : name)
        if (!std::isspace(static_cast<unsigned char>(c)))
            squeezed.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return squeezed == "username";
}

} // namespace

// Both services may stay null. Without settings, seat changes count as switched off, so the marker
// neither lights up nor sends requests.
void UIPlayerPosition::Awake() {
    auto* registry = Framework::ServiceRegistry::Instance();
    settingsService = registry ? registry->TryGetService<ISettingsService>() : nullptr;
    sessionService = registry ? registry->TryGetService<Sessions::ISessionService>() : nullptr;
}

// Runs for a copied marker: without it the copy's references would still lead to the template, and
// writing a name would change the template's label.
void UIPlayerPosition::RemapReferences(const Engine::InstantiateMap& map) {
    marker = map.Map(marker.Get());
    hoverObject = map.Map(hoverObject.Get());
    labelCanvas = map.Map(labelCanvas.Get());
    numberText = map.Map(numberText.Get());
    nameText = map.Map(nameText.Get());
}

void UIPlayerPosition::SetPlayerPositionId(int value) {
    // The first number is never written: the template's text stands for seat 0.
    if (value == playerPositionId)
        return;
    playerPositionId = value;
    if (auto* text = numberText.Get())
        text->SetText(fmt::format("{0}", value));
}

std::string UIPlayerPosition::PlayerName() const {
    auto* text = nameText.Get();
    return text ? text->text() : std::string();
}

// The text is written even when the label is hidden, so PlayerName can return a name that nobody
// sees, such as "username".
void UIPlayerPosition::SetPlayerName(const std::string& value) {
    if (auto* text = nameText.Get())
        text->SetText(value);
    if (auto* label = labelCanvas.Get())
        label->SetActive(!Engine::Utf8::IsBlank(value) && !IsPlaceholderName(value));
}

void UIPlayerPosition::SetColor(Engine::Color value) {
    if (auto* graphic = marker.Get())
        graphic->SetColor(value);
}

bool UIPlayerPosition::IsSpectator() const {
    return sessionService && sessionService->IsSpectator();
}

bool UIPlayerPosition::PositionChangeEnabled() const {
    return settingsService && settingsService->EnablePlayerPositionChange();
}

void UIPlayerPosition::OnPointerEnter(Engine::UI::PointerEventData&) {
    if (auto* hover = hoverObject.Get(); hover && !IsSpectator() && !IsOccupied && PositionChangeEnabled())
        hover->SetActive(true);
}

// Unconditional, so a highlight still goes out if the seat was taken or the setting changed while
// the pointer was over it.
void UIPlayerPosition::OnPointerExit(Engine::UI::PointerEventData&) {
    if (auto* hover = hoverObject.Get())
        hover->SetActive(false);
}

// IsOccupied is not consulted: a click on a taken seat is sent too, and the server decides.
void UIPlayerPosition::OnPointerClick(Engine::UI::PointerEventData& eventData) {
    if (IsSpectator() || !PositionChangeEnabled() || eventData.used())
        return;
    // The press must have begun on this same object, so dragging onto a marker and releasing does
    // not ask for its seat. A marker without a valid number sends nothing.
    if (eventData.pointerPress.Get() != gameObject() ||
        playerPositionId == PlayerPosition::InvalidPlayerPositionId)
        return;
    auto* seats = Sessions::InstanceLocator<IPlayerPositionService>::Find();
    auto* photon = Photon::PhotonManager::Instance();
    auto local = photon ? photon->Client().LocalPlayer() : nullptr;
    if (seats && local)
        seats->RequestPositionChange(*local, playerPositionId);
    if (auto* hover = hoverObject.Get())
        hover->SetActive(false);
    // Marked as used even if no request could be sent, so handlers that check used() leave this
    // click alone.
    eventData.Use();
}

} // namespace Corvane::Seats
