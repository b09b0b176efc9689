/*
 * Keeps the room members' avatar records in one process-wide list of shared pointers, with weak
 * references to the local participant's and the host's record beside it. Lookups walk that list
 * from the front and match by actor number, connection id or rig, so the earliest match wins.
 * GetOrCreate appends, and both DestroyAvatarIfExists overloads and DestroyAll end in Remove. The
 * room client works through an adapter that speaks in actor numbers and turns them into members
 * before it calls the same static functions.
 */
#include "live/avatars/NuvokAvatarLocator.h"

#include <algorithm>

#include "live/avatars/AvatarDriver.h"
#include "live/avatars/NuvokAvatar.h"
#include "live/interfaces/WebRTCClient.h"
#include "live/photon/INuvokAvatarLocator.h"
#include "live/photon/PhotonManager.h"
#include "platform/room/Player.h"

namespace Corvane::Avatars {

namespace {

// The two roles are weak so that they do not keep a record alive: once the list and other holders
// let go, they read as null, and Remove need not clear them.
struct Registry {
    std::vector<std::shared_ptr<NuvokAvatar>> avatars;
    std::weak_ptr<NuvokAvatar> localAvatar;
    std::weak_ptr<NuvokAvatar> hostAvatar;
    Engine::Event<AvatarDriver*> avatarSpawned;
};

// Built on the first call, so the registry is usable whatever order the program's static objects
// start in.
Registry& State() {
    static Registry registry;
    return registry;
}

// Finds the shared pointer that belongs to a raw one. A record that is not in the list gives null,
// so SetLocalAvatar and SetHostAvatar clear their role when handed null or an unlisted record.
std::shared_ptr<NuvokAvatar> Shared(NuvokAvatar* avatar) {
    if (!avatar)
        return nullptr;
    for (const auto& record : State().avatars)
        if (record.get() == avatar)
            return record;
    return nullptr;
}

// The record stays in the list while DestroyAvatar runs, so lookups made during the clean-up still
// find it.
void Remove(NuvokAvatar* avatar) {
    auto& list = State().avatars;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& record) { return record.get() == avatar; });
    if (it == list.end())
        return;
    // Kept alive while it cleans up: DestroyAvatar may look itself up.
    auto keep = *it;
    keep->DestroyAvatar();
    // Searched again because DestroyAvatar may have changed the list, which would make the first
    // iterator invalid.
    list.erase(std::find(list.begin(), list.end(), keep));
}

// The room member of an actor number; a stand-in member when the room does
// not list it (yet).
std::shared_ptr<Room::Player> PlayerOf(std::int32_t actorNumber, bool local) {
    std::shared_ptr<Room::Player> player;
    if (Photon::PhotonManager::TryFindPlayerByActorNumber(actorNumber, player))
        return player;
    // The local flag counts only here; a member the room lists keeps its own. GetOrCreate reads it
    // to decide whether a new record takes the local role.
    return std::make_shared<Room::Player>(actorNumber, std::nullopt, local, false, Room::RoomValueMap{});
}

class RoomAvatarLocator final : public Photon::INuvokAvatarLocator {
public:
    // The class name in front is needed: the plain name would call this method again.
    void DestroyAll() override { NuvokAvatarLocator::DestroyAll(); }

    void GetOrCreate(std::int32_t actorNumber) override { GetOrCreateAvatar(actorNumber); }

    void DestroyAvatarIfExists(std::int32_t actorNumber) override {
        NuvokAvatarLocator::DestroyAvatarIfExists(actorNumber);
    }

    std::optional<Photon::LocalAvatarInfo> LocalAvatar(std::int32_t localActorNumber) override {
        auto* avatar = NuvokAvatarLocator::LocalAvatar();
        if (!avatar)
            avatar = NuvokAvatarLocator::GetOrCreate(PlayerOf(localActorNumber, true));
        if (!avatar)
            return std::nullopt;
        return Photon::LocalAvatarInfo{avatar->Type(), avatar->Pose().position};
    }

    // Creates the record if needed, so an update may arrive before the member is otherwise known.
    // The type is set first because the host test reads it back from the record.
    void OnAvatarUpdated(std::int32_t actorNumber, std::int32_t type, const std::string& avatarUrl,
                         const std::string& username) override {
        auto* avatar = Find(actorNumber, true);
        if (!avatar)
            return;
        avatar->SetType(static_cast<Core::Guests::GuestType>(type));
        if (avatar->Type() == Core::Guests::GuestType::Host)
            NuvokAvatarLocator::SetHostAvatar(avatar);
        avatar->SetUsername(username);
        // The model is reloaded only for a new address that contains ".glb". From "a.glb" to
        // "b.glb" the address is stored and the model reloaded; the same address, or an empty one,
        // keeps the stored address and refreshes only the avatar's UI.
        if (avatarUrl == avatar->AvatarUrl() || avatarUrl.find(".glb") == std::string::npos) {
            avatar->ReloadAvatarUI();
        } else {
            avatar->SetAvatarUrl(avatarUrl);
            avatar->ReloadAvatar();
        }
    }

    // Does not create a record: the platform of a member without one is dropped.
    void SetClientPlatform(std::int32_t actorNumber, std::int32_t clientPlatform) override {
        if (auto* avatar = Find(actorNumber, false))
            avatar->SetClientPlatform(static_cast<AppPlatform>(clientPlatform));
    }

    Avatars::INuvokAvatar* TryGet(std::int32_t actorNumber) override { return Find(actorNumber, false); }

    Avatars::INuvokAvatar* GetOrCreateAvatar(std::int32_t actorNumber) override {
        return Find(actorNumber, true);
    }

    // The seats count the records and hide or show their rigs through the room's locator.
    std::vector<Avatars::INuvokAvatar*> AvatarRecords() const override {
        // A new list of plain pointers, so later changes to the registry do not show in it; the
        // pointers do not keep their records alive.
        std::vector<Avatars::INuvokAvatar*> records;
        for (const auto& avatar : NuvokAvatarLocator::Avatars())
            records.push_back(avatar.get());
        return records;
    }

private:
    // TryGet sets avatar to null on a miss, so without create an unknown number gives null.
    static NuvokAvatar* Find(std::int32_t actorNumber, bool create) {
        NuvokAvatar* avatar = nullptr;
        if (NuvokAvatarLocator::TryGet(actorNumber, avatar) || !create)
            return avatar;
        auto player = PlayerOf(actorNumber, false);
        return NuvokAvatarLocator::GetOrCreate(player);
    }
};

} // namespace

const std::vector<std::shared_ptr<NuvokAvatar>>& NuvokAvatarLocator::Avatars() {
    return State().avatars;
}

NuvokAvatar* NuvokAvatarLocator::LocalAvatar() {
    // The locked pointer ends with this statement; what keeps the returned record alive is its
    // place in the list.
    return State().localAvatar.lock().get();
}

void NuvokAvatarLocator::SetLocalAvatar(NuvokAvatar* avatar) {
    State().localAvatar = Shared(avatar);
}

NuvokAvatar* NuvokAvatarLocator::HostAvatar() {
    return State().hostAvatar.lock().get();
}

void NuvokAvatarLocator::SetHostAvatar(NuvokAvatar* avatar) {
    State().hostAvatar = Shared(avatar);
}

Engine::Event<AvatarDriver*>& NuvokAvatarLocator::AvatarSpawned() {
    return State().avatarSpawned;
}

bool NuvokAvatarLocator::TryGet(const Room::Player* player, NuvokAvatar*& avatar) {
    avatar = nullptr;
    return player && TryGet(player->ActorNumber(), avatar);
}

bool NuvokAvatarLocator::TryGet(std::int32_t actorNumber, NuvokAvatar*& avatar) {
    avatar = nullptr;
    // Records without a member are passed over, whatever number they report.
    for (const auto& record : State().avatars)
        if (record->Player() && record->ActorNumber() == actorNumber) {
            avatar = record.get();
            return true;
        }
    return false;
}

bool NuvokAvatarLocator::TryGet(Call::ConnectionId id, NuvokAvatar*& avatar) {
    avatar = nullptr;
    // Without this test, a client that still holds the invalid id would match.
    if (id == Call::ConnectionId::Invalid())
        return false;
    for (const auto& record : State().avatars)
        if (auto client = record->WebRTC_Client(); client && client->id == id) {
            avatar = record.get();
            return true;
        }
    return false;
}

bool NuvokAvatarLocator::TryGet(const AvatarDriver* driver, NuvokAvatar*& avatar) {
    avatar = nullptr;
    // Without this test, null would match the first record that has no rig.
    if (!driver)
        return false;
    for (const auto& record : State().avatars)
        if (record->Driver() == driver) {
            avatar = record.get();
            return true;
        }
    return false;
}

// An existing record is returned as it is; the member object passed in is then not taken over.
// Records are allocated one by one, so pointers handed out survive the growth of the list.
NuvokAvatar* NuvokAvatarLocator::GetOrCreate(const std::shared_ptr<Room::Player>& player) {
    if (!player)
        return nullptr;
    NuvokAvatar* existing = nullptr;
    if (TryGet(player.get(), existing))
        return existing;
    auto record = std::make_shared<NuvokAvatar>(player, player->IsLocal());
    State().avatars.push_back(record);
    if (record->IsLocal())
        State().localAvatar = record;
    return record.get();
}

void NuvokAvatarLocator::DestroyAvatarIfExists(const Room::Player* player) {
    NuvokAvatar* avatar = nullptr;
    if (TryGet(player, avatar))
        Remove(avatar);
}

void NuvokAvatarLocator::DestroyAvatarIfExists(std::int32_t actorNumber) {
    NuvokAvatar* avatar = nullptr;
    if (TryGet(actorNumber, avatar))
        Remove(avatar);
}

// Starts from the front again each time, since Remove shortens the list and an iterator would not
// survive that.
void NuvokAvatarLocator::DestroyAll() {
    while (!State().avatars.empty())
        Remove(State().avatars.front().get());
}

// Listeners of the event run before the seats are told, and a null rig reaches the seats as a null
// object.
void NuvokAvatarLocator::RaiseAvatarSpawned(AvatarDriver* driver) {
    State().avatarSpawned(driver);
    // The seats give every new rig the current visibility, through the room's locator.
    RoomLocator().AvatarSpawned(driver ? driver->gameObject() : nullptr);
}

Photon::INuvokAvatarLocator& NuvokAvatarLocator::RoomLocator() {
    static RoomAvatarLocator locator;
    return locator;
}

} // namespace Corvane::Avatars
