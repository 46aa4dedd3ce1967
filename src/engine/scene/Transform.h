#pragma once
// Position, rotation and scale of a game object, local to its parent, and the object tree.
// World values are computed when first asked for after a change and kept until the next change
// of this transform or of one above it; they are exactly what the parent chain gives.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform final : public Object {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local placement relative to the parent.
    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        Invalidate();
    }
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        Invalidate();
    }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        Invalidate();
    }
    Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) {
        localRotation_ = EulerToQuat(e);
        Invalidate();
    }

    // World placement.
    Vec3 position() const;
    void SetPosition(const Vec3& p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(EulerToQuat(e)); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return Forward(rotation()); }
    Vec3 right() const { return Right(rotation()); }
    Vec3 up() const { return Up(rotation()); }

    Mat4 localToWorldMatrix() const {
        UpdateMatrix();
        return world_;
    }
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    // Changes whenever the world placement may have changed (a change of this transform, of one
    // above it, or of the parent); equal values mean the world placement is the same as it was.
    std::uint64_t worldVersion() const { return worldVersion_; }
    // Changes whenever the world placement of any transform may have changed: equal values mean
    // that no transform read in between has moved since.
    static std::uint64_t changeEpoch() { return changeEpoch_; }

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const {
        return glm::inverse(rotation()) * world;
    }

    void Translate(const Vec3& delta, Space space = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldPoint, const Vec3& worldUp = Vec3(0, 1, 0));

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // With worldPositionStays the world placement is kept; otherwise the local one is.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<std::size_t>(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    // Finds a descendant by a slash-separated path of names ("Arm/Hand"); nullptr if absent.
    Transform* Find(std::string_view path) const;
    Transform* root();
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

  private:
    friend class World;
    friend class Lifecycle;
    // O(1) for the last child (destruction takes children from the back).
    void DetachFromParent();
    // The world values of this transform and everything below it are out of date. A transform
    // whose world values are out of date has all of its descendants out of date too, so the
    // walk stops there.
    void Invalidate();
    // Position, rotation and scale; the matrix on its own, as many readers need only those.
    void UpdateWorld() const;
    void UpdateMatrix() const;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    // World values, valid while !worldDirty_ (the matrix while !matrixDirty_).
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldPosition_{0, 0, 0};
    mutable Vec3 worldScale_{1, 1, 1};
    mutable bool worldDirty_ = true;
    mutable bool matrixDirty_ = true;  // set whenever worldDirty_ is
    std::uint64_t worldVersion_ = 0;
    inline static std::uint64_t changeEpoch_ = 0;
};

}  // namespace engine
