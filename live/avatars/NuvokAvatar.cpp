/*
 * Takes a room member's record from bare facts to a spawned rig and back. The setters gather data
 * until CanSpawn passes; Spawn then makes the rig from the service's template and moves it to its
 * seat. The driver handle is the sign that a rig exists, so the spawn check, the label refresh and
 * the teardown all read it. ReloadAvatar takes the rig down but leaves the handle set, while
 * DestroyAvatar clears the handle and the locator's local or host slot too.
 */
#include "live/avatars/NuvokAvatar.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "app/interfaces/IAvatarService.h"
#include "live/avatars/AvatarDriver.h"
#include "live/avatars/BaseAvatar.h"
#include "live/avatars/NuvokAvatarLocator.h"
#include "live/avatars/UIAvatar.h"
#include "live/interfaces/WebRTCClient.h"
#include "live/stream/WebRTCClientView.h"
#include "live/voice/MuteIcon.h"
#include "live/webrtc/WebRTCGuestVisitorList.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/room/Player.h"

namespace Corvane::Avatars {

namespace {

bool IsBlank(const std::string& text) {
    // Empty text counts as blank, since all_of holds for an empty range. The unsigned char
    // parameter keeps negative chars out of isspace, where they are undefined.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

std::string Trimmed(const std::string& text) {
    auto begin = std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    // base() turns the reverse hit into the position just past the last non-space: " ab " gives 1
    // and 3, so "ab". For text of spaces alone begin ends up behind end, and the result is empty.
    auto end =
        std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); }).base();
    return begin < end ? std::string(begin, end) : std::string();
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::string_view KindName(Core::Guests::GuestType type) {
    using Core::Guests::GuestType;
    switch (type) {
    case GuestType::Host:
        return "host";
    case GuestType::VR:
        return "headset";
    case GuestType::Web:
        return "web";
    case GuestType::VRSpectator:
        return "headset spectator";
    case GuestType::WebSpectator:
        return "web spectator";
    default:
        return "unknown";
    }
}

IAvatarService* AvatarServiceOrNull() {
    auto* registry = Framework::ServiceRegistry::Instance();
    return registry ? registry->TryGetService<IAvatarService>() : nullptr;
}

} // namespace

// The local participant starts as VR; anyone else starts as Unknown, which CanSpawn refuses until
// SetType names a kind.
NuvokAvatar::NuvokAvatar(std::shared_ptr<Room::Player> player, bool isLocal)
    : player(std::move(player)),
      type(isLocal ? Core::Guests::GuestType::VR : Core::Guests::GuestType::Unknown), isLocal(isLocal) {}

NuvokAvatar::~NuvokAvatar() = default;

std::int32_t NuvokAvatar::ActorNumber() const {
    return player ? player->ActorNumber() : 0;
}

std::string NuvokAvatar::Username() const {
    if (IsBlank(username) && webRTCClient)
        username = webRTCClient->Username;
    return username;
}

void NuvokAvatar::SetUsername(std::string value) {
    if (value == username)
        return;
    username = std::move(value);
    ReloadAvatarUI();
}

void NuvokAvatar::SetWebRTC_Client(std::shared_ptr<WebRTC::WebRTCClient> client) {
    // Must come before the move, which leaves client null. Setting a null client turns the flag
    // off again.
    hasWebRTCBeenConnected = client != nullptr;
    webRTCClient = std::move(client);
}

bool NuvokAvatar::CanSpawn() const {
    if (Driver())
        return false;
    if (type == Core::Guests::GuestType::Unknown)
        return false;
    if (!hasPositionBeenSet)
        return false;
    if (IsBlank(Username()))
        return false;
    // A headset participant needs a model address to spawn; the other kinds pass without one.
    if (type == Core::Guests::GuestType::VR && IsBlank(avatarUrl))
        return false;
    return true;
}

void NuvokAvatar::Spawn() {
    if (!CanSpawn() || type == Core::Guests::GuestType::Host || isLocal)
        return;
    if (!Driver())
        CreateAvatar();
    ReloadAvatarPose();
}

bool NuvokAvatar::CheckIsXRImpostor() const {
    return type == Core::Guests::GuestType::Web && EqualsIgnoringCase(Trimmed(Username()), XRImpostorName);
}

void NuvokAvatar::CreateAvatar() {
    auto* service = AvatarServiceOrNull();
    if (!service)
        return;
    Engine::GameObject* rigTemplate = nullptr;
    // In a development build a web guest with the test name gets a random model and the headset
    // template. The record's type stays Web, so the name update from the visitor list still
    // applies to it.
    if (Engine::Application::IsDevelopmentBuild() && CheckIsXRImpostor()) {
        avatarUrl = service->GetRandomAvatarUrl();
        rigTemplate = service->GetTemplate(Core::Guests::GuestType::VR, avatarUrl);
    } else {
        rigTemplate = service->GetTemplate(type, avatarUrl);
    }
    if (!rigTemplate)
        return;
    if (Driver()) {
        RemoveRig(true);
    }
    auto* rig = Engine::GameObject::Instantiate(*rigTemplate);
    // Parks the new rig far off at the template's own height; Spawn moves it to the seat once this
    // method returns.
    rig->transform()->SetPositionAndRotation({1000.0f, rigTemplate->transform()->position().y, 1000.0f},
                                             Engine::Quaternion::identity);
    auto* newDriver = rig->GetComponent<AvatarDriver>();
    if (!newDriver) {
        // A template without its driver makes no rig.
        Engine::GameObject::DestroyImmediate(rig);
        return;
    }
    driver = newDriver;
    // The template is inactive and so is its copy, which lets the user id be set before the rig is
    // activated.
    newDriver->SetUserId(std::to_string(ActorNumber()));
    rig->SetActive(true);
    if (auto* view = rig->GetComponentInChildren<WebRTC::WebRTCClientView>(true))
        view->webClient = webRTCClient;
    ReloadAvatarUI();
    Engine::Debug::Log(fmt::format("NuvokAvatarLocator | The avatar of actor {0} ({1}, {2}) appeared.",
                                   ActorNumber(), Username(), KindName(type)));
    // Listeners get an active, labelled rig, but one that Spawn has not yet moved to its seat.
    NuvokAvatarLocator::RaiseAvatarSpawned(newDriver);
}

void NuvokAvatar::ReloadAvatarPose() {
    // Applies the seat's position alone; the rotation in pose is not used here.
    if (auto* rig = RigObject())
        rig->transform()->SetPosition(pose.position);
}

void NuvokAvatar::ReloadAvatarUI() {
    auto* rig = Driver();
    if (!rig)
        return;
    if (auto* ui = rig->UI()) {
        ui->SetUserName(Username());
        if (auto* mute = ui->Mute())
            mute->actorNumber = ActorNumber();
    }
}

void NuvokAvatar::RemoveRig(bool clearDriver) {
    auto* rig = Driver();
    if (!rig)
        return;
    // The model sits under the rig, so it is detached and given back first. Otherwise a pooled
    // model would be destroyed together with the rig.
    if (auto* model = rig->AvatarObject()) {
        rig->SetAvatarObject(nullptr);
        model->CleanUp();
    }
    Engine::GameObject::Destroy(rig->gameObject());
    if (clearDriver)
        driver.Reset();
}

void NuvokAvatar::ReloadAvatar() {
    // The old rig stays the record's until the end of the frame, so the new
    // one normally comes with the next seat check.
    RemoveRig(false);
    if (CanSpawn())
        Spawn();
}

void NuvokAvatar::DestroyAvatar() {
    // Empties the slot first, so the locator does not go on naming a record that has been torn
    // down.
    if (NuvokAvatarLocator::LocalAvatar() == this)
        NuvokAvatarLocator::SetLocalAvatar(nullptr);
    else if (NuvokAvatarLocator::HostAvatar() == this)
        NuvokAvatarLocator::SetHostAvatar(nullptr);
    // The handle can outlast RemoveRig(false), so a rig that is already destroyed is not logged as
    // leaving again.
    if (Driver() && !Driver()->gameObject()->IsDestroyed())
        Engine::Debug::Log(fmt::format("NuvokAvatarLocator | The avatar of actor {0} ({1}, {2}) went.",
                                       ActorNumber(), Username(), KindName(type)));
    RemoveRig(true);
}

void NuvokAvatar::UpdateAvatarUserName() {
    if (type != Core::Guests::GuestType::Web || !player)
        return;
    auto* list = WebRTC::WebRTCGuestVisitorList::Instance();
    if (!list)
        return;
    // The list is keyed by the actor number as text: actor 7 is looked up as "7". Going through
    // SetUsername refreshes the name tag when the name differs.
    if (auto peer = list->TryGet(std::to_string(ActorNumber())))
        SetUsername(peer->Username);
}

WebRTC::IMuteIcon* NuvokAvatar::MuteIcon() const {
    auto* rig = Driver();
    auto* ui = rig ? rig->UI() : nullptr;
    return ui ? ui->Mute() : nullptr;
}

WebRTC::IWebRTCClientView* NuvokAvatar::WebRTCClientView() const {
    auto* rig = RigObject();
    return rig ? rig->GetComponentInChildren<WebRTC::WebRTCClientView>(true) : nullptr;
}

Engine::GameObject* NuvokAvatar::RigObject() const {
    auto* rig = Driver();
    return rig ? rig->gameObject() : nullptr;
}

std::string NuvokAvatar::NameTagText() const {
    auto* rig = Driver();
    auto* ui = rig ? rig->UI() : nullptr;
    return ui ? ui->UserName() : std::string();
}

} // namespace Corvane::Avatars
