/*
 * Sends this device's head pose to the room and turns received messages into poses for the
 * sender's avatar. Update raises the head events on a frame counter. HandleEvent and HandleRpc
 * find the sender's record, check the payload's form and length, and push an AvatarPose onto the
 * record's stack, from which the rig blends. Hand, controller and laser flags skip the stack and
 * go straight to the rig's hand driver. Start subscribes both handlers and OnDestroy disconnects
 * them.
 */
#include "live/avatars/NuvokAvatarDriver.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "live/avatars/AvatarDriver.h"
#include "live/avatars/AvatarHandDriver.h"
#include "live/avatars/AvatarPose.h"
#include "live/avatars/NuvokAvatar.h"
#include "live/avatars/NuvokAvatarLocator.h"
#include "live/interfaces/IPlayerPositionService.h"
#include "live/photon/ConstantsPhotonEventCode.h"
#include "live/photon/PhotonData.h"
#include "live/photon/PhotonManager.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/CameraRig.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/room/RoomClient.h"

namespace Corvane::Avatars {

namespace {

using Code = Photon::ConstantsPhotonEventCode;

// The local participant's seat: the zero pose until the seats give one.
Engine::Pose LocalSeatPose() {
    auto* seats = Sessions::InstanceLocator<Seats::IPlayerPositionService>::Find();
    return seats ? seats->LocalPlayerPosition() : Engine::Pose::identity;
}

// A payload of floats: a float array, or an array of boxed numbers. Empty
// with the reason when it is neither or holds a number that is not finite.
std::optional<std::vector<float>> ReadFloats(const Room::RoomValue& value, std::string& why) {
    std::vector<float> out;
    if (const auto* floats = value.Get<std::vector<float>>()) {
        out = *floats;
    } else if (const auto* array = value.Get<Room::RoomValueArray>()) {
        out.reserve(array->size());
        for (const auto& element : *array) {
            // Whole numbers may arrive boxed as integers, so a mixed array such as 1, 0.5 is still
            // read as floats.
            if (const auto* f = element.Get<float>())
                out.push_back(*f);
            else if (const auto* i = element.Get<std::int32_t>())
                out.push_back(static_cast<float>(*i));
            else {
                why = "its payload holds something that is not a number";
                return std::nullopt;
            }
        }
    } else {
        why = "its payload is not an array of numbers";
        return std::nullopt;
    }
    // One NaN or infinity rejects the whole payload; it would pass the length checks and spread
    // through the pose arithmetic.
    for (float f : out)
        if (!std::isfinite(f)) {
            why = "its payload holds a number that is not finite";
            return std::nullopt;
        }
    return out;
}

// Accepts real flags only: a boxed 0 or 1 rejects the whole payload, and nothing read before it is
// kept.
std::optional<std::vector<bool>> ReadBools(const Room::RoomValue& value, std::string& why) {
    if (const auto* bools = value.Get<std::vector<bool>>())
        return *bools;
    if (const auto* array = value.Get<Room::RoomValueArray>()) {
        std::vector<bool> out;
        for (const auto& element : *array) {
            const auto* b = element.Get<bool>();
            if (!b) {
                why = "its payload holds something that is not a flag";
                return std::nullopt;
            }
            out.push_back(*b);
        }
        return out;
    }
    why = "its payload is not an array of flags";
    return std::nullopt;
}

// A number of a web client's "data" map: a decimal text, or a number.
std::optional<float> DataNumber(const Room::RoomValueMap& data, const char* key) {
    const auto* value = Room::Find(data, key);
    if (!value)
        return std::nullopt;
    float out = 0;
    if (const auto* text = value->Get<std::string>()) {
        const char* begin = text->data();
        const char* end = begin + text->size();
        // from_chars takes neither leading spaces nor a plus sign, so both are stepped over by
        // hand: " +0.5" reads as 0.5.
        while (begin < end && *begin == ' ')
            ++begin;
        if (begin < end && *begin == '+')
            ++begin;
        auto [ptr, ec] = std::from_chars(begin, end, out);
        // The number must fill the rest of the text; "0.5x" and "0,5" are refused rather than read
        // up to the odd character.
        if (ec != std::errc() || ptr != end)
            return std::nullopt;
    } else if (const auto* f = value->Get<float>()) {
        out = *f;
    } else if (const auto* i = value->Get<std::int32_t>()) {
        out = static_cast<float>(*i);
    } else {
        return std::nullopt;
    }
    // from_chars also reads "nan" and "inf" as valid numbers, so the parse alone does not keep
    // them out.
    if (!std::isfinite(out))
        return std::nullopt;
    return out;
}

// Null covers three cases alike: the payload is no map, it has no "data" entry, or that entry is
// no map itself.
const Room::RoomValueMap* DataMap(const Room::RoomValue& payload) {
    const auto* map = payload.Get<Room::RoomValueMap>();
    const auto* data = map ? Room::Find(*map, "data") : nullptr;
    return data ? data->Get<Room::RoomValueMap>() : nullptr;
}

Engine::Vector3 Vec(const std::vector<float>& data, std::size_t at) {
    return Photon::PhotonData::unloadVector3(data, at);
}

// Received rotations are brought to unit length, as rounding or a careless sender can leave them
// off it. Four floats are read from the given index, so callers check the length first.
Engine::Quaternion Rot(const std::vector<float>& data, std::size_t at) {
    return Engine::Quaternion::Normalize(Photon::PhotonData::unloadQuaternion(data, at));
}

void Dropped(std::uint8_t code, std::int32_t sender, const std::string& why) {
    Engine::Debug::Log(
        fmt::format("NuvokAvatarDriver | Event {0} from actor {1} dropped: {2}.", code, sender, why));
}

} // namespace

Engine::Transform* NuvokAvatarDriver::HeadCamera() {
    // Looks the camera up on first use and again whenever the handle reads null, so a camera that
    // went with its scene is replaced by the next one found.
    if (!headCamera) {
        auto* rig = Framework::CameraRig::Find();
        headCamera = rig ? rig->HeadCamera() : nullptr;
    }
    return headCamera.Get();
}

void NuvokAvatarDriver::Awake() {
    SingletonComponent::Awake();
    // A second copy of this component stops here, and Start does not subscribe it either; two
    // subscribers would push each pose twice.
    if (Instance() != this)
        return;
    // The service may stay null, in which case Update treats the participant as no spectator.
    if (Framework::ServiceRegistry::IsApplicationPlaying())
        if (auto* registry = Framework::ServiceRegistry::Instance())
            sessionService = registry->TryGetService<Sessions::ISessionService>();
}

void NuvokAvatarDriver::Start() {
    if (Instance() == this)
        Subscribe();
}

void NuvokAvatarDriver::Subscribe() {
    auto* manager = Photon::PhotonManager::Instance();
    if (!manager)
        return;
    // Both handlers capture this, so the subscriptions must not outlive the component; OnDestroy
    // disconnects them before the base class cleans up.
    eventSubscription =
        manager->EventReceived.Subscribe([this](const Room::EventData& data) { HandleEvent(data); });
    rpcSubscription =
        manager->Client().RpcReceived.Subscribe([this](const Room::RpcCall& call) { HandleRpc(call); });
}

void NuvokAvatarDriver::OnDestroy() {
    eventSubscription.Disconnect();
    rpcSubscription.Disconnect();
    SingletonComponent::OnDestroy();
}

void NuvokAvatarDriver::Raise(std::uint8_t code, const Room::RoomValue& payload) const {
    auto* manager = Photon::PhotonManager::Instance();
    // Outside a room the message is dropped, not queued; callers need no check of their own.
    if (!manager || !manager->InRoom())
        return;
    manager->Client().RaiseEvent(code, payload, {Room::EventReceivers::All, false});
}

void NuvokAvatarDriver::Update() {
    auto* head = HeadCamera();
    if (webCounter < 0)
        webCounter = 0;
    // Sends once in counterEvents frames: with a value of 3 the counter runs 1, 2, 3, and the
    // third frame sends and resets it. The counter also resets when there is no camera.
    if (++webCounter >= counterEvents) {
        webCounter = 0;
        if (head) {
            // Six floats: the position at 0 to 2 and the forward direction, not a rotation, at 3
            // to 5.
            std::vector<float> data(6);
            Photon::PhotonData::load(data, 0, head->position());
            Photon::PhotonData::load(data, 3, head->forward());
            Raise(Code::EVENT_ANIM_HEAD_Rot_To_WEB, Room::RoomValue(std::move(data)));
        }
    }
    // The event above goes out even for a spectator or a participant without a seat. The pose
    // event below needs a local record, no spectator role and a known seat.
    if (!NuvokAvatarLocator::LocalAvatar())
        return;
    if (sessionService && sessionService->IsSpectator())
        return;
    // LocalSeatPose gives the identity pose until a seat is known, so identity is taken as not
    // seated.
    if (LocalSeatPose() == Engine::Pose::identity)
        return;
    if (poseCounter < 0)
        poseCounter = 0;
    if (++poseCounter < counterEvents)
        return;
    poseCounter = 0;
    const auto frameTime = static_cast<float>(Engine::Time::deltaTime());
    for (const auto& avatar : NuvokAvatarLocator::Avatars())
        avatar->SetOrientationTime(avatar->OrientationTime() + frameTime);
    if (!head)
        return;
    // Seven floats, the position at 0 to 2 and the rotation at 3 to 6: the layout HandleEvent
    // expects for this code.
    std::vector<float> data(7);
    Photon::PhotonData::load(data, 0, head->position());
    Photon::PhotonData::load(data, 3, head->rotation());
    Raise(Code::EVENT_ANIM_HEAD, Room::RoomValue(std::move(data)));
}

// Left comes first in the three flag messages; HandleEvent reads index 0 as left and index 1 as
// right.
void NuvokAvatarDriver::broadcastHandVisibility(bool left, bool right) {
    Raise(Code::EVENT_ANIM_HAND_VISIBILITY, Room::RoomValue(std::vector<bool>{left, right}));
}

void NuvokAvatarDriver::broadcastControllerVisibility(bool left, bool right) {
    Raise(Code::EVENT_ANIM_CONTROLLER_VISIBILITY, Room::RoomValue(std::vector<bool>{left, right}));
}

void NuvokAvatarDriver::broadcastLaserTriggered(bool left, bool right) {
    Raise(Code::EVENT_ANIM_LASER_TRIGGERED, Room::RoomValue(std::vector<bool>{left, right}));
}

NuvokAvatar* NuvokAvatarDriver::Sender(std::int32_t actorNumber) const {
    auto* manager = Photon::PhotonManager::Instance();
    // This device's own events come back to it: its record has no rig to move.
    if (manager && actorNumber == manager->LocalActorNumber())
        return nullptr;
    std::shared_ptr<Room::Player> player;
    // Null also means that the sender is no known player or has no record. A message makes no
    // record by itself, so callers simply ignore it.
    if (!Photon::PhotonManager::TryFindPlayerByActorNumber(actorNumber, player))
        return nullptr;
    NuvokAvatar* avatar = nullptr;
    return NuvokAvatarLocator::TryGet(player.get(), avatar) ? avatar : nullptr;
}

void NuvokAvatarDriver::HandleEvent(const Room::EventData& event) {
    const std::uint8_t code = event.code;
    std::size_t floatsNeeded = 0;
    bool flags = false;
    // Sorts out foreign codes before the sender is looked up: other room events reach this handler
    // too and are left without a log line.
    switch (code) {
    case Code::EVENT_ANIM_LASER_TRIGGERED:
    case Code::EVENT_ANIM_HAND_VISIBILITY:
    case Code::EVENT_ANIM_CONTROLLER_VISIBILITY:
        flags = true;
        break;
    case Code::EVENT_ANIM_HEAD:
        floatsNeeded = 7;
        break;
    case Code::EVENT_ANIM_ANDROID_HEAD_HANDS:
    case Code::EVENT_ANIM_RIFT_HEAD_HANDS:
        // Head and two hands, each three floats of position and four of rotation: 3 x 7 = 21.
        floatsNeeded = 21;
        break;
    case Code::EVENT_ANIM_HEAD_WEB:
    case Code::EVENT_ANIM_HEAD_WEB_CARDBOARD:
        break;
    default:
        return;
    }
    auto* avatar = Sender(event.sender);
    if (!avatar)
        return;
    auto* rig = avatar->Driver();
    // Null until the sender's rig is spawned. Flags that arrive before then are lost, whereas
    // poses still go onto the record's stack.
    auto* hands = rig ? rig->GetComponent<AvatarHandDriver>() : nullptr;
    std::string why;

    if (flags) {
        auto values = ReadBools(event.payload, why);
        // ReadBools has already given the reason when it returns nothing; this adds the one for a
        // short array. Flags beyond the second are ignored.
        if (values && values->size() < 2)
            why = fmt::format("it holds {0} flags, fewer than 2", values->size());
        if (!values || values->size() < 2)
            return Dropped(code, event.sender, why);
        if (!hands)
            return;
        if (code == Code::EVENT_ANIM_LASER_TRIGGERED)
            hands->updateLeftRightLaser((*values)[0], (*values)[1]);
        else if (code == Code::EVENT_ANIM_HAND_VISIBILITY)
            hands->udpateHandVisibility((*values)[0], (*values)[1]);
        else
            hands->updateControllerVisibility((*values)[0], (*values)[1]);
        return;
    }

    if (code == Code::EVENT_ANIM_HEAD_WEB || code == Code::EVENT_ANIM_HEAD_WEB_CARDBOARD) {
        const auto* data = DataMap(event.payload);
        if (!data)
            return Dropped(code, event.sender, "its payload has no \"data\" map");
        AvatarPose pose;
        if (code == Code::EVENT_ANIM_HEAD_WEB) {
            auto x = DataNumber(*data, "x"), y = DataNumber(*data, "y"), z = DataNumber(*data, "z");
            if (!x || !y || !z)
                return Dropped(code, event.sender, "its direction is not three numbers");
            // A direction that comes too soon is skipped without a log. The check follows the
            // parsing, so a malformed message is reported whatever the timing, and only an
            // accepted direction restarts the time.
            if (avatar->OrientationTime() < orientationUpdateTime)
                return;
            avatar->SetOrientationTime(0);
            // For this code headPosition carries a unit direction, not a place. Y and z change
            // sign first: 0, 3, 4 becomes 0, -3, -4 and then 0, -0.6, -0.8.
            pose.headPosition = Engine::Vector3(*x, -*y, -*z).Normalized();
            pose.isCardboard = false;
        } else {
            auto x = DataNumber(*data, "cardboard_x"), y = DataNumber(*data, "cardboard_y"),
                 z = DataNumber(*data, "cardboard_z"), w = DataNumber(*data, "cardboard_w");
            if (!x || !y || !z || !w)
                return Dropped(code, event.sender, "its rotation is not four numbers");
            // The rotation travels in its own field, and isCardboard tells the two web forms
            // apart. OrientationTime does not hold this form back.
            pose.cardboardRotation = Engine::Quaternion::Normalize({*x, *y, *z, *w});
            pose.isCardboard = true;
        }
        avatar->PoseStack().Push(pose);
        return;
    }

    auto values = ReadFloats(event.payload, why);
    if (values && values->size() < floatsNeeded)
        why = fmt::format("it holds {0} numbers, fewer than {1}", values->size(), floatsNeeded);
    if (!values || values->size() < floatsNeeded)
        return Dropped(code, event.sender, why);
    const auto& v = *values;
    AvatarPose pose;
    // Each pose takes seven floats, so the head starts at 0, the second pose at 7 and the third at
    // 14, with each rotation three further on. A head-only event leaves the hand fields at their
    // defaults.
    pose.headPosition = Vec(v, 0);
    pose.headRotation = Rot(v, 3);
    if (code == Code::EVENT_ANIM_ANDROID_HEAD_HANDS) {
        pose.leftHandPosition = Vec(v, 7);
        pose.leftHandRotation = Rot(v, 10);
        pose.rightHandPosition = Vec(v, 14);
        pose.rightHandRotation = Rot(v, 17);
    } else if (code == Code::EVENT_ANIM_RIFT_HEAD_HANDS) {
        // Right hand first here; the joint rotations after position 21 are read past.
        pose.rightHandPosition = Vec(v, 7);
        pose.rightHandRotation = Rot(v, 10);
        pose.leftHandPosition = Vec(v, 14);
        pose.leftHandRotation = Rot(v, 17);
    }
    avatar->PoseStack().Push(pose);
    // In this layout the rotation at 10 is the left hand's and the one at 17 the right's. The
    // other hand layout has them the other way round and does not update the controllers.
    if (code == Code::EVENT_ANIM_ANDROID_HEAD_HANDS && hands)
        hands->updateControllers(Rot(v, 10), Rot(v, 17));
}

void NuvokAvatarDriver::HandleRpc(const Room::RpcCall& call) {
    const bool head = call.method == "onHead";
    if (!head && call.method != "onHeadHands")
        return;
    auto* avatar = Sender(call.sender);
    if (!avatar)
        return;
    // The arguments alternate position and rotation: one pair for the head alone, three pairs with
    // the hands.
    const std::size_t count = head ? 2 : 6;
    std::vector<float> v;
    for (std::size_t i = 0; i < count; ++i) {
        std::string why;
        auto part = i < call.args.size() ? ReadFloats(call.args[i], why) : std::nullopt;
        const std::size_t size = i % 2 == 0 ? 3 : 4;
        if (!part || part->size() < size) {
            Engine::Debug::Log(fmt::format(
                "NuvokAvatarDriver | {0} from actor {1} dropped: argument {2} is not {3} numbers.",
                call.method, call.sender, i, size));
            return;
        }
        // Takes just the expected floats of each argument, so the fixed offsets below hold. A
        // position sent with four floats, copied whole, would shift the head rotation from index 3
        // to 4.
        v.insert(v.end(), part->begin(), part->begin() + static_cast<std::ptrdiff_t>(size));
    }
    AvatarPose pose;
    pose.headPosition = Vec(v, 0);
    pose.headRotation = Rot(v, 3);
    if (!head) {
        // Left hand first, as in the Android event.
        pose.leftHandPosition = Vec(v, 7);
        pose.leftHandRotation = Rot(v, 10);
        pose.rightHandPosition = Vec(v, 14);
        pose.rightHandRotation = Rot(v, 17);
    }
    avatar->PoseStack().Push(pose);
}

void LocalHands::Update() {
    // A negative counter uses up one update and starts the count at 1.
    if (counter < 0) {
        counter = 1;
        return;
    }
    // Compares before it increments: from 0, eleven updates see 0 to 10 and return, and the
    // twelfth sees 11 and sends.
    if (counter++ <= 10)
        return;
    counter = 0;
    auto* driver = GetComponent<NuvokAvatarDriver>();
    if (!driver)
        return;
    // Reports both sides as off for hands, controllers and lasers; Raise drops the three messages
    // outside a room.
    driver->broadcastHandVisibility(false, false);
    driver->broadcastControllerVisibility(false, false);
    driver->broadcastLaserTriggered(false, false);
}

} // namespace Corvane::Avatars
