/*
 * Holds three local values as its only state and derives the world values from them through the
 * parents on each call. World setters convert into the parent's space and write the same local
 * fields, so there is no cached world state to invalidate when a parent moves or changes.
 */
#pragma once
// Position, rotation and scale of a GameObject, local to its parent. Every
// GameObject has exactly one, created with it; the hierarchy itself lives on
// GameObject and Transform reads it from there.
// Threads: main thread only; owned by its GameObject.
#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"

namespace Engine {

class Transform final : public Component {
public:
    std::string_view TypeName() const override { return "Transform"; }
    std::unique_ptr<Component> Clone() const override { return nullptr; } // made with its object

    Transform* parent() const;
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    std::size_t childCount() const;
    Transform* GetChild(std::size_t index) const;
    Transform* root() const;

    Vector3 localPosition() const { return localPos; }
    void SetLocalPosition(Vector3 value) { localPos = value; }
    Quaternion localRotation() const { return localRot; }
    // Normalised on write because rotation() multiplies the rotations up the chain, where a length
    // other than 1 would build up and distort rotated vectors.
    void SetLocalRotation(Quaternion value) { localRot = Quaternion::Normalize(value); }
    Vector3 localScale() const { return localScl; }
    void SetLocalScale(Vector3 value) { localScl = value; }
    Vector3 localEulerAngles() const { return localRot.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 euler) { localRot = Quaternion::Euler(euler); }

    // Walks the ancestors on each call, so the cost grows with depth; keep the result in a local
    // when it is needed repeatedly.
    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 euler) { SetRotation(Quaternion::Euler(euler)); }
    // The order of the two calls does not matter, since each converts through the parent only.
    void SetPositionAndRotation(Vector3 world, Quaternion rot) {
        SetPosition(world);
        SetRotation(rot);
    }
    void SetLocalPositionAndRotation(Vector3 local, Quaternion rot) {
        localPos = local;
        SetLocalRotation(rot);
    }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    void SetForward(Vector3 direction) { SetRotation(Quaternion::LookRotation(direction)); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // Applies rotation alone, so position and scale have no effect and the vector keeps its
    // length.
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up);
    void Rotate(Vector3 eulerDegrees);
    // The delta is along world axes, whatever the object's own rotation or its parent's.
    void Translate(Vector3 delta) { SetPosition(position() + delta); }

private:
    Vector3 localPos = Vector3::zero;
    Quaternion localRot = Quaternion::identity;
    Vector3 localScl = Vector3::one;
};

} // namespace Engine
