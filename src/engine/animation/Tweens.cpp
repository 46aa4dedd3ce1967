// The kinds of tween (values, transform placement, rotation, jump, shake, punch) and the
// Tweens creation functions.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/animation/Tween.h"
#include "engine/animation/detail/TweenCore.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

using detail::TweenCore;

// ---- arithmetic on the tweened types -----------------------------------------------------------

float AddV(float a, float b) {
    return a + b;
}
// The overloads of AddV, SubV and MulAdd let Range and ValueCore be written once for float, Vec3
// and Color. A further tweened type needs all three.
float SubV(float a, float b) {
    return a - b;
}
float MulAdd(float a, float c, float f) {
    return a + c * f;
}
Vec3 AddV(const Vec3& a, const Vec3& b) {
    return a + b;
}
Vec3 SubV(const Vec3& a, const Vec3& b) {
    return a - b;
}
Vec3 MulAdd(const Vec3& a, const Vec3& c, float f) {
    return a + c * f;
}
// Colours work channel by channel, alpha included, and nothing is clamped, so an ease that
// overshoots can hand the setter channels beyond either end.
Color AddV(const Color& a, const Color& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
Color SubV(const Color& a, const Color& b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
Color MulAdd(const Color& a, const Color& c, float f) {
    return {a.r + c.r * f, a.g + c.g * f, a.b + c.b * f, a.a + c.a * f};
}

// Start and end of a tweened value; the ends come out exactly, not through start + change.
template <class T>
struct Range {
    T start{}, end{}, change{};
    void Set(const T& s, const T& e) {
        start = s;
        end = e;
        change = SubV(e, s);
    }
    // f is eased progress plus whole loops, so it may leave 0 to 1 and then extrapolates: from 2
    // to 5, f = 1.5 gives 2 + 3 * 1.5 = 6.5.
    T At(float f) const {
        if (f == 0.0f) return start;
        if (f == 1.0f) return end;
        return MulAdd(start, change, f);
    }
};

// A negative, infinite or NaN duration becomes 0, so a core always gets a finite length here.
float SafeDuration(float d) {
    return std::isfinite(d) && d > 0.0f ? d : 0.0f;
}

// Last step of creating any tween here. The kind's own fields must be filled in before, because
// the core is handed over to the system. With a null target, Matches stays false, so Kill and
// IsTweening by object do not find the tween until a target is bound.
Tween Register(std::shared_ptr<TweenCore> core, float duration, const Object* target) {
    core->duration = SafeDuration(duration);
    if (target) core->BindTarget(*target);
    return TweenSystem::Get().Add(std::move(core));
}

// ---- values ----------------------------------------------------------------------------------

template <class T>
class ValueCore final : public TweenCore {
  public:
    // May be empty; Read then falls back to param, and a tween that is not relative starts and
    // ends on the same value.
    std::function<T()> getter;
    std::function<void(T)> setter;
    // The end value, or an offset from the start when relative. MakeFrom uses it for the start
    // instead.
    T param{};
    Range<T> range;

    T Read() const { return getter ? getter() : param; }
    // Reading 3 with param 2 gives the range 3 to 2, or 3 to 5 when relative.
    void Capture() override {
        const T s = Read();
        range.Set(s, relative ? AddV(s, param) : param);
    }
    // Each whole loop in shift adds the full change once more: from 0 to 10, eased 0.5 with shift
    // 2 gives f = 2.5 and the value 25.
    void Apply(float eased, int shift) override {
        if (setter) setter(range.At(eased + static_cast<float>(shift)));
    }
    // The current value becomes the end and param the start. The start is written at once, so the
    // old value is not left showing until the first step.
    bool MakeFrom(bool rel) override {
        const T cur = Read();
        const T from = rel ? AddV(cur, param) : param;
        range.Set(from, cur);
        if (setter) setter(from);
        return true;
    }
};

// Without a setter the tween is still registered and keeps its duration and callbacks. ValueCore
// tests the setter before each call, since calling an empty std::function throws.
template <class T>
Tween MakeValue(std::function<T()> getter, std::function<void(T)> setter, const T& end,
                float duration, const Object* target) {
    if (!setter) Log::Warning("tween: value tween without a setter does nothing");
    auto core = std::make_shared<ValueCore<T>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->param = end;
    return Register(std::move(core), duration, target);
}

// ---- transform placement -----------------------------------------------------------------------

enum class VecProp { Position, LocalPosition, LocalScale };
constexpr unsigned kAllAxes = 7;

// Tweens one Vec3 property of a transform on some or all axes. The transform is looked up through
// the Ref on every use, so once it is gone Capture and Apply do nothing and BoundAlive returns
// false.
class TransformVecCore final : public TweenCore {
  public:
    Ref<Transform> tr;
    VecProp prop = VecProp::Position;
    unsigned axes = kAllAxes;  // bit i: axis i is tweened, the others are left alone
    // Only the components whose bit is set in axes are read.
    Vec3 param{0.0f};
    Range<Vec3> range;

    Vec3 Read(const Transform& t) const {
        switch (prop) {
            case VecProp::Position:
                return t.position();
            case VecProp::LocalPosition:
                return t.localPosition();
            case VecProp::LocalScale:
                return t.localScale();
        }
        // Reached only if prop holds a value outside the enum; it gives every path a return value.
        return t.localPosition();
    }
    void Write(Transform& t, Vec3 v) const {
        // With axes = 2 (binary 010), y comes from v while x and z are read back from the
        // transform as they stand now, not as they were at the start.
        if (axes != kAllAxes) {
            // Another tween may drive the other axes of the same transform.
            const Vec3 cur = Read(t);
            for (int i = 0; i < 3; ++i) {
                if (!(axes & (1u << i))) v[i] = cur[i];
            }
        }
        switch (prop) {
            case VecProp::Position:
                t.SetPosition(v);
                break;
            case VecProp::LocalPosition:
                t.SetLocalPosition(v);
                break;
            case VecProp::LocalScale:
                t.SetLocalScale(v);
                break;
        }
    }
    // Axes that are not tweened keep s, so their change is 0. With s = (1, 2, 3), axes = 2 and
    // param.y = 5 the result is (1, 5, 3), or (1, 7, 3) when relative. MakeFrom uses the same rule
    // to find the start.
    Vec3 EndFrom(const Vec3& s, bool rel) const {
        Vec3 e = s;
        for (int i = 0; i < 3; ++i) {
            if (axes & (1u << i)) e[i] = rel ? s[i] + param[i] : param[i];
        }
        return e;
    }
    bool BoundAlive() const override { return tr.get() != nullptr; }
    void Capture() override {
        if (Transform* t = tr.get()) {
            const Vec3 s = Read(*t);
            range.Set(s, EndFrom(s, relative));
        }
    }
    void Apply(float eased, int shift) override {
        if (Transform* t = tr.get()) Write(*t, range.At(eased + static_cast<float>(shift)));
    }
    // False when the transform is gone; range is then left as it was.
    bool MakeFrom(bool rel) override {
        Transform* t = tr.get();
        if (!t) return false;
        const Vec3 cur = Read(*t);
        const Vec3 from = EndFrom(cur, rel);
        range.Set(from, cur);
        Write(*t, from);
        return true;
    }
};

Tween MakeVec(Transform& t, VecProp prop, unsigned axes, const Vec3& to, float duration) {
    auto core = std::make_shared<TransformVecCore>();
    core->tr = &t;
    core->prop = prop;
    core->axes = axes;
    core->param = to;
    return Register(std::move(core), duration, &t);
}

// axis must be 0, 1 or 2, as it indexes the vector and also picks the mask bit (axis 2 gives mask
// 4). The zeros in the other two components are never used, because the mask leaves them out.
Tween MakeAxis(Transform& t, VecProp prop, int axis, float to, float duration) {
    Vec3 v(0.0f);
    v[axis] = to;
    return MakeVec(t, prop, 1u << axis, v, duration);
}

// ---- rotation --------------------------------------------------------------------------------

class RotateCore final : public TweenCore {
  public:
    Ref<Transform> tr;
    bool local = false;
    bool quatMode = false;  // the end is a quaternion
    RotateMode mode = RotateMode::Fast;
    // quatMode decides which of the two parameters counts; the other keeps its default.
    Vec3 eulerParam{0.0f};
    Quat quatParam{1, 0, 0, 0};

    // Both ends are kept as quaternions for the shortest arc and as Euler angles for
    // FastBeyond360, which needs the angles as given.
    Quat startQ{1, 0, 0, 0}, endQ{1, 0, 0, 0};
    Vec3 startE{0.0f}, endE{0.0f};
    Vec3 axis{0, 1, 0};
    float angle = 0.0f;  // radians along the shortest arc

    Quat Read(const Transform& t) const { return local ? t.localRotation() : t.rotation(); }
    void Write(Transform& t, const Quat& q) const {
        if (local) {
            t.SetLocalRotation(q);
        } else {
            t.SetRotation(q);
        }
    }
    // The rotation `param` names, seen from `base`.
    void Resolve(const Quat& base, bool rel, Quat& q, Vec3& e) const {
        if (quatMode) {
            // Multiplying on the right applies the offset in the base rotation's own frame.
            q = rel ? base * quatParam : quatParam;
            e = QuatToEuler(q);
        } else {
            // Angles are added component by component, so e can go past a full turn, which q
            // cannot express.
            e = rel ? QuatToEuler(base) + eulerParam : eulerParam;
            q = EulerToQuat(e);
        }
    }
    // Capture passes the current rotation as the start, MakeFrom passes it as the end. Change the
    // ends only through here: Apply turns by angle and axis, which would otherwise go stale.
    void SetRange(const Quat& sq, const Vec3& se, const Quat& eq, const Vec3& ee) {
        startQ = sq;
        startE = se;
        endQ = eq;
        endE = ee;
        // Shortest arc as angle and axis, so eases that overshoot keep turning the same way.
        Quat d = glm::normalize(endQ * glm::inverse(startQ));
        // q and -q are the same rotation, but a negative w describes the long way round. A 270
        // degree turn has w = cos(135°), about -0.71; negated, it becomes 90 degrees the other
        // way.
        if (d.w < 0.0f) d = -d;
        const Vec3 v(d.x, d.y, d.z);
        const float s = glm::length(v);
        // With d.w at least 0 the angle lies between 0 and pi. atan2 stays accurate for very small
        // turns, where an arc cosine of w loses precision.
        angle = 2.0f * std::atan2(s, d.w);
        // When start and end coincide there is no axis to normalise; any unit axis will do, as the
        // angle is then almost 0.
        axis = s > 1e-7f ? v / s : Vec3(0, 1, 0);
    }
    bool BoundAlive() const override { return tr.get() != nullptr; }
    void Capture() override {
        Transform* t = tr.get();
        if (!t) return;
        const Quat s = Read(*t);
        Quat q;
        Vec3 e;
        Resolve(s, relative, q, e);
        SetRange(s, QuatToEuler(s), q, e);
    }
    void Apply(float eased, int shift) override {
        Transform* t = tr.get();
        if (!t) return;
        const float g = eased + static_cast<float>(shift);
        // Interpolating the angles themselves keeps whole turns that the shortest arc would drop.
        // A quaternion end holds no such turns, so mode is ignored for it.
        if (!quatMode && mode == RotateMode::FastBeyond360) {
            Write(*t, EulerToQuat(g == 1.0f ? endE : startE + (endE - startE) * g));
        } else {
            // The arc was computed as end * inverse(start), so it must be applied on the left of
            // startQ. Writing endQ itself at g = 1 keeps rounding out of the final rotation.
            Write(*t, g == 1.0f ? endQ : glm::angleAxis(angle * g, axis) * startQ);
        }
    }
    bool MakeFrom(bool rel) override {
        Transform* t = tr.get();
        if (!t) return false;
        const Quat cur = Read(*t);
        Quat q;
        Vec3 e;
        // Here the resolved rotation is the start, and the current one becomes the end.
        Resolve(cur, rel, q, e);
        SetRange(q, e, cur, QuatToEuler(cur));
        Write(*t, q);
        return true;
    }
};

Tween MakeRotate(Transform& t, bool local, const Vec3& euler, RotateMode mode, float duration) {
    auto core = std::make_shared<RotateCore>();
    core->tr = &t;
    core->local = local;
    core->mode = mode;
    core->eulerParam = euler;
    return Register(std::move(core), duration, &t);
}

Tween MakeRotateQ(Transform& t, bool local, const Quat& to, float duration) {
    auto core = std::make_shared<RotateCore>();
    core->tr = &t;
    core->local = local;
    core->quatMode = true;
    // Only a unit quaternion is a pure rotation, and Resolve multiplies or returns this value as
    // it is.
    core->quatParam = glm::normalize(to);
    return Register(std::move(core), duration, &t);
}

// ---- jump --------------------------------------------------------------------------------------

class JumpCore final : public TweenCore {
  public:
    Ref<Transform> tr;
    bool local = false;
    Vec3 param{0.0f};
    // Height of each hop, added to y on top of the straight path from start to end.
    float power = 0.0f;
    int jumps = 1;
    Range<Vec3> range;

    bool BoundAlive() const override { return tr.get() != nullptr; }
    void Capture() override {
        if (Transform* t = tr.get()) {
            const Vec3 s = local ? t->localPosition() : t->position();
            range.Set(s, relative ? s + param : param);
        }
    }
    void Apply(float eased, int shift) override {
        Transform* t = tr.get();
        if (!t) return;
        Vec3 p = range.At(eased + static_cast<float>(shift));
        // |sin| hops through the fractional phase: exactly 0 at each landing, so the end is exact.
        const float phase = static_cast<float>(jumps) * eased;
        // With 2 jumps, eased 0.25 gives phase 0.5 and the full power; eased 0.5 gives phase 1, so
        // frac is 0 and the first hop lands halfway. The loop shift is left out, since it would
        // add whole hops only, which frac drops anyway.
        const float frac = phase - std::floor(phase);
        p.y += power * std::sin(Mathf::PI * frac);
        if (local) {
            t->SetLocalPosition(p);
        } else {
            t->SetPosition(p);
        }
    }
};

Tween MakeJump(Transform& t, bool local, const Vec3& end, float power, int jumps, float duration) {
    auto core = std::make_shared<JumpCore>();
    core->tr = &t;
    core->local = local;
    core->param = end;
    core->power = power;
    // Zero or negative counts become one hop.
    core->jumps = std::max(1, jumps);
    return Register(std::move(core), duration, &t);
}

// ---- shake -------------------------------------------------------------------------------------

// A random unit direction within the axes whose strength is not zero.
Vec3 MaskedDirection(const Vec3& mask) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        // The mask removes the axes that do not shake. If almost nothing is left, the length is
        // too small to divide by, so another direction is drawn.
        const Vec3 d = Random::Cosmetic().onUnitSphere() * mask;
        const float len = glm::length(d);
        if (len > 1e-3f) return d / len;
    }
    // Few axes and unlucky draws: take the first axis that shakes.
    for (int i = 0; i < 3; ++i) {
        if (mask[i] != 0.0f) {
            Vec3 d(0.0f);
            d[i] = 1.0f;
            return d;
        }
    }
    // Every axis is masked out: the zero direction makes all displacements zero.
    return Vec3(0.0f);
}

// Roughly opposite the previous direction, turned by up to maxDegrees about a random axis.
Vec3 NextDirection(const Vec3& prev, float maxDegrees, const Vec3& mask) {
    Vec3 d = -prev;
    const Vec3 side = glm::cross(d, Random::Cosmetic().onUnitSphere());
    // The cross product vanishes when the random vector is parallel to d or when prev is zero;
    // there is no axis to turn about then, and d stays plainly opposite.
    if (glm::length(side) > 1e-4f && maxDegrees > 0.0f) {
        const float a = Random::Cosmetic().Range(-maxDegrees, maxDegrees);
        d = AngleAxis(a, side) * d;
    }
    // The turn may have led out of the allowed axes. With a single axis, masking and dividing by
    // the length leave exactly plus or minus 1 on it.
    d *= mask;
    const float len = glm::length(d);
    return len > 1e-3f ? d / len : MaskedDirection(mask);
}

// Capture draws the whole random path in advance and Apply only interpolates along it, so showing
// the same progress twice gives the same displacement.
class ShakeCore final : public TweenCore {
  public:
    Ref<Transform> tr;
    bool rotation = false;
    // Largest displacement per axis, or Euler angles for a rotation. A zero switches its axis off.
    Vec3 strength{1.0f};
    // Displacements per second, so a longer shake gets more of them.
    int vibrato = 10;
    float randomness = 90.0f;
    bool snapping = false;
    bool fadeOut = true;

    Vec3 startP{0.0f};
    Quat startQ{1, 0, 0, 0};
    std::vector<Vec3> points;  // displacements; the first and the last are zero

    bool BoundAlive() const override { return tr.get() != nullptr; }
    void Capture() override {
        Transform* t = tr.get();
        if (!t) return;
        startP = t->localPosition();
        startQ = t->localRotation();
        // The mask holds only 0 or 1; strength is multiplied in when each point is stored, so it
        // does not bend the choice of direction.
        const Vec3 mask(strength.x != 0.0f ? 1.0f : 0.0f, strength.y != 0.0f ? 1.0f : 0.0f,
                        strength.z != 0.0f ? 1.0f : 0.0f);
        // vibrato 10 over 0.5 seconds gives n = 5, and a very short shake still gets 1. This
        // relies on Register having set duration before the capture.
        const int n =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
        points.clear();
        points.reserve(static_cast<std::size_t>(n) + 2);
        points.emplace_back(0.0f);
        Vec3 dir = MaskedDirection(mask);
        for (int i = 0; i < n; ++i) {
            // For n = 5 the factors are 1, 0.8, 0.6, 0.4 and 0.2; the closing zero point finishes
            // the fade.
            const float fade = fadeOut ? static_cast<float>(n - i) / static_cast<float>(n) : 1.0f;
            points.push_back(dir * strength * fade);
            dir = NextDirection(dir, randomness, mask);
        }
        points.emplace_back(0.0f);
    }
    // shift is ignored because the path ends where it began, so a loop has no net change to add
    // up.
    void Apply(float eased, int /*shift*/) override {
        Transform* t = tr.get();
        // points stays empty until a capture has found the transform alive.
        if (!t || points.size() < 2) return;
        // An ease set later may overshoot, which would index outside points.
        const float f = Mathf::Clamp01(eased);
        // Returning here also keeps points[i + 1] below in range, since f = 1 would make i the
        // last index.
        if (f >= 1.0f) {
            // Back exactly where it started.
            if (rotation) {
                t->SetLocalRotation(startQ);
            } else {
                t->SetLocalPosition(startP);
            }
            return;
        }
        // Seven points make six segments: f = 0.4 gives seg = 2.4, so i = 2 and k = 0.4, a blend
        // of points 2 and 3.
        const float seg = f * static_cast<float>(points.size() - 1);
        const auto i = static_cast<std::size_t>(seg);
        const float k = seg - static_cast<float>(i);
        Vec3 off = points[i] + (points[i + 1] - points[i]) * k;
        // The displacement is rounded, not the result, so a fractional start position keeps its
        // fraction.
        if (snapping) off = glm::round(off);
        if (rotation) {
            t->SetLocalRotation(startQ * EulerToQuat(off));
        } else {
            t->SetLocalPosition(startP + off);
        }
    }
};

Tween MakeShake(Transform& t, bool rotation, float duration, const Vec3& strength, int vibrato,
                float randomness, bool snapping, bool fadeOut) {
    auto core = std::make_shared<ShakeCore>();
    core->tr = &t;
    core->rotation = rotation;
    core->strength = strength;
    core->vibrato = std::max(1, vibrato);
    core->randomness = Mathf::Clamp(randomness, 0.0f, 180.0f);
    core->snapping = snapping;
    core->fadeOut = fadeOut;
    // The fade is already in the points. The default OutQuad would also crowd the swings into the
    // beginning.
    core->ease = Ease::Linear;
    return Register(std::move(core), duration, &t);
}

// ---- punch -------------------------------------------------------------------------------------

class PunchCore final : public TweenCore {
  public:
    Ref<Transform> tr;
    bool scale = false;
    Vec3 punch{0.0f};
    // Number of half-sine swings over the whole tween, not a rate per second as in ShakeCore.
    int vibrato = 10;
    float elasticity = 1.0f;
    Vec3 start{0.0f};

    bool BoundAlive() const override { return tr.get() != nullptr; }
    void Capture() override {
        if (Transform* t = tr.get()) start = scale ? t->localScale() : t->localPosition();
    }
    void Apply(float eased, int /*shift*/) override {
        Transform* t = tr.get();
        if (!t) return;
        const float f = Mathf::Clamp01(eased);
        // vibrato swings, decaying to nothing; the swings back past the start scaled by elasticity.
        float w = std::sin(Mathf::PI * static_cast<float>(vibrato) * f);
        // With vibrato 2 and elasticity 0.5, f = 0.75 gives sin(1.5 * pi) = -1, scaled to -0.5;
        // the decay factor 0.25 then leaves -0.125 of punch. Elasticity 0 removes the swing past
        // the start altogether.
        if (w < 0.0f) w *= elasticity;
        const Vec3 v = f >= 1.0f ? start : start + punch * (w * (1.0f - f));
        if (scale) {
            t->SetLocalScale(v);
        } else {
            t->SetLocalPosition(v);
        }
    }
};

Tween MakePunch(Transform& t, bool scale, const Vec3& punch, float duration, int vibrato,
                float elasticity) {
    auto core = std::make_shared<PunchCore>();
    core->tr = &t;
    core->scale = scale;
    core->punch = punch;
    core->vibrato = std::max(1, vibrato);
    // Within 0 to 1 the swing back is never amplified.
    core->elasticity = Mathf::Clamp01(elasticity);
    // Apply has its own decay, and a linear ease keeps the swings evenly timed.
    core->ease = Ease::Linear;
    return Register(std::move(core), duration, &t);
}

}  // namespace

// =================================================================================================
// Tweens
// =================================================================================================

Tween Tweens::Move(Transform& t, const Vec3& to, float d) {
    return MakeVec(t, VecProp::Position, kAllAxes, to, d);
}
Tween Tweens::MoveX(Transform& t, float to, float d) {
    return MakeAxis(t, VecProp::Position, 0, to, d);
}
Tween Tweens::MoveY(Transform& t, float to, float d) {
    return MakeAxis(t, VecProp::Position, 1, to, d);
}
Tween Tweens::MoveZ(Transform& t, float to, float d) {
    return MakeAxis(t, VecProp::Position, 2, to, d);
}
Tween Tweens::LocalMove(Transform& t, const Vec3& to, float d) {
    return MakeVec(t, VecProp::LocalPosition, kAllAxes, to, d);
}
Tween Tweens::LocalMoveX(Transform& t, float to, float d) {
    return MakeAxis(t, VecProp::LocalPosition, 0, to, d);
}
Tween Tweens::LocalMoveY(Transform& t, float to, float d) {
    return MakeAxis(t, VecProp::LocalPosition, 1, to, d);
}
Tween Tweens::LocalMoveZ(Transform& t, float to, float d) {
    return MakeAxis(t, VecProp::LocalPosition, 2, to, d);
}
Tween Tweens::Scale(Transform& t, const Vec3& to, float d) {
    return MakeVec(t, VecProp::LocalScale, kAllAxes, to, d);
}
Tween Tweens::Scale(Transform& t, float uniform, float d) {
    // The one factor becomes the end value of all three axes.
    return MakeVec(t, VecProp::LocalScale, kAllAxes, Vec3(uniform), d);
}
Tween Tweens::ScaleX(Transform& t, float to, float d) {
    return MakeAxis(t, VecProp::LocalScale, 0, to, d);
}
Tween Tweens::ScaleY(Transform& t, float to, float d) {
    return MakeAxis(t, VecProp::LocalScale, 1, to, d);
}
Tween Tweens::ScaleZ(Transform& t, float to, float d) {
    return MakeAxis(t, VecProp::LocalScale, 2, to, d);
}

Tween Tweens::Rotate(Transform& t, const Vec3& euler, float d, RotateMode mode) {
    return MakeRotate(t, false, euler, mode, d);
}
Tween Tweens::LocalRotate(Transform& t, const Vec3& euler, float d, RotateMode mode) {
    return MakeRotate(t, true, euler, mode, d);
}
// Takes no RotateMode: the turn follows the shortest arc, at most half a circle.
Tween Tweens::RotateQuaternion(Transform& t, const Quat& to, float d) {
    return MakeRotateQ(t, false, to, d);
}
Tween Tweens::LocalRotateQuaternion(Transform& t, const Quat& to, float d) {
    return MakeRotateQ(t, true, to, d);
}

Tween Tweens::Jump(Transform& t, const Vec3& end, float power, int jumps, float d) {
    return MakeJump(t, false, end, power, jumps, d);
}
Tween Tweens::LocalJump(Transform& t, const Vec3& end, float power, int jumps, float d) {
    return MakeJump(t, true, end, power, jumps, d);
}

Tween Tweens::ShakePosition(Transform& t, float d, const Vec3& strength, int vibrato,
                            float randomness, bool snapping, bool fadeOut) {
    return MakeShake(t, false, d, strength, vibrato, randomness, snapping, fadeOut);
}
// The single strength applies to all three axes alike.
Tween Tweens::ShakePosition(Transform& t, float d, float strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    return MakeShake(t, false, d, Vec3(strength), vibrato, randomness, snapping, fadeOut);
}
Tween Tweens::ShakeRotation(Transform& t, float d, const Vec3& strength, int vibrato,
                            float randomness, bool snapping, bool fadeOut) {
    return MakeShake(t, true, d, strength, vibrato, randomness, snapping, fadeOut);
}
Tween Tweens::ShakeRotation(Transform& t, float d, float strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    return MakeShake(t, true, d, Vec3(strength), vibrato, randomness, snapping, fadeOut);
}

Tween Tweens::PunchPosition(Transform& t, const Vec3& punch, float d, int vibrato,
                            float elasticity) {
    return MakePunch(t, false, punch, d, vibrato, elasticity);
}
Tween Tweens::PunchScale(Transform& t, const Vec3& punch, float d, int vibrato, float elasticity) {
    return MakePunch(t, true, punch, d, vibrato, elasticity);
}

Tween Tweens::Value(float from, float to, float d, std::function<void(float)> setter,
                    const Object* target) {
    // from is captured by value, so the start is fixed at creation, whereas To reads its getter
    // when the tween captures its start.
    return MakeValue<float>([from] { return from; }, std::move(setter), to, d, target);
}

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                 float d, const Object* target) {
    return MakeValue<float>(std::move(getter), std::move(setter), end, d, target);
}
Tween Tweens::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, const Vec3& end,
                 float d, const Object* target) {
    return MakeValue<Vec3>(std::move(getter), std::move(setter), end, d, target);
}
Tween Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& end,
                 float d, const Object* target) {
    return MakeValue<Color>(std::move(getter), std::move(setter), end, d, target);
}

Tween Tweens::Fade(const Object& target, std::function<Color()> getter,
                   std::function<void(Color)> setter, float endAlpha, float d) {
    // Checked here because the lambdas below are never empty themselves: ValueCore's own tests
    // would pass, and the empty function inside would throw when called. The tween is still
    // returned, so callers can chain on it.
    if (!getter || !setter) {
        Log::Warning("tween: Fade needs a colour getter and setter; nothing will change");
        return MakeValue<float>(nullptr, nullptr, endAlpha, d, &target);
    }
    // Only the alpha moves; the colour is read fresh each step in case something else tints it.
    auto get = [getter] { return getter().a; };
    // Both lambdas hold their own copies of the functions, as they outlive this call.
    auto set = [getter, setter](float a) {
        Color c = getter();
        c.a = a;
        setter(c);
    };
    return MakeValue<float>(get, set, endAlpha, d, &target);
}

Tween Tweens::Fade(const Object& target, std::function<float()> getter,
                   std::function<void(float)> setter, float endAlpha, float d) {
    return MakeValue<float>(std::move(getter), std::move(setter), endAlpha, d, &target);
}

// A plain TweenCore writes nothing, so only its delay and its completion callback matter. A
// negative, infinite or NaN delay becomes 0. No target is bound, so killing by object does not
// reach it.
Tween Tweens::DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
    auto core = std::make_shared<TweenCore>();
    core->delay = std::isfinite(delay) ? std::max(0.0f, delay) : 0.0f;
    core->onComplete = std::move(fn);
    core->ignoreTimeScale = ignoreTimeScale;
    return Register(std::move(core), 0.0f, nullptr);
}

// The engine:: prefix is needed in the body, where plain Sequence would name this member function.
// The sequence starts with duration 0 and no steps.
engine::Sequence Tweens::Sequence() {
    return engine::Sequence(
        Register(std::make_shared<detail::SequenceCore>(), 0.0f, nullptr).core());
}

// Without a current engine there is no tween system to ask, so this and the queries below answer 0
// or false instead of calling Get.
int Tweens::Kill(const Object& target, bool complete) {
    if (!Engine::HasCurrent()) return 0;
    return TweenSystem::Get().Kill(target.id(), complete);
}

int Tweens::KillAll(bool complete) {
    if (!Engine::HasCurrent()) return 0;
    return TweenSystem::Get().KillAll(complete);
}

bool Tweens::IsTweening(const Object& target) {
    return Engine::HasCurrent() && TweenSystem::Get().IsTweening(target.id());
}

std::size_t Tweens::Count() {
    return Engine::HasCurrent() ? TweenSystem::Get().Count() : 0;
}

}  // namespace engine
