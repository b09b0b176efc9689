#include "app/sessions/SessionConnectivityProvider.h"

#include <exception>
#include <string>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "app/localization/LocaleControl.h"
#include "app/ui/UIToast.h"
#include "live/interfaces/IPhotonService.h"
#include "live/interfaces/ISessionUI.h"
#include "live/interfaces/IWebRTCConference.h"
#include "platform/device/Services.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Sessions {

namespace {

Photon::IPhotonService* RoomClient() {
    return InstanceLocator<Photon::IPhotonService>::Find();
}

WebRTC::IWebRTCConference* Conference() {
    return InstanceLocator<WebRTC::IWebRTCConference>::Find();
}

// A device that cannot tell (no reachability service) is tried anyway.
bool InternetReachable() {
    auto reachability = Device::Services::Reachability();
    return !reachability || reachability->InternetReachability() != Device::NetworkReachability::NotReachable;
}

std::string Localized(std::string_view key) {
    if (auto* locale = Localization::LocaleControl::Instance())
        return locale->GetLocalizedString(key);
    return std::string(key);
}

constexpr Engine::Color reconnectingColor{1, 0, 0, 1};
constexpr Engine::Color reconnectedColor{0, 1, 0, 1};

} // namespace

SessionConnectivityProvider::SessionConnectivityProvider()
    : BaseDataProvider("SessionConnectivityProvider") {}

SessionConnectivityProvider::~SessionConnectivityProvider() = default;

void SessionConnectivityProvider::Initialize() {
    if (!Framework::ServiceRegistry::IsApplicationPlaying())
        return;
    sessionService = dynamic_cast<ISessionService*>(ParentService());
    if (!sessionService && Registry())
        sessionService = Registry()->GetService<ISessionService>();
}

bool SessionConnectivityProvider::IsConnected() const {
    auto* room = RoomClient();
    auto* conference = Conference();
    return room && room->IsConnected() && conference && conference->IsConnected();
}

Engine::Task<bool> SessionConnectivityProvider::ConnectAsync() {
    auto life = weakFactory.GetWeakPtr();
    disconnectedTimePassed = 0;
    wasConnectedInitially = false;
    // A disconnect (a quit) or a newer connect while this one waits moves the
    // epoch: this connect then goes no further and arms nothing.
    const std::uint64_t epoch = ++connectionEpoch;

    auto* room = RoomClient();
    if (!room) {
        Engine::Debug::LogError("SessionConnectivityProvider found no room client to connect.");
        co_return false;
    }
    const bool roomConnected = co_await room->ConnectAsync();
    if (!life || epoch != connectionEpoch || !roomConnected)
        co_return false;

    // Looked up again: the scene may have changed while the room connected.
    auto* conference = Conference();
    if (!conference) {
        Engine::Debug::LogError("SessionConnectivityProvider found no conference to connect.");
        co_return false;
    }
    const bool conferenceConnected = co_await conference->ConnectAsync();
    if (!life || epoch != connectionEpoch || !conferenceConnected)
        co_return false;

    wasConnectedInitially = true;
    co_return true;
}

void SessionConnectivityProvider::Disconnect() {
    wasConnectedInitially = false;
    disconnectedTimePassed = 0;
    ++connectionEpoch;
    // The conference is left alone: it ends with the session scene.
    if (auto* room = RoomClient())
        room->Disconnect();
}

void SessionConnectivityProvider::Update() {
    if (!sessionService || !sessionService->CurrentSession() || sessionService->IsQuitting() ||
        !wasConnectedInitially) {
        disconnectedTimePassed = 0;
        wasConnectedInitially = false;
        return;
    }
    if (IsConnected()) {
        disconnectedTimePassed = 0;
        return;
    }
    // From the second disconnected frame on: a loss that heals within one
    // frame shows nothing.
    if (disconnectedTimePassed > 0)
        ShowToast("Dialog.Message.Reconnecting", reconnectingColor);
    Engine::FireAndForget(TryReconnect());
}

Engine::Task<void> SessionConnectivityProvider::TryReconnect() {
    co_await Engine::BindToOwner(weakFactory.GetWeakPtr());
    if (!sessionService || !sessionService->CurrentSession() || sessionService->IsQuitting() || IsConnected())
        co_return;
    const std::uint64_t epoch = connectionEpoch;

    // Added before anything is awaited: with one attempt per disconnected
    // frame the counter is the time since the loss, pending attempts or not.
    disconnectedTimePassed += static_cast<float>(Engine::Time::deltaTime());
    if (disconnectedTimePassed > fullDisconnectTimeoutDuration) {
        co_await sessionService->QuitSessionAsync(DisconnectReason::ConnectionLost);
        co_return;
    }

    auto* room = RoomClient();
    auto* conference = Conference();
    if ((room && room->IsConnecting()) || (conference && conference->IsConnecting()))
        co_return;
    if (!InternetReachable())
        co_return;

    try {
        // One side per attempt, the room first: the conference needs the room.
        if (!room || !room->IsConnected()) {
            if (room)
                co_await room->ReconnectAsync();
        } else if (conference && !conference->IsConnected()) {
            co_await conference->ConnectAsync();
        }
    } catch (const std::exception&) {
        // Ends only this attempt; a later frame tries again.
        Engine::RethrowCancelOrLog(std::current_exception());
        co_return;
    }

    // The session may have been given up or left while the attempt ran.
    if (epoch != connectionEpoch || !wasConnectedInitially)
        co_return;
    if (!sessionService->CurrentSession() || sessionService->IsQuitting())
        co_return;
    if (IsConnected())
        ShowToast("Dialog.Message.Reconnected", reconnectedColor);
}

void SessionConnectivityProvider::ShowToast(std::string_view key, Engine::Color color) const {
    auto* ui = InstanceLocator<ISessionUI>::Find();
    auto* toast = ui ? ui->Toast() : nullptr;
    if (toast)
        toast->Show(Localized(key), color);
}

} // namespace Corvane::Sessions
