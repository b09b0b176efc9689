/*
 * Implements the out-of-line scalar, vector, quaternion, pose and colour operations behind the
 * math header. Values convert to glm types for quaternion products, vector rotation, axis-angle
 * construction, inversion and matrix-to-quaternion conversion; the remaining formulas are written
 * out here. Several interpolations clamp t and then hand over to an unclamped twin, which holds
 * the real work. Degenerate input is caught before a division or an acos, and the fallbacks (zero
 * vector, identity) are exact values, so callers can test for them with ==. Nothing here keeps
 * state between calls.
 */
#include "platform/engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

namespace {

// Vectors shorter than this have no direction; the engine uses the same bound.
constexpr float kNormalizeEpsilon = 1e-5f;

glm::vec3 ToGlm(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromGlm(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
// glm's quaternion constructor takes w first; our fields and the wire are x, y, z, w.
glm::quat ToGlm(Quaternion q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}
Quaternion FromGlm(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

// Any unit vector perpendicular to v (v need not be normalised, must not be zero).
Vector3 AnyPerpendicular(Vector3 v) {
    Vector3 p = Vector3::Cross(v, Vector3::right);
    // The bound scales with v, so only the angle to the X axis matters. Within about 0.001 radians
    // of that axis the first cross product is mostly rounding error, and the Y axis serves
    // instead.
    if (p.SqrMagnitude() < 1e-6f * v.SqrMagnitude())
        p = Vector3::Cross(v, Vector3::up);
    return p.Normalized();
}

// Turns unit a toward unit b by the fraction t of the angle between them; a and
// b must not be (nearly) opposite.
Vector3 TurnDirection(Vector3 a, Vector3 b, float t) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
    float c = Mathf::Clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    if (c > 0.9999f) // parallel: the arc is a line
        return Vector3::LerpUnclamped(a, b, t).Normalized();
    float angle = std::acos(c);
    // Removing the part of b along a leaves the direction of the turn. With a = (0,0,1), b =
    // (1,0,0) and t = 1/3, ortho is (1,0,0), turn is 30 degrees and the result is (0.5, 0, 0.866).
    Vector3 ortho = (b - a * c).Normalized();
    float turn = angle * t;
    return a * std::cos(turn) + ortho * std::sin(turn);
}

float WrapDegrees360(double degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 after the add.
    double r = std::fmod(degrees, 360.0);
    if (r < 0.0)
        r += 360.0;
    float f = static_cast<float>(r);
    // fmod of a tiny negative value lands on 360 after the add and the cast.
    return f >= 360.0f ? 0.0f : f;
}

bool IsFinite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

} // namespace

// ---- Mathf ----

float Mathf::InverseLerp(float a, float b, float value) {
    if (a == b)
        return 0.0f;
    // Works for a descending range too: a = 10, b = 0, value = 2.5 gives -7.5 / -10 = 0.75.
    return Clamp01((value - a) / (b - a));
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    // Snapping to target prevents overshoot. A negative maxDelta can never pass this test, so the
    // step below then leads away from target.
    if (Abs(target - current) <= maxDelta)
        return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::Repeat(float t, float length) {
    // Written as a negated test so that a NaN length also returns 0.
    if (!(length > 0.0f))
        return 0.0f;
    // floor rounds toward minus infinity, so negative input wraps upward: t = -30 with length 360
    // gives -30 + 360 = 330. The clamp absorbs rounding error at either end.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    // One full cycle is up and back, hence twice the length. With length 3, t = 4 stays 4 and
    // gives 3 - |4 - 3| = 2, on the way down.
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    // From 350 to 10, -340 wraps to 20; from 10 to 350, 340 exceeds 180 and becomes -20. An exact
    // half turn stays +180.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}

float Mathf::LerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Within reach, target is returned as given, even if it lies whole turns away from current.
    // Otherwise the step follows the short way without wrapping: 350 toward 10 by 5 aims at 370
    // and gives 355.
    if (-maxDelta < delta && delta < maxDelta)
        return target;
    return MoveTowards(current, current + delta, maxDelta);
}

bool Mathf::Approximately(float a, float b) {
    // The floor matters at zero: the comparison is strict, so without it 0 would not even
    // approximate 0.
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

// ---- Vector2 ----

Vector2 Vector2::Normalized() const {
    float m = Magnitude();
    // A NaN magnitude fails this comparison as well and gives zero.
    return m > kNormalizeEpsilon ? Vector2(x / m, y / m) : zero;
}

float Vector2::Distance(Vector2 a, Vector2 b) {
    return (a - b).Magnitude();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    Vector2 to = target - current;
    float sqr = to.SqrMagnitude();
    // Squares are compared to spare the root, but squaring loses the sign, so a negative step,
    // which moves away, needs its own check. The zero test also protects the division below.
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + to / std::sqrt(sqr) * maxDistanceDelta;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < 1e-15f)
        return 0.0f;
    float c = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    // The 2D cross product supplies the sign: (1,0) to (0,1) gives 1, so +90. When it is zero,
    // Sign returns 1, so exactly opposite vectors give +180.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

bool Vector2::Approximately(Vector2 a, Vector2 b) {
    return (a - b).SqrMagnitude() < kNormalizeEpsilon * kNormalizeEpsilon;
}

// ---- Vector3 ----

Vector3 Vector3::Normalized() const {
    float m = Magnitude();
    return m > kNormalizeEpsilon ? Vector3(x / m, y / m, z / m) : zero;
}

float Vector3::Distance(Vector3 a, Vector3 b) {
    return (a - b).Magnitude();
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    float lengthA = a.Magnitude();
    float lengthB = b.Magnitude();
    if (lengthA <= kNormalizeEpsilon || lengthB <= kNormalizeEpsilon)
        return LerpUnclamped(a, b, t);

    Vector3 dirA = a / lengthA;
    Vector3 dirB = b / lengthB;
    float length = Mathf::LerpUnclamped(lengthA, lengthB, t);
    // TurnDirection cannot take nearly opposite directions, because b would leave almost nothing
    // perpendicular to a.
    if (Dot(dirA, dirB) > -0.9999f)
        return TurnDirection(dirA, dirB, t) * length;
    // Nearly opposite: the plane of the turn is undefined, so pass through a
    // perpendicular half-way point; both halves are well-conditioned quarter turns.
    Vector3 mid = AnyPerpendicular(dirA);
    // Each half of t is stretched to a full 0 to 1 turn: t = 0.25 is halfway to mid, and t = 0.75
    // is halfway from mid to dirB.
    Vector3 dir = t < 0.5f ? TurnDirection(dirA, mid, 2.0f * t) : TurnDirection(mid, dirB, 2.0f * t - 1.0f);
    return dir * length;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 to = target - current;
    float sqr = to.SqrMagnitude();
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + to / std::sqrt(sqr) * maxDistanceDelta;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < 1e-15f)
        return 0.0f;
    float c = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    // The axis only decides the sign. The size is the full angle between from and to, even if axis
    // is not perpendicular to both.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(Vector3 vector, Vector3 onNormal) {
    float sqr = onNormal.SqrMagnitude();
    if (sqr < Mathf::Epsilon)
        return zero;
    // Dividing by the squared length means onNormal need not be a unit vector: (3,4,0) onto
    // (2,0,0) scales by 6/4 and gives (3,0,0).
    return onNormal * (Dot(vector, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(Vector3 vector, Vector3 planeNormal) {
    float sqr = planeNormal.SqrMagnitude();
    if (sqr < Mathf::Epsilon)
        return vector;
    return vector - planeNormal * (Dot(vector, planeNormal) / sqr);
}

Vector3 Vector3::ClampMagnitude(Vector3 vector, float maxLength) {
    float sqr = vector.SqrMagnitude();
    // Also returns a zero vector early, before the division by its length.
    if (sqr <= maxLength * maxLength)
        return vector;
    return vector / std::sqrt(sqr) * maxLength;
}

bool Vector3::Approximately(Vector3 a, Vector3 b) {
    return (a - b).SqrMagnitude() < kNormalizeEpsilon * kNormalizeEpsilon;
}

// ---- Vector4 ----

Vector4 Vector4::Normalized() const {
    float m = Magnitude();
    return m > kNormalizeEpsilon ? *this / m : zero;
}

Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}

// ---- Quaternion ----

Quaternion operator*(Quaternion a, Quaternion b) {
    return FromGlm(ToGlm(a) * ToGlm(b));
}

Vector3 operator*(Quaternion q, Vector3 v) {
    // q must have unit length; glm's rotation formula does not divide by the length, so another
    // scale distorts the result.
    return FromGlm(ToGlm(q) * ToGlm(v));
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    // Extrinsic Z, then X, then Y: q = qY * qX * qZ, in double so round trips hold.
    const double hx = x * (std::numbers::pi / 360.0), hy = y * (std::numbers::pi / 360.0),
                 hz = z * (std::numbers::pi / 360.0);
    // The factor pi/360 above converts degrees to half angles in radians. Euler(0, 90, 0)
    // therefore uses 45 degrees and gives (0, 0.7071, 0, 0.7071).
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::EulerAngles() const {
    // The matrix entries below hold only for a unit quaternion.
    Quaternion q = Normalize(*this);
    const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    // Rotation matrix entries of R = Ry * Rx * Rz that isolate each angle.
    const double m12 = 2.0 * (qy * qz - qw * qx);
    const double m10 = 2.0 * (qx * qy + qw * qz);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double m02 = 2.0 * (qx * qz + qw * qy);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    // A root is never negative, so pitch always comes out within 90 degrees of level. Euler(100,
    // 0, 0) reads back as (80, 180, 180), which is the same rotation.
    const double cosX = std::sqrt(m10 * m10 + m11 * m11);
    double ex, ey, ez;
    if (cosX > 1e-6) {
        ex = std::atan2(-m12, cosX);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis.
        const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
        const double m20 = 2.0 * (qx * qz - qw * qy);
        // m12 is minus the sine of the pitch, so a negative entry means +90.
        ex = m12 < 0.0 ? std::numbers::pi / 2.0 : -std::numbers::pi / 2.0;
        // Only the combined turn can be recovered here: at pitch 90, yaw 30 with roll 10 reads
        // back as yaw 20 with roll 0.
        ey = std::atan2(-m20, m00);
        ez = 0.0;
    }
    constexpr double toDeg = 180.0 / std::numbers::pi;
    return {WrapDegrees360(ex * toDeg), WrapDegrees360(ey * toDeg), WrapDegrees360(ez * toDeg)};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n == Vector3::zero)
        return identity;
    return FromGlm(glm::angleAxis(angle * Mathf::Deg2Rad, ToGlm(n)));
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    // q and -q are the same rotation; choosing w >= 0 keeps the reported angle within 0 to 180.
    if (q.w < 0.0f)
        q = {-q.x, -q.y, -q.z, -q.w};
    // This is the sine of the half angle, which scales the axis inside q. Near zero there is no
    // usable axis, so right is reported.
    float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    angle = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    axis = s < 1e-6f ? Vector3::right : Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f == Vector3::zero)
        return identity;
    // The operand order sets the handedness: up x forward = (0,1,0) x (0,0,1) = (1,0,0), which is
    // right. A zero up vector also ends in the fallback below.
    Vector3 r = Vector3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-12f)
        return FromToRotation(Vector3::forward, f);
    r = r.Normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Columns are the rotated axes: right, up, forward.
    glm::mat3 basis(ToGlm(r), ToGlm(u), ToGlm(f));
    return Normalize(FromGlm(glm::quat_cast(basis)));
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized();
    Vector3 b = to.Normalized();
    if (a == Vector3::zero || b == Vector3::zero)
        return identity;
    float c = Vector3::Dot(a, b);
    // For opposite directions both the cross product and 1 + c vanish, so the half-way formula has
    // nothing to normalise. A w of 0 with any perpendicular axis is a half turn.
    if (c < -0.999999f) {
        Vector3 axis = AnyPerpendicular(a);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // Half-way quaternion: (a x b, 1 + a.b) normalised has half the angle.
    Vector3 axis = Vector3::Cross(a, b);
    return Normalize({axis.x, axis.y, axis.z, 1.0f + c});
}

Quaternion Quaternion::Inverse(Quaternion q) {
    float sqr = Dot(q, q);
    // The negated test catches NaN as well as zero; the second catches a squared length that
    // overflowed.
    if (!(sqr > 0.0f) || !std::isfinite(sqr))
        return identity;
    return FromGlm(glm::inverse(ToGlm(q)));
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::min(std::abs(Dot(Normalize(a), Normalize(b))), 1.0f);
    // Rotations less than about 0.16 degrees apart report exactly 0, which RotateTowards relies on
    // to finish and to avoid dividing by zero.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    a = Normalize(a);
    b = Normalize(b);
    float c = Dot(a, b);
    // Flipping b keeps its rotation but puts it on the near side of a, so the shorter arc is
    // taken.
    if (c < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        c = -c;
    }
    // For close rotations s nears zero and the weights lose precision, while a normalised lerp is
    // almost identical.
    if (c > 0.9995f)
        return LerpUnclamped(a, b, t);
    const float angle = std::acos(std::min(c, 1.0f));
    const float s = std::sin(angle);
    // The weights are 1 and 0 at t = 0. For rotations 90 degrees apart, angle is 45 degrees, and
    // at t = 0.5 both are 0.541.
    const float wa = std::sin((1.0f - t) * angle) / s;
    const float wb = std::sin(t * angle) / s;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (Dot(a, b) < 0.0f)
        b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize(
        {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f)
        return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. Only the top is capped, so a negative
    // limit turns away from the target.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(Quaternion q) {
    if (!IsFinite(q))
        return identity;
    float m = std::sqrt(Dot(q, q));
    if (m < kNormalizeEpsilon)
        return identity;
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

bool Quaternion::Approximately(Quaternion a, Quaternion b) {
    // The dot product is not normalised here, so both inputs must already have unit length.
    return std::abs(Dot(a, b)) > 1.0f - 1e-6f;
}

// ---- Pose ----

Vector3 Pose::Forward() const {
    return rotation * Vector3::forward;
}
Vector3 Pose::Right() const {
    return rotation * Vector3::right;
}
Vector3 Pose::Up() const {
    return rotation * Vector3::up;
}

Pose Pose::GetTransformedBy(const Pose& parent) const {
    // The parent's rotation swings the offset before its position is added. A parent at (10,0,0)
    // yawed 90 degrees puts a child at (0,0,1) at (11,0,0).
    return {parent.position + parent.rotation * position, parent.rotation * rotation};
}

// ---- Colours ----

Color::Color(Color32 c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

Color Color::Lerp(Color a, Color b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

namespace {
std::uint8_t ToByte(float channel) {
    // NaN clamps to 0 rather than reaching an undefined float-to-int conversion.
    float v = std::isnan(channel) ? 0.0f : Mathf::Clamp01(channel);
    // Rounds to nearest, halves upward: 0.5 becomes 127.5 and then 128.
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}
} // namespace

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(Color32 x, Color32 y, float t) {
    t = Mathf::Clamp01(t);
    auto mix = [t](std::uint8_t p, std::uint8_t q) {
        // The cast truncates toward zero, so the result leans toward p: at t = 0.5, 0 to 255 gives
        // 127 but 255 to 0 gives 128. The clamped t keeps the sum within a byte.
        return static_cast<std::uint8_t>(p + static_cast<int>((q - p) * t));
    };
    return {mix(x.r, y.r), mix(x.g, y.g), mix(x.b, y.b), mix(x.a, y.a)};
}

} // namespace Engine
