/*
 * Writes vectors and quaternions as consecutive elements of a flat array and reads them back from
 * the same index. Put and PutObj grow the array as needed, while At and AtObj answer zero for what
 * is missing, so writer and reader only have to agree on the index.
 */
#include "live/photon/PhotonData.h"

namespace Corvane::Photon {

namespace {

// Grows the array but never shrinks it. Three values at index 3 of a two-element array make it six
// long, with element 2 filled with zero.
void Put(std::vector<float>& data, std::size_t index, std::initializer_list<float> values) {
    if (data.size() < index + values.size())
        data.resize(index + values.size());
    for (float v : values)
        data[index++] = v;
}

void PutObj(Room::RoomValueArray& data, std::size_t index, std::initializer_list<float> values) {
    if (data.size() < index + values.size())
        data.resize(index + values.size());
    for (float v : values)
        data[index++] = Room::RoomValue(v);
}

float At(const std::vector<float>& data, std::size_t index) {
    return index < data.size() ? data[index] : 0.0f;
}

// Accepts whole numbers as well, so an int32 of 2 reads as 2.0; a value of another type reads as
// zero.
float AtObj(const Room::RoomValueArray& data, std::size_t index) {
    if (index >= data.size())
        return 0.0f;
    if (const auto* f = data[index].Get<float>())
        return *f;
    if (const auto* i = data[index].Get<std::int32_t>())
        return static_cast<float>(*i);
    return 0.0f;
}

} // namespace

void PhotonData::load(std::vector<float>& data, std::size_t index, const Engine::Vector3& v) {
    Put(data, index, {v.x, v.y, v.z});
}

void PhotonData::load(std::vector<float>& data, std::size_t index, const Engine::Quaternion& q) {
    Put(data, index, {q.x, q.y, q.z, q.w});
}

void PhotonData::loadObj(Room::RoomValueArray& data, std::size_t index, const Engine::Vector3& v) {
    PutObj(data, index, {v.x, v.y, v.z});
}

void PhotonData::loadObj(Room::RoomValueArray& data, std::size_t index, const Engine::Quaternion& q) {
    PutObj(data, index, {q.x, q.y, q.z, q.w});
}

Engine::Vector3 PhotonData::unloadVector3(const std::vector<float>& data, std::size_t index) {
    return {At(data, index), At(data, index + 1), At(data, index + 2)};
}

// A missing rotation comes out as (0, 0, 0, 0), which is not the identity rotation, whose w is 1.
Engine::Quaternion PhotonData::unloadQuaternion(const std::vector<float>& data, std::size_t index) {
    return {At(data, index), At(data, index + 1), At(data, index + 2), At(data, index + 3)};
}

Engine::Vector3 PhotonData::unloadVector3FromObject(const Room::RoomValueArray& data, std::size_t index) {
    return {AtObj(data, index), AtObj(data, index + 1), AtObj(data, index + 2)};
}

Engine::Quaternion PhotonData::unloadQuaternionFromObject(const Room::RoomValueArray& data,
                                                          std::size_t index) {
    return {AtObj(data, index), AtObj(data, index + 1), AtObj(data, index + 2), AtObj(data, index + 3)};
}

} // namespace Corvane::Photon
