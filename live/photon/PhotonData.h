#pragma once
// Packing helpers of the pose events: positions (x, y, z) and rotations
// (x, y, z, w) in float arrays or arrays of room values, from an index.
// Reads past the end give zeros rather than reading out of bounds.
#include <cstddef>
#include <vector>

#include "platform/engine/math/Math.h"
#include "platform/room/RoomValue.h"

namespace Corvane::Photon {

struct PhotonData {
    static void load(std::vector<float>& data, std::size_t index, const Engine::Vector3& v);
    static void load(std::vector<float>& data, std::size_t index, const Engine::Quaternion& q);
    static void loadObj(Room::RoomValueArray& data, std::size_t index, const Engine::Vector3& v);
    static void loadObj(Room::RoomValueArray& data, std::size_t index, const Engine::Quaternion& q);
    static Engine::Vector3 unloadVector3(const std::vector<float>& data, std::size_t index);
    static Engine::Quaternion unloadQuaternion(const std::vector<float>& data, std::size_t index);
    static Engine::Vector3 unloadVector3FromObject(const Room::RoomValueArray& data, std::size_t index);
    static Engine::Quaternion unloadQuaternionFromObject(const Room::RoomValueArray& data, std::size_t index);
};

} // namespace Corvane::Photon
