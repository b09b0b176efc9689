/*
 * Gives tests a presenting environment without media or network, in which state is set by hand and
 * calls can be read back as text. The player and the recording handler append to a Journal that
 * the test owns and passes in by reference, so one vector shows the order of calls across both.
 * Tests compare those entries literally, which makes the format strings part of the contract. The
 * participant list keeps no journal; it hands out the shared clients a test has added.
 */
#pragma once
// Stand-ins of what the presenting service and its windows talk to beyond the
// app tests' fakes: the video player service, the conference's participant
// list, and an observer that journals what it was told.
#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "capture/interfaces/IPresentingServiceHandler.h"
#include "live/interfaces/IWebRTCGuestVisitorList.h"
#include "live/interfaces/WebRTCClient.h"
#include "media/interfaces/IVideoPlayerService.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/HandlerList.h"

namespace PresentingTesting {

using Journal = std::vector<std::string>;

// Plays nothing: holds the state a test sets and journals every command
// ("Open url autoPlay", "Play local", "Seek ms local", ...).
class FakeVideoPlayerService final : public Framework::BaseService,
                                     public Corvane::VideoPlayer::IVideoPlayerService {
public:
    explicit FakeVideoPlayerService(Journal& journal) : BaseService("VideoPlayerService"), journal(journal) {}

    // Play and Pause change `playing`, and the setters change `loop` and `volume`. The other
    // values move only when a test assigns them, so opening a url does not make the player loaded.
    bool playing = false, paused = false, loaded = false, loop = true;
    float volume = 1, currentTime = 0, duration = 0;
    Framework::HandlerList<Corvane::VideoPlayer::IVideoPlayerServiceHandler> readyHandlers;

    bool IsPlaying() const override { return playing; }
    bool IsPaused() const override { return paused; }
    bool IsVideoLoaded() const override { return loaded; }
    bool Loop() const override { return loop; }
    // Journals even when the value stays the same, so a test sees the call itself and not just a
    // change of state.
    void SetLoop(bool value) override {
        loop = value;
        journal.push_back(fmt::format("Loop {0}", value));
    }
    float Volume() const override { return volume; }
    void SetVolume(float value) override { volume = value; }
    float CurrentTime() const override { return currentTime; }
    float Duration() const override { return duration; }
    Corvane::VideoPlayer::ISyncedPlayback* SyncedPlayback() const override { return nullptr; }
    void SetSyncedPlayback(Corvane::VideoPlayer::ISyncedPlayback*) override {}
    void SetVideoPlayerProvider(Corvane::VideoPlayer::IVideoPlayerProvider*) override {}
    // Set this field directly to give the player a provider; SetVideoPlayerProvider ignores its
    // argument.
    Corvane::VideoPlayer::IVideoPlayerProvider* provider = nullptr;
    Corvane::VideoPlayer::IVideoPlayerProvider* ActiveVideoPlayerProvider() const override {
        return provider;
    }
    void Open(const std::string& url, bool autoPlay) override {
        journal.push_back(fmt::format("Open {0} {1}", url, autoPlay));
    }
    // Leaves `paused` alone, as Pause does too. A test that depends on IsPaused must set that
    // field itself.
    void Play(bool localOnly) override {
        playing = true;
        journal.push_back(fmt::format("Play {0}", localOnly));
    }
    void Pause(bool localOnly) override {
        playing = false;
        journal.push_back(fmt::format("Pause {0}", localOnly));
    }
    // Records the command but keeps `playing` and `loaded` as they were.
    void Stop(bool localOnly) override { journal.push_back(fmt::format("Stop {0}", localOnly)); }
    // Does not move currentTime. The float is printed in its shortest form, so 2500 ms reads
    // "2500" and not "2500.000000".
    void Seek(float timeStampMS, bool localOnly) override {
        journal.push_back(fmt::format("Seek {0} {1}", timeStampMS, localOnly));
    }
    void FastForward(bool) override {}
    void Rewind(bool) override {}
    // Lets a test play the part of the player reporting its first picture. The bool each handler
    // returns is its answer to the offer.
    void RaiseVideoReady(Engine::Vector2 resolution) override {
        readyHandlers.FirstAccepting([&](auto& handler) { return handler.HandleVideoReady(resolution); });
    }
    void Register(Corvane::VideoPlayer::IVideoPlayerServiceHandler* handler) override {
        readyHandlers.Register(handler);
    }
    void Unregister(Corvane::VideoPlayer::IVideoPlayerServiceHandler* handler) override {
        readyHandlers.Unregister(handler);
    }
    // Handlers of this second interface are dropped; the overloads above keep the ones that
    // RaiseVideoReady calls.
    void Register(Corvane::VideoPlayer::IVideoPlayerHandler*) override {}
    void Unregister(Corvane::VideoPlayer::IVideoPlayerHandler*) override {}

private:
    Journal& journal;
};

struct FakeParticipants final : Corvane::WebRTC::IWebRTCGuestVisitorList {
    std::vector<std::shared_ptr<Corvane::WebRTC::WebRTCClient>> clients;

    // Returns the same shared client that the list holds, so a test can still fill in further
    // fields after adding it. Duplicate ids are not rejected; TryGet then finds the one added
    // first.
    std::shared_ptr<Corvane::WebRTC::WebRTCClient> Add(std::string userId, std::int16_t connection) {
        auto client = std::make_shared<Corvane::WebRTC::WebRTCClient>(Call::ConnectionId(connection));
        client->UserId = std::move(userId);
        clients.push_back(client);
        return client;
    }
    // An empty id finds nobody, even if a client was added with an empty UserId.
    std::shared_ptr<Corvane::WebRTC::WebRTCClient> TryGet(std::string_view userId) const override {
        for (const auto& client : clients)
            if (client->UserId && *client->UserId == userId && !userId.empty())
                return client;
        return nullptr;
    }
};

// Journals "name: what" for every call; takes what `accepts` says.
class RecordingHandler final : public Corvane::Presenting::IPresentingServiceHandler {
public:
    // Refuses by default, which lets a request travel on to the next handler.
    RecordingHandler(std::string name, Journal& journal, bool accepts = false)
        : name(std::move(name)), journal(journal), accepts(accepts) {}

    bool PresentationRequested(std::shared_ptr<Corvane::Core::Models::Asset> asset, bool autoPlay,
                               float playbackTimeInSeconds) override {
        journal.push_back(
            fmt::format("{0}: requested {1} {2} {3}", name, Id(asset), autoPlay, playbackTimeInSeconds));
        return accepts;
    }
    bool PresentationRequested(std::shared_ptr<Corvane::WebRTC::WebRTCClient> client) override {
        // A null client and one without a user id both leave the end of the entry blank.
        journal.push_back(
            fmt::format("{0}: requested client {1}", name, client ? client->UserId.value_or("") : ""));
        return accepts;
    }
    void PresentationStarted(std::shared_ptr<Corvane::Core::Models::Asset> asset) override {
        journal.push_back(fmt::format("{0}: started {1}", name, Id(asset)));
    }
    void PresentationStarted(std::shared_ptr<Corvane::WebRTC::WebRTCClient> client) override {
        journal.push_back(
            fmt::format("{0}: started client {1}", name, client ? client->UserId.value_or("") : ""));
    }
    void PresentationStopped() override { journal.push_back(name + ": stopped"); }

    std::string name;
    Journal& journal;
    bool accepts;

private:
    // A missing asset reads "null" while an asset without an id reads as nothing, so the journal
    // tells the two apart.
    static std::string Id(const std::shared_ptr<Corvane::Core::Models::Asset>& asset) {
        return asset ? asset->Id.value_or("") : "null";
    }
};

} // namespace PresentingTesting
