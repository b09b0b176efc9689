/*
 * Works out world-space values on demand by recursing up the parent chain. Only local values are
 * stored, so moving a parent shows in its descendants at the next read, with no update pass.
 * Setters run the same mapping backwards through the parent, while hierarchy calls go through the
 * GameObject.
 */
#include "platform/engine/scene/Transform.h"

#include "platform/engine/scene/GameObject.h"

namespace Engine {
namespace {
Vector3 Scale(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// A zero scale axis gives 0 instead of infinity: scale (2, 0, 4) gives factors 0.5, 0 and 0.25.
float SafeInverse(float v) {
    return v == 0.0f ? 0.0f : 1.0f / v;
}
} // namespace

Transform* Transform::parent() const {
    auto* go = gameObject();
    return go && go->parent() ? go->parent()->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (auto* go = gameObject())
        go->SetParent(newParent ? newParent->gameObject() : nullptr, worldPositionStays);
}

std::size_t Transform::childCount() const {
    return gameObject() ? gameObject()->childCount() : 0;
}

Transform* Transform::GetChild(std::size_t index) const {
    auto* child = gameObject() ? gameObject()->GetChild(index) : nullptr;
    return child ? child->transform() : nullptr;
}

Transform* Transform::root() const {
    auto* t = const_cast<Transform*>(this);
    while (auto* p = t->parent())
        t = p;
    return t;
}

// With an unrotated parent at (10, 0, 0) of scale 2, a local (1, 0, 0) gives (12, 0, 0).
Vector3 Transform::position() const {
    if (auto* p = parent())
        return p->TransformPoint(localPos);
    return localPos;
}

void Transform::SetPosition(Vector3 world) {
    if (auto* p = parent())
        localPos = p->InverseTransformPoint(world);
    else
        localPos = world;
}

Quaternion Transform::rotation() const {
    if (auto* p = parent())
        return p->rotation() * localRot;
    return localRot;
}

// World is parent * local, so local is inverse(parent) * world; the factors cannot be swapped.
void Transform::SetRotation(Quaternion world) {
    if (auto* p = parent())
        localRot = Quaternion::Normalize(Quaternion::Inverse(p->rotation()) * world);
    else
        localRot = Quaternion::Normalize(world);
}

Vector3 Transform::lossyScale() const {
    if (auto* p = parent())
        return Scale(p->lossyScale(), localScl);
    return localScl;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return position() + rotation() * Scale(lossyScale(), local);
}

// Undoes TransformPoint in reverse order: translation, then rotation, then scale.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 s = lossyScale();
    Vector3 v = Quaternion::Inverse(rotation()) * (world - position());
    return {v.x * SafeInverse(s.x), v.y * SafeInverse(s.y), v.z * SafeInverse(s.z)};
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 dir = worldTarget - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
    if (dir.SqrMagnitude() < 1e-12f)
        return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::Rotate(Vector3 eulerDegrees) {
    // Multiplying on the right turns about the object's own axes.
    SetLocalRotation(localRot * Quaternion::Euler(eulerDegrees));
}

} // namespace Engine
