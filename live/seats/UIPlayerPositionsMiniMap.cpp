/*
 * Shows the seats by polling: every update reads them from the position service and writes
 * occupancy, colour and name to one marker per seat. Markers are copied from the template when a
 * seat is first met and then kept by seat number. The map changes no seat itself; requests come
 * from the markers.
 */
#include "live/seats/UIPlayerPositionsMiniMap.h"

#include <fmt/format.h>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/IUIKit.h"
#include "live/interfaces/INuvokAvatar.h"
#include "live/interfaces/IPlayerPositionService.h"
#include "live/photon/INuvokAvatarLocator.h"
#include "live/photon/PhotonManager.h"
#include "live/seats/PlayerPosition.h"
#include "live/seats/UIPlayerPosition.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/room/Player.h"
#include "platform/ui/RectTransform.h"

namespace Corvane::Seats {

namespace {

// What another member's marker is labelled with: its avatar's name tag, once it has spawned.
std::string NameOf(const Room::Player& member) {
    // An empty name keeps the label hidden, so a seat taken before its sitter's avatar has a rig
    // is coloured first and named on a later update.
    auto* photon = Photon::PhotonManager::Instance();
    auto* avatar = photon ? photon->AvatarLocator().TryGet(member.ActorNumber()) : nullptr;
    if (!avatar || !avatar->RigObject())
        return {};
    return avatar->NameTagText();
}

// Without a UI kit the key itself is shown, so the local marker still reads "You".
std::string Localized(std::string_view key) {
    auto* kit = Sessions::InstanceLocator<UI::IUIKit>::Find();
    return kit ? kit->Localized(key) : std::string(key);
}

} // namespace

void UIPlayerPositionsMiniMap::OnEnable() {
    if (tagalong)
        tagalong->MoveInFront();
}

void UIPlayerPositionsMiniMap::OnDisable() {
    // Opened again, the map says again where the local participant sits.
    toldLocalSeat.reset();
}

// Null means either an unknown number or a reference that no longer yields a marker; MarkerFor
// builds a new one in both cases.
UIPlayerPosition* UIPlayerPositionsMiniMap::Marker(int positionId) const {
    auto it = markers.find(positionId);
    return it == markers.end() ? nullptr : it->second.Get();
}

// The seat's position is used only when the marker is created, so a seat moved later keeps its old
// place on the map. Null comes back when there is no template.
UIPlayerPosition* UIPlayerPositionsMiniMap::MarkerFor(int positionId, Engine::Vector3 seat) {
    if (auto* marker = Marker(positionId))
        return marker;
    auto* source = positionTemplate.Get();
    if (!source)
        return nullptr;
    Engine::Transform* parent = positionsParent ? positionsParent.Get() : transform();
    auto* object = Engine::GameObject::Instantiate(*source->gameObject(), parent->gameObject());
    // The scripted controller finds a seat's marker by this name.
    object->SetName(fmt::format("Seat marker {0}", positionId));
    object->SetActive(true);
    auto* marker = object->GetComponent<UIPlayerPosition>();
    // For seat 0 this changes nothing, as the number already matches and the copied text reads
    // "0".
    marker->SetPlayerPositionId(positionId);
    const float o = positionOffset;
    // On the map's canvas the rectangle places the marker for the pointer's ray; the
    // height becomes the depth in front of it.
    auto* rect = Engine::UI::RectTransform::Of(object);
    // One metre in the scene becomes one positionOffset, o, on the map, and the origin lands at
    // (o, o). A seat at (0, 0, -2.5) lands at (o, -1.5 o), one at (2.5, 0, 0) at (3.5 o, o).
    rect->SetAnchoredPosition({o * (1 + seat.x), o * (1 + seat.z)});
    // The anchored position is relative to the anchors, so the resulting local position is read
    // back; depth can then be set without shifting the marker in the plane.
    const auto planar = rect->localPosition2D();
    object->transform()->SetLocalPosition({planar.x, planar.y, o * (1 + seat.y)});
    object->transform()->SetLocalRotation(Engine::Quaternion::identity);
    markers[positionId] = marker;
    return marker;
}

void UIPlayerPositionsMiniMap::Update() {
    auto* seats = Sessions::InstanceLocator<IPlayerPositionService>::Find();
    if (!seats)
        return;
    std::optional<int> localSeat;
    for (auto* seat : seats->Positions()) {
        auto* marker = MarkerFor(seat->Id(), seat->Pose().position);
        if (!marker)
            continue;
        // Read once and held, because PlayerPosition::Player can drop the sitter; the checks below
        // then all see the same member.
        auto member = seat->Player();
        marker->IsOccupied = member != nullptr;
        if (!member) {
            marker->SetColor(freePositionColor);
            marker->SetPlayerName("");
        } else if (member->IsLocal()) {
            marker->SetColor(localPlayerPositionColor);
            marker->SetPlayerName(Localized("You"));
            localSeat = seat->Id();
        } else {
            marker->SetColor(member->IsInactive() ? occupiedByInactivePlayerColor : occupiedPositionColor);
            marker->SetPlayerName(NameOf(*member));
        }
    }
    // An empty value means both "nothing told yet" and "no seat". The loss of a seat is therefore
    // logged only if a seat was logged since the map was opened; opening it without a seat logs
    // nothing.
    if (localSeat != toldLocalSeat) {
        toldLocalSeat = localSeat;
        Engine::Debug::Log(localSeat ? fmt::format("Screen | seat map: you sit on seat {0}", *localSeat)
                                     : std::string("Screen | seat map: you have no seat"));
    }
}

// Markers may hang under positionsParent instead of this object, so they are destroyed explicitly
// and not left to go with the map.
void UIPlayerPositionsMiniMap::OnDestroy() {
    for (auto& [id, marker] : markers)
        if (auto* m = marker.Get())
            Engine::GameObject::Destroy(m->gameObject());
    markers.clear();
}

} // namespace Corvane::Seats
