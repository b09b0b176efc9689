/*
 * Provides scriptable fakes whose public fields a test sets before a call and reads after it. The
 * room client, the conference and the file service write to one journal owned by the test, which
 * gives the order of calls across them; the others keep records of their own. Connects run through
 * FakeConnect, which decides the result and marks its owner connected. Operations that wait do so
 * on engine frames, so they finish only while the test steps frames.
 */
#pragma once
// Stand-ins of what the session service and its watchdog talk to: the room
// client, the conference, the presenting service, the asset library, the file
// store, the authentication service, the device volume and the session UI.
// Each records what was asked of it in a shared journal; connects can succeed,
// fail, throw or be held until the test releases them (held ones report
// IsConnecting meanwhile, and resume in the frame after the release).
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/interfaces/IAuthenticationService.h"
#include "app/ui/UIToast.h"
#include "capture/interfaces/IAssetLibraryService.h"
#include "capture/interfaces/IFileService.h"
#include "capture/interfaces/IPresentingService.h"
#include "live/interfaces/INativeVolumeService.h"
#include "live/interfaces/IPhotonRoomProperties.h"
#include "live/interfaces/IPhotonService.h"
#include "live/interfaces/ISessionUI.h"
#include "live/interfaces/IWebRTCConference.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/engine/tasks/Task.h"
#include "platform/framework/BaseService.h"

namespace SessionTesting {

using Journal = std::vector<std::string>;

// Read when an operation starts. Changing the outcome while an operation is held does not affect
// that one, just the next.
enum class Outcome { Succeed, Fail, Throw, Hold };

// One connect-like operation of a fake, driven by the test.
class FakeConnect {
public:
    // Stays in force until changed, so with Fail each further attempt fails as well.
    Outcome outcome = Outcome::Succeed;
    // True only while an operation is held; those that succeed, fail or throw at once never show
    // it.
    bool running = false;

    // Lets a held operation finish with the result (in the next frame).
    void Release(bool result) {
        // Changes nothing by itself: the owner stays unconnected until the held operation resumes.
        // Release(false) makes it end as a failed connect.
        releaseResult = result;
        released = true;
    }

    // Runs the operation; `onSuccess` marks the fake connected.
    template <typename F> Engine::Task<bool> Run(std::string what, F onSuccess) {
        // This is a coroutine, so `what` and `onSuccess` are taken by value: they live in its
        // frame and stay valid while it is held.
        if (outcome == Outcome::Throw)
            throw std::runtime_error(what + " exploded");
        bool result = outcome == Outcome::Succeed;
        if (outcome == Outcome::Hold) {
            running = true;
            // Forgets an earlier release, or a second hold would end at once with the old result.
            // It also means that a Release() made before the operation starts is lost.
            released = false;
            // The wait reads this object through `this`, so the fake must outlive an operation it
            // holds.
            co_await Engine::WaitUntil([this] { return released; });
            running = false;
            result = releaseResult;
        }
        // Skipped on failure, which leaves the owner's connected flag as it was and does not clear
        // it.
        if (result)
            onSuccess();
        co_return result;
    }

private:
    bool released = false;
    bool releaseResult = false;
};

// The room's properties as last applied, and the writes asked of it in
// order. A write changes only the journal, as the room would
// not answer before the next poll; the show-asset write applies its id at
// once, and tells the presenting service when one is set, as the reader does.
struct FakeRoomProperties final : Corvane::Photon::IPhotonRoomProperties {
    Corvane::Sessions::SessionState tourState = Corvane::Sessions::SessionState::UNDEFINED;
    // Set by the test alone; no write of this fake changes it or the state below.
    bool hasSuperFreeze = true;
    Corvane::Core::SuperFreeze::SuperFreezeStatus superFreezeState =
        Corvane::Core::SuperFreeze::SuperFreezeStatus::Ready;
    // No value means that the property is not set, which differs from an empty text:
    // ShowSessionAsset("") leaves an empty text in presentedAssetId.
    std::optional<std::string> presentedAssetId, sharingUserId, presentingUserId;
    std::string localActor = "1";
    bool rightRoom = true;
    // The writes, in order: "asset:a1", "master:1", "share:-1", "command:Play", "time:5000".
    std::vector<std::string> writes;
    // Not owned, and null unless a test wants ShowSessionAsset() to reach a presenting service.
    Corvane::Presenting::IPresentingService* presenting = nullptr;

    Corvane::Sessions::SessionState RoomTourState() const override { return tourState; }
    const std::optional<std::string>& PresentedAssetId() const override { return presentedAssetId; }
    const std::optional<std::string>& WebRTCSharingUserId() const override { return sharingUserId; }
    const std::optional<std::string>& PresentingUserId() const override { return presentingUserId; }
    std::string LocalActorText() const override { return localActor; }
    bool IsInRightPhotonPropertyRoomName() const override { return rightRoom; }
    void ShowSessionAsset(const std::string& assetId) override {
        writes.push_back("asset:" + assetId);
        // Stored before the presenting service is told, so code called from there already reads
        // the new id.
        presentedAssetId = assetId;
        if (presenting) {
            if (assetId.empty())
                presenting->StopPresenting(true);
            else
                Engine::FireAndForget(presenting->PresentAssetAsync(assetId, true, 0.0f));
        }
        // Showing an asset also claims the video master role for the local actor.
        // ShowSessionAsset("a1") with the default actor thus writes "asset:a1" and then
        // "master:1".
        writes.push_back("master:" + localActor);
    }
    void setShareCamFeedID(const std::string& peerId) override { writes.push_back("share:" + peerId); }
    // An entry without an id, which keeps giving the role up distinct from "master:1", taking it.
    void ClearVideoMasterUserId() override { writes.push_back("master:"); }
    void SetVideoPlaybackCommand(const std::string& command) override {
        writes.push_back("command:" + command);
    }
    void SetSyncedPlaybackTime(float milliseconds) override {
        // The cast cuts off the fraction, so 5000.9 is recorded as "time:5000" and tests can
        // compare plain whole numbers.
        writes.push_back("time:" + std::to_string(static_cast<long long>(milliseconds)));
    }
    bool HasSuperFreezeProperties() const override { return hasSuperFreeze; }
    Corvane::Core::SuperFreeze::SuperFreezeStatus SuperFreezeState() const override {
        return superFreezeState;
    }
};

// Holds its parts by value, since RaiseEvent() receives references that may not outlive the call.
struct RaisedEvent {
    std::uint8_t code = 0;
    Room::RoomValue content;
    Room::RaiseEventOptions options;
};

class FakeRoomClient final : public Corvane::Photon::IPhotonService {
public:
    // Keeps a reference, so the journal must outlive the client. In the initializer the outer name
    // is the member and the inner one the parameter.
    explicit FakeRoomClient(Journal& journal) : journal(journal) {}

    FakeRoomProperties properties;
    bool connected = false;        // in the session's room
    // Independent of `connected`: neither a connect nor Disconnect() touches this flag or inRoom,
    // so a test sets them itself.
    bool connectedToServer = true; // the client's own state, for the tour-state rule
    bool inRoom = true;
    // Two separate operations, so that the first connect can succeed while a reconnect is held or
    // fails.
    FakeConnect connect, reconnect;
    int disconnects = 0;
    std::vector<RaisedEvent> raised;
    // With false, RaiseEvent() refuses and leaves no entry in `raised`.
    bool canRaise = true;

    Corvane::Photon::IPhotonRoomProperties* RoomProperties() const override {
        // The interface wants a changeable object from a const method. Casting const away is well
        // defined as long as the client itself was not created const.
        return const_cast<FakeRoomProperties*>(&properties);
    }
    bool IsConnecting() const override { return connect.running || reconnect.running; }
    bool IsConnected() const override { return connected; }
    Engine::Task<bool> ConnectAsync() override {
        // Written before the outcome is looked at, so the journal counts attempts, including those
        // that fail or throw.
        journal.push_back("room.Connect");
        return Run(connect, "room connect");
    }
    Engine::Task<bool> ReconnectAsync() override {
        journal.push_back("room.Reconnect");
        return Run(reconnect, "room reconnect");
    }
    void Disconnect() override {
        journal.push_back("room.Disconnect");
        ++disconnects;
        // A held operation is not cancelled. If it is released with true afterwards, it sets
        // `connected` again, which lets tests play a success that arrives after leaving.
        connected = false;
    }
    bool IsConnectedToServer() const override { return connectedToServer; }
    bool InRoom() const override { return inRoom; }
    bool RaiseEvent(std::uint8_t eventCode, const Room::RoomValue& content,
                    const Room::RaiseEventOptions& options) override {
        if (!canRaise)
            return false;
        raised.push_back({eventCode, content, options});
        return true;
    }

private:
    Engine::Task<bool> Run(FakeConnect& op, const char* what) {
        // An exception that leaves the call itself is handed back inside a task, so the watchdog
        // meets it where it looks at the result and not at the call.
        try {
            return op.Run(what, [this] { connected = true; });
        } catch (const std::exception&) {
            return Engine::Task<bool>::FromException(std::current_exception());
        }
    }
    Journal& journal;
};

class FakeConference final : public Corvane::WebRTC::IWebRTCConference {
public:
    explicit FakeConference(Journal& journal) : journal(journal) {}

    // Set by a successful connect, and cleared only by the test, which is how a lost conference is
    // played.
    bool connected = false;
    FakeConnect connect;

    bool IsConnected() const override { return connected; }
    bool IsConnecting() const override { return connect.running; }
    // Follows the field below, which a test may switch off without touching the connection.
    bool HasAccessToSessionAssets() const override { return sessionAssets; }
    Engine::Event<Call::ConnectionId, const Call::ProcessedFrame&>& UpdateFrameEvent() override {
        return frames;
    }
    bool sessionAssets = true;
    // Raise to hand the subscribers a decoded frame.
    Engine::Event<Call::ConnectionId, const Call::ProcessedFrame&> frames;
    Engine::Task<bool> ConnectAsync() override {
        // Logged before the outcome is applied, as the room client does, so both kinds of entry
        // can be compared in order.
        journal.push_back("conference.Connect");
        try {
            return connect.Run("conference connect", [this] { connected = true; });
        } catch (const std::exception&) {
            return Engine::Task<bool>::FromException(std::current_exception());
        }
    }

private:
    Journal& journal;
};

struct FakeVolume final : Corvane::WebRTC::INativeVolumeService {
    std::vector<float> sets;
    int GetDeviceMaxVolume() const override { return 15; }
    // Does not follow the setter: after SetSystemVolume(0.5f) this still answers 1.0 and 0.5 is
    // found only in `sets`.
    float GetSystemVolume() const override { return 1.0f; }
    void SetSystemVolume(float fraction) override { sets.push_back(fraction); }
};

// The session UI: the kit's real toast.
struct FakeSessionUI final : Corvane::Sessions::ISessionUI {
    // Filled in by the test with a toast it has created; the fake does not make one.
    Engine::Ref<Corvane::UI::UIToast> toast;
    Corvane::UI::IToast* Toast() const override { return toast.Get(); }
};

class FakePresentingService final : public Framework::BaseService,
                                    public Corvane::Presenting::IPresentingService {
public:
    FakePresentingService() : BaseService("PresentingService") {}

    bool presenting = false;
    // Counts only while `presenting` is true. With both true another user presents, with
    // `presenting` alone the local user does, and with `presenting` false neither query answers
    // true.
    bool otherPresenting = false;
    std::vector<bool> stops; // localOnly of each StopPresenting

    bool IsPresenting() const override { return presenting; }
    bool IsPresenting360Asset() const override { return false; }
    bool IsPresenting360Image() const override { return false; }
    bool IsPresenting360Video() const override { return false; }
    bool IsLocalUserPresenting() const override { return presenting && !otherPresenting; }
    bool IsOtherUserPresenting() const override { return presenting && otherPresenting; }
    // Null even while `presenting` is true, so code under test gets the flags but no asset from
    // this fake.
    std::shared_ptr<Corvane::Core::Models::Asset> PresentedAsset() const override { return nullptr; }
    std::shared_ptr<Corvane::WebRTC::WebRTCClient> PresentingClient() const override { return nullptr; }
    // Completes at once and leaves `presenting` unchanged; a test that needs a running
    // presentation sets the flag itself.
    Engine::Task<void> PresentAssetAsync(std::string, bool, float) override { co_return; }
    void PresentWebRTCStream(const std::string&) override {}
    void StopPresenting(bool localOnly) override {
        // Recorded even when nothing is being presented, so superfluous stops can be seen too.
        stops.push_back(localOnly);
        presenting = false;
    }
    void Register(Corvane::Presenting::IPresentingServiceHandler*) override {}
    void Unregister(Corvane::Presenting::IPresentingServiceHandler*) override {}
};

class FakeAssetLibrary final : public Framework::BaseService,
                               public Corvane::AssetLibrary::IAssetLibraryService {
public:
    FakeAssetLibrary() : BaseService("AssetLibraryService") {}

    // The answer to skybox requests; left null, it stands for a session without a skybox.
    std::shared_ptr<Asset> skybox;
    bool throwSkybox = false;
    std::vector<std::shared_ptr<Corvane::Core::Models::CorvaneSession>> skyboxRequests;

    Engine::Task<AssetPtr>
    GetSessionSkyboxAssetAsync(std::shared_ptr<Corvane::Core::Models::CorvaneSession> session) override {
        // Noted before the possible throw, so a failed request is counted as well.
        skyboxRequests.push_back(session);
        if (throwSkybox)
            throw std::runtime_error("skybox lookup exploded");
        co_await Engine::NextFrame();
        // Read after the wait, so a change of `skybox` made while the request is pending still
        // counts.
        co_return skybox;
    }

    Engine::Task<AssetPtr> UploadAsync(std::shared_ptr<Corvane::Files::LocalFile>, Bytes,
                                       std::string) override {
        // Throws so that an unexpected use does not pass unnoticed. There is no co_await or
        // co_return here, so the exception leaves the call itself and is not stored in a task; the
        // same goes for the other unused operations.
        throw std::logic_error("not used");
    }
    Engine::Task<std::optional<std::string>> AddToSessionAsync(std::string, std::string) override {
        throw std::logic_error("not used");
    }
    Engine::Task<std::optional<std::string>>
    UploadAndAddToSessionAsync(std::shared_ptr<Corvane::Core::Models::CorvaneSession>,
                               std::shared_ptr<Corvane::Files::LocalFile>, Bytes) override {
        throw std::logic_error("not used");
    }
    // The session-asset cache, and what a look-up that misses it finds (then cached).
    AssetList cache, remote;
    // Frames a look-up of the id waits before it answers (none: it answers at once).
    std::map<std::string, int> lookupFrames;
    // One entry per asynchronous look-up by id, repeated ids included; the synchronous
    // TryGetSessionAsset() adds none.
    std::vector<std::string> lookups;

    Engine::Task<AssetPtr> TryGetSessionAssetAsync(std::string assetId) override {
        lookups.push_back(assetId);
        // With an entry of 2 the answer comes after two frames. The iterator is kept across the
        // waits: a std::map allows new entries meanwhile, but this entry must not be erased.
        if (auto it = lookupFrames.find(assetId); it != lookupFrames.end())
            for (int i = 0; i < it->second; ++i)
                co_await Engine::NextFrame();
        AssetPtr found;
        // The cache is checked after the waits, so an asset that arrived there in the meantime is
        // returned and not added twice.
        if (TryGetSessionAsset(assetId, found))
            co_return found;
        for (const auto& asset : remote)
            if (asset->Id == assetId) {
                // Moves the find into the cache, so the next look-up, and the synchronous one too,
                // succeeds without `remote`.
                cache.push_back(asset);
                co_return asset;
            }
        // An id found in neither list gives a null asset and no exception.
        co_return nullptr;
    }
    bool TryGetSessionAsset(const std::string& assetId, AssetPtr& sessionAsset) override {
        // Cleared first, so a miss does not leave the caller's previous asset in place. The loop
        // does not stop at a hit: if an id is in the cache twice, the later one wins.
        sessionAsset = nullptr;
        for (const auto& asset : cache)
            if (asset->Id == assetId)
                sessionAsset = asset;
        return sessionAsset != nullptr;
    }
    Engine::Task<AssetPtr> TryGetSessionAssetAsync(std::shared_ptr<Corvane::Files::LocalFile>) override {
        throw std::logic_error("not used");
    }
    Engine::Task<AssetPtr> GetCurrentSessionAssetAsync(std::string) override {
        throw std::logic_error("not used");
    }
    Engine::Task<AssetPtr> GetSessionAssetAsync(std::string, std::string) override {
        throw std::logic_error("not used");
    }
    Engine::Task<std::optional<AssetList>> GetSessionAssetsAsync(std::string) override {
        throw std::logic_error("not used");
    }
    Engine::Task<std::shared_ptr<AssetList>> GetCurrentSessionAssetsAsync(bool) override {
        throw std::logic_error("not used");
    }
};

// An in-memory file store keyed by (folder, name); the asynchronous
// operations finish in the next frame, as pool work would.
class FakeFileService final : public Framework::BaseService, public Corvane::Files::IFileService {
public:
    explicit FakeFileService(Journal& journal) : BaseService("FileService"), journal(journal) {}

    // Tests may fill this directly to have a file present without a save in the journal.
    std::map<std::pair<std::string, std::string>, Bytes> files;

    Corvane::Files::FileSaveLocation ApplicationFilesLocation() const override {
        return Corvane::Files::FileSaveLocation::PersistentDataPath;
    }
    bool TryGetFile(const std::string& filePath, const std::string& fileName,
                    std::shared_ptr<Corvane::Files::LocalFile>& file) override {
        journal.push_back("file.TryGet " + filePath + "/" + fileName);
        // Reset before the look-up, so the caller holds null after a miss. The journal entry above
        // is written for hits and misses alike.
        file.reset();
        if (!files.count({filePath, fileName}))
            return false;
        file = std::make_shared<Corvane::Files::LocalFile>();
        file->SetFileName(fileName);
        // A made-up path: folder "a" and name "b.png" give "/data/a/b.png". Nothing is on disk
        // there; the bytes are in `files`.
        file->FilePath = "/data/" + filePath + "/" + fileName;
        return true;
    }
    std::shared_ptr<Corvane::Files::LocalFile>
    SaveFile(const std::string& filePath, const std::string& fileName, const Bytes& bytes) override {
        journal.push_back("file.Save " + filePath + "/" + fileName);
        // Replaces the content of an existing file with the same folder and name.
        files[{filePath, fileName}] = bytes;
        auto file = std::make_shared<Corvane::Files::LocalFile>();
        file->SetFileName(fileName);
        return file;
    }
    Engine::Task<std::shared_ptr<Corvane::Files::LocalFile>>
    SaveFileAsync(std::string filePath, std::string fileName, Bytes bytes) override {
        // The parameters are taken by value because they are needed after this wait. The save is
        // journalled and stored only then, so a test that does not step a frame sees neither.
        co_await Engine::NextFrame();
        co_return SaveFile(filePath, fileName, bytes);
    }
    Engine::Task<std::optional<Bytes>> ReadFileAsync(std::string filePath, std::string fileName) override {
        // Logged at the request, before the wait, unlike an asynchronous save, which is logged
        // when it is carried out.
        journal.push_back("file.Read " + filePath + "/" + fileName);
        co_await Engine::NextFrame();
        // Looked up after the wait, so a file saved in the meantime is found. A missing file gives
        // no value, whereas an empty file gives empty bytes.
        auto it = files.find({filePath, fileName});
        if (it == files.end())
            co_return std::nullopt;
        co_return it->second;
    }

private:
    Journal& journal;
};

class FakeAuthentication final : public Framework::BaseService, public Corvane::IAuthenticationService {
public:
    FakeAuthentication() : BaseService("AuthenticationService") {}

    // Available although IsSignedIn() is false and both account queries give null: the fake plays
    // a guest who has an id and a name.
    std::string userId = "device-42";
    std::string username = "Mariko";

    bool IsSignedIn() const override { return false; }
    std::shared_ptr<Corvane::Core::Models::UserAccount> Account() const override { return nullptr; }
    std::shared_ptr<Corvane::Core::Models::TourVisitor> SignedInUser() const override { return nullptr; }
    std::string DefaultGuestUsername() const override { return "Guest"; }
    std::string Username() const override { return username; }
    // The one setter that takes effect; Username() returns the new name from then on.
    void SetUsername(std::string value) override { username = std::move(value); }
    int AvatarIndex() const override { return 0; }
    // Ignored, so AvatarIndex() stays 0.
    void SetAvatarIndex(int) override {}
    std::string UserId() const override { return userId; }
    bool HasStoredCredentials() const override { return false; }
    // Both forms of login complete at once without signing in, so IsSignedIn() remains false
    // afterwards.
    Engine::Task<void> LoginAsync(std::string, std::string) override { co_return; }
    Engine::Task<void> LoginAsync() override { co_return; }
    void Logout() override {}
    void Register(Corvane::IAuthenticationServiceHandler*) override {}
    void Unregister(Corvane::IAuthenticationServiceHandler*) override {}
};

} // namespace SessionTesting
