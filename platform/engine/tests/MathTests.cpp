/*
 * Pins down the conventions and edge cases of the vector, quaternion, pose, scalar and colour
 * helpers. Most checks go through a few comparison helpers that reject non-finite values and treat
 * q and -q as one rotation. Fixed tables state the axis and sign conventions; seeded random loops
 * then check that different routes to the same rotation agree. Degenerate input such as zero
 * vectors, opposite directions and NaN has its own cases, because a division by a zero length or
 * sine would otherwise spread NaN through later results.
 */
#include <cmath>
#include <ostream>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/math/Math.h"

namespace Engine {
// Readable failure messages.
void PrintTo(const Vector3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
// The test framework finds these printers by argument-dependent lookup, so they have to sit in the
// namespace of the types they print.
void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
} // namespace Engine

namespace {

using Engine::Color;
using Engine::Color32;
using Engine::Pose;
using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;
namespace Mathf = Engine::Mathf;

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    if (Finite(actual) && Vector3::Distance(actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// Same rotation, q and -q alike.
::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected, float degrees = 0.01f) {
    // The angle alone does not show a wrong length, so the result must also be a unit quaternion:
    // a length of 1.001 fails even if the direction is right.
    if (Finite(actual) && Quaternion::Angle(actual, expected) <= degrees &&
        std::abs(std::sqrt(Quaternion::Dot(actual, actual)) - 1.0f) < 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ", " << actual.w << "), expected (" << expected.x << ", "
                                         << expected.y << ", " << expected.z << ", " << expected.w << ")";
}

// Measures around the circle, so 359.995 and 0 are 0.005 apart, not almost 360.
float AngleDistance(float a, float b) {
    return std::abs(Mathf::DeltaAngle(a, b));
}

// ---- Axes and Euler convention ----

struct RotateCase {
    // Angles in degrees about x, y and z; the rotation they make is applied to the input
    // direction.
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

TEST(QuaternionEuler, FollowsLeftHandedYUpConvention) {
    const std::vector<RotateCase> cases = {
        {{0, 90, 0}, Vector3::forward, Vector3::right}, // yaw right
        {{0, -90, 0}, Vector3::forward, Vector3::left},
        {{0, 180, 0}, Vector3::forward, Vector3::back},
        {{90, 0, 0}, Vector3::forward, Vector3::down}, // pitch down
        {{-90, 0, 0}, Vector3::forward, Vector3::up},
        {{0, 0, 90}, Vector3::right, Vector3::up}, // roll
        {{0, 90, 0}, Vector3::up, Vector3::up},
        // Order: Z first, then X, then Y. The reverse order would give right.
        {{90, 90, 0}, Vector3::forward, Vector3::down},
        // Z turns up to left, then Y turns left to forward (Y first would give left).
        {{0, 90, 90}, Vector3::up, Vector3::forward},
        // Z turns right to up, then X pitches up to forward (X first would give up).
        {{90, 0, 90}, Vector3::right, Vector3::forward},
    };
    for (const auto& c : cases) {
        // The trace adds the angles to a failure, which Near cannot name because it sees just the
        // two vectors.
        SCOPED_TRACE(::testing::PrintToString(c.euler));
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected));
    }
}

TEST(QuaternionEuler, EqualsAxisRotationsComposedYThenXThenZ) {
    // A fixed seed repeats the same draws in each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> angle(-360.0f, 360.0f);
    for (int i = 0; i < 200; ++i) {
        float x = angle(rng), y = angle(rng), z = angle(rng);
        // The rightmost factor acts first: roll about z, then pitch about x, then yaw about y.
        Quaternion composed = Quaternion::AngleAxis(y, Vector3::up) *
                              Quaternion::AngleAxis(x, Vector3::right) *
                              Quaternion::AngleAxis(z, Vector3::forward);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(x, y, z), composed));
    }
}

TEST(QuaternionEuler, EulerAnglesRoundTripInZeroTo360) {
    // Pitch stays within 90 degrees of level, modulo full turns, because beyond that the same
    // rotation has another reading: (100, 0, 0) equals (80, 180, 180), and comparing angle by
    // angle would fail.
    const std::vector<Vector3> cases = {{0, 0, 0},      {10, 20, 30},  {-10, 0, 0},     {0, -45, 0},
                                        {45, 135, -60}, {89, 10, 10},  {-89, 200, 300}, {359, 1, 180},
                                        {0, 360, 0},    {30, 720, 45}, {0, 0, -0.0f},   {1e-4f, 0, 1e-4f}};
    for (const Vector3& e : cases) {
        SCOPED_TRACE(::testing::PrintToString(e));
        Vector3 back = Quaternion::Euler(e).EulerAngles();
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f);
            // The upper bound is strict. Adding 360 to a tiny negative angle such as -1e-6 rounds
            // to exactly 360 in float, so wrapping needs care at that end.
            EXPECT_LT(a, 360.0f);
        }
        // Compared as angles on the circle, since an input yaw of 720 comes back near 0.
        EXPECT_LT(AngleDistance(back.x, e.x), 0.01f);
        EXPECT_LT(AngleDistance(back.y, e.y), 0.01f);
        EXPECT_LT(AngleDistance(back.z, e.z), 0.01f);
    }
    EXPECT_TRUE(Near(Quaternion::Euler(-10, 0, 0).EulerAngles(), {350, 0, 0}, 1e-3f));
}

TEST(QuaternionEuler, StraightUpOrDownFoldsRollIntoYaw) {
    // At a pitch of 90 or -90 yaw and roll turn about the same line, so one of them is redundant.
    // (90, 30, 20) is the same rotation as (90, 10, 0), and (-90, 30, 20) the same as (270, 50,
    // 0).
    for (Vector3 e : {Vector3(90, 30, 20), Vector3(-90, 30, 20), Vector3(90, 0, 0), Vector3(270, 45, 0)}) {
        SCOPED_TRACE(::testing::PrintToString(e));
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.EulerAngles();
        EXPECT_TRUE(Finite(back));
        EXPECT_FLOAT_EQ(back.z, 0.0f);
        // The angles may differ from the input here, so the rotations are compared, with a looser
        // tolerance than the default.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q, 0.05f));
    }
}

TEST(QuaternionEuler, RandomRotationsSurviveTheRoundTrip) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> angle(-720.0f, 720.0f);
    for (int i = 0; i < 500; ++i) {
        // Pitch is unrestricted here, so the angles read back need not be the ones drawn; the
        // rebuilt rotation must still match. The order in which the three arguments are drawn is
        // unspecified, which does no harm as any triple will do.
        Quaternion q = Quaternion::Euler(angle(rng), angle(rng), angle(rng));
        EXPECT_TRUE(SameRotation(Quaternion::Euler(q.EulerAngles()), q, 0.05f));
    }
}

// ---- Quaternion operations ----

TEST(Quaternion, DefaultIsIdentityAndFieldsAreInWireOrder) {
    Quaternion q;
    EXPECT_EQ(q, Quaternion::identity);
    Quaternion wire{0.1f, 0.2f, 0.3f, 0.4f};
    // Reads the fields by position: x comes first and w last. The size assertions below stop the
    // build if padding or another member is added.
    const float* p = &wire.x;
    EXPECT_EQ(p[0], 0.1f);
    EXPECT_EQ(p[3], 0.4f);
    static_assert(sizeof(Quaternion) == 4 * sizeof(float));
    static_assert(sizeof(Vector3) == 3 * sizeof(float));
}

TEST(Quaternion, MultiplicationAppliesRightOperandFirst) {
    Quaternion yaw = Quaternion::Euler(0, 90, 0);
    Quaternion pitch = Quaternion::Euler(90, 0, 0);
    // pitch first turns forward down; yaw keeps down.
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward, Vector3::down));
    // yaw first turns forward right; pitch keeps right.
    EXPECT_TRUE(Near((pitch * yaw) * Vector3::forward, Vector3::right));
    Quaternion q = yaw;
    // The compound form multiplies on the right, so pitch is applied before the rotation already
    // in q.
    q *= pitch;
    EXPECT_TRUE(SameRotation(q, yaw * pitch));
}

TEST(Quaternion, InverseUndoesRotation) {
    Quaternion q = Quaternion::Euler(30, 60, -20);
    Vector3 v{1, 2, 3};
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity));
    // A zero quaternion has no inverse; dividing by its squared length would give NaN, so identity
    // is expected instead.
    EXPECT_EQ(Quaternion::Inverse({0, 0, 0, 0}), Quaternion::identity);
}

TEST(Quaternion, AngleAxisAndBack) {
    // The axis has length 2 on purpose: it must be normalised before use, and it comes back below
    // as a unit vector.
    Quaternion q = Quaternion::AngleAxis(90, {0, 2, 0});
    EXPECT_TRUE(SameRotation(q, Quaternion::Euler(0, 90, 0)));
    float angle = 0;
    Vector3 axis;
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 90.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3::up));
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity);
    // With no rotation every axis is equally right, so the test asks just for a finite one.
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_FLOAT_EQ(angle, 0.0f);
    EXPECT_TRUE(Finite(axis));
}

TEST(Quaternion, LookRotation) {
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward), Quaternion::identity));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::back), Quaternion::Euler(0, 180, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::down), Quaternion::Euler(90, 0, 0)));
    // Looking up is a pitch of -90, written as 270. Here the view direction is parallel to the
    // default up, so their cross product vanishes and the roll has to be chosen another way.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::up), Quaternion::Euler(270, 0, 0)));
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::up).EulerAngles(), {270, 0, 0}, 1e-3f));
    // Degenerate forward: identity, never NaN.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
    // Not zero, but too short to give a reliable direction, so it is treated as zero.
    EXPECT_EQ(Quaternion::LookRotation({1e-7f, 0, 0}), Quaternion::identity);
    // A custom up rolls the view.
    EXPECT_TRUE(
        Near(Quaternion::LookRotation(Vector3::forward, Vector3::right) * Vector3::up, Vector3::right));

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> coord(-5.0f, 5.0f);
    for (int i = 0; i < 100; ++i) {
        Vector3 dir{coord(rng), coord(rng), coord(rng)};
        // Directions near zero length are left out, as they fall under the degenerate rule checked
        // above.
        if (dir.Magnitude() < 0.1f)
            continue;
        Quaternion q = Quaternion::LookRotation(dir);
        EXPECT_TRUE(Near(q * Vector3::forward, dir.Normalized()));
        // Right stays level and up leans toward the world's up.
        EXPECT_NEAR((q * Vector3::right).y, 0.0f, 1e-4f);
        // Up tips with the pitch but does not pass the horizontal, so its y part is not negative;
        // a view turned upside down would fail here.
        EXPECT_GE((q * Vector3::up).y, 0.0f);
    }
}

TEST(Quaternion, FromToRotation) {
    struct Case {
        Vector3 from, to;
    };
    // For opposite vectors every perpendicular axis gives a valid half turn. The check therefore
    // looks at where the start vector lands and not at the quaternion itself.
    const std::vector<Case> cases = {{Vector3::forward, Vector3::right}, {Vector3::forward, Vector3::forward},
                                     {Vector3::forward, Vector3::back}, // opposite
                                     {Vector3::up, Vector3::down},       {Vector3::right, Vector3::left},
                                     {{1, 2, 3}, {-2, 0.5f, 4}},         {{1, 2, 3}, {-2, -4, -6}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.from) + " -> " + ::testing::PrintToString(c.to));
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        // Both sides are normalised because a rotation keeps length, while the vectors in the
        // table differ in theirs.
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized()));
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::up, Vector3::zero), Quaternion::identity);
}

TEST(Quaternion, AngleBetweenRotations) {
    EXPECT_FLOAT_EQ(Quaternion::Angle(Quaternion::identity, Quaternion::identity), 0.0f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    // The yaws are 340 degrees apart one way and 20 the other; the shorter way counts.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0)), 20.0f, 1e-3f);
    // q and -q are the same rotation.
    Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_FLOAT_EQ(Quaternion::Angle(q, {-q.x, -q.y, -q.z, -q.w}), 0.0f);
    EXPECT_TRUE(Quaternion::Approximately(q, {-q.x, -q.y, -q.z, -q.w}));
    EXPECT_FALSE(Quaternion::Approximately(q, Quaternion::identity));
}

TEST(Quaternion, SlerpTakesShortestPathAndClamps) {
    Quaternion a = Quaternion::Euler(0, 10, 0);
    Quaternion b = Quaternion::Euler(0, 350, 0);
    // Halfway along the short arc from 10 to 350 lies 0. Blending the yaw numbers would give 180,
    // facing backwards.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::identity));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::identity));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity, Quaternion::Euler(0, 90, 0), 0.5f),
                             Quaternion::Euler(0, 45, 0)));
    // A factor outside 0 to 1 stops at the nearer end, while the unclamped form below goes on: 30
    // degrees at factor 2 gives 60.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1.0f), a));
    EXPECT_TRUE(
        SameRotation(Quaternion::SlerpUnclamped(Quaternion::identity, Quaternion::Euler(0, 30, 0), 2.0f),
                     Quaternion::Euler(0, 60, 0)));
}

TEST(Quaternion, DegenerateInputNeverGivesNaN) {
    const Quaternion zero{0, 0, 0, 0};
    const Quaternion nan{NAN, 0, 0, 1};
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    // The same rotation as q with the opposite sign, so their dot product is -1: blending the
    // components without flipping one sign would pass through zero at the middle.
    const Quaternion minusQ{-q.x, -q.y, -q.z, -q.w};
    EXPECT_EQ(Quaternion::Normalize(zero), Quaternion::identity);
    EXPECT_EQ(Quaternion::Normalize(nan), Quaternion::identity);
    EXPECT_EQ(Quaternion::Normalize({1e-9f, 0, 0, 0}), Quaternion::identity);
    for (float t : {0.0f, 0.3f, 1.0f}) {
        // The angle between the inputs is zero, so the usual slerp weights would divide by a sine
        // of zero.
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(q, q, t), q));
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(q, minusQ, t), q));
        EXPECT_TRUE(Finite(Quaternion::Slerp(zero, q, t)));
        EXPECT_TRUE(Finite(Quaternion::Lerp(q, minusQ, t)));
    }
    EXPECT_TRUE(Finite(zero.EulerAngles()));
    EXPECT_TRUE(Finite(zero * Vector3::forward));
}

TEST(Quaternion, RotateTowardsStepsByAtMostTheGivenAngle) {
    Quaternion target = Quaternion::Euler(0, 90, 0);
    Quaternion step = Quaternion::RotateTowards(Quaternion::identity, target, 30);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, step), 30.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(step, target), 60.0f, 1e-2f);
    // A step larger than the remaining angle lands on the target and does not overshoot.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity, target, 500), target));
    EXPECT_EQ(Quaternion::RotateTowards(target, target, 5), target);
}

// ---- Pose ----

TEST(Pose, AxesAndTransformByParent) {
    EXPECT_EQ(Pose(), Pose::identity);
    Pose parent{{1, 0, 0}, Quaternion::Euler(0, 90, 0)};
    EXPECT_TRUE(Near(parent.Forward(), Vector3::right));
    EXPECT_TRUE(Near(parent.Right(), Vector3::back));
    EXPECT_TRUE(Near(parent.Up(), Vector3::up));

    Pose local{{0, 0, 2}, Quaternion::Euler(0, 90, 0)};
    // The parent's yaw turns the local offset (0, 0, 2) into (2, 0, 0), and adding the parent's
    // position gives (3, 0, 0). The two yaws of 90 add up to 180.
    Pose world = local.GetTransformedBy(parent);
    EXPECT_TRUE(Near(world.position, {3, 0, 0}));
    EXPECT_TRUE(SameRotation(world.rotation, Quaternion::Euler(0, 180, 0)));
    EXPECT_TRUE(Near(world.Forward(), Vector3::back));
    EXPECT_EQ(local.GetTransformedBy(Pose::identity), local);
}

// ---- Vectors ----

TEST(Vector3, NormalizeIsZeroSafe) {
    EXPECT_EQ(Vector3::zero.Normalized(), Vector3::zero);
    // Lengths this small count as zero, so noise is not blown up into a unit direction.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized(), Vector3::zero);
    EXPECT_TRUE(Near(Vector3(3, 0, 4).Normalized(), {0.6f, 0, 0.8f}));
    Vector3 v{0, 5, 0};
    v.Normalize();
    EXPECT_EQ(v, Vector3::up);
    EXPECT_EQ(Vector2::zero.Normalized(), Vector2::zero);
    EXPECT_EQ(Engine::Vector4::zero.Normalized(), Engine::Vector4::zero);
}

TEST(Vector3, Arithmetic) {
    Vector3 a{1, 2, 3}, b{4, 5, 6};
    EXPECT_EQ(a + b, Vector3(5, 7, 9));
    EXPECT_EQ(b - a, Vector3(3, 3, 3));
    EXPECT_EQ(a * 2, Vector3(2, 4, 6));
    EXPECT_EQ(2 * a, Vector3(2, 4, 6));
    EXPECT_EQ(b / 2, Vector3(2, 2.5f, 3));
    EXPECT_EQ(-a, Vector3(-1, -2, -3));
    EXPECT_FLOAT_EQ(Vector3::Dot(a, b), 32.0f);
    // Swapping the operands flips the sign, so these two lines fix the order of the axes: up,
    // forward, right.
    EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
    EXPECT_EQ(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up);
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).Magnitude(), 7.0f);
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).SqrMagnitude(), 49.0f);
    EXPECT_FLOAT_EQ(Vector3::Distance(a, b), std::sqrt(27.0f));
}

TEST(Vector3, ApproximatelyUsesOneHundredThousandthDistance) {
    // The differences, about 0.000005 and 0.0001, lie on either side of the limit.
    EXPECT_TRUE(Vector3::Approximately({1, 1, 1}, {1, 1, 1.000005f}));
    EXPECT_FALSE(Vector3::Approximately({1, 1, 1}, {1, 1, 1.0001f}));
    EXPECT_FALSE(Vector3(1, 1, 1) == Vector3(1, 1, 1.000005f)); // == is exact
}

TEST(Vector3, LerpClampsAndUnclampedDoesNot) {
    Vector3 a{0, 0, 0}, b{10, 20, 30};
    EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(5, 10, 15));
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), Vector3(20, 40, 60));
}

TEST(Vector3, SlerpTurnsDirectionAndBlendsLength) {
    EXPECT_TRUE(
        Near(Vector3::Slerp(Vector3::right, Vector3::forward, 0.5f), {std::sqrt(0.5f), 0, std::sqrt(0.5f)}));
    // Direction and length blend separately: 45 degrees and (2 + 4) / 2 = 3. A straight blend
    // would give (1, 0, 2), about 2.24 long and 63 degrees from right.
    Vector3 half = Vector3::Slerp({2, 0, 0}, {0, 0, 4}, 0.5f);
    EXPECT_NEAR(half.Magnitude(), 3.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(half, Vector3::right), 45.0f, 1e-2f);
    EXPECT_TRUE(Near(Vector3::Slerp({2, 0, 0}, {0, 0, 4}, 5.0f), {0, 0, 4}));
}

TEST(Vector3, SlerpEdgeCasesGiveNoNaN) {
    struct Case {
        const char* name;
        Vector3 a, b;
    };
    const std::vector<Case> cases = {
        {"same", {1, 2, 3}, {1, 2, 3}},
        {"parallel", {1, 0, 0}, {5, 0, 0}},
        {"opposite", {1, 0, 0}, {-2, 0, 0}},
        {"opposite on x axis of the fallback", {0, 0, 1}, {0, 0, -1}},
        {"opposite diagonal", {1, 1, 1}, {-1, -1, -1}},
        {"zero from", {0, 0, 0}, {0, 1, 0}},
        {"zero to", {0, 1, 0}, {0, 0, 0}},
        {"both zero", {0, 0, 0}, {0, 0, 0}},
        {"tiny", {1e-7f, 0, 0}, {0, 1e-7f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ends must return the inputs even where no direction exists between them, as with
        // zero or opposite vectors.
        EXPECT_TRUE(Near(Vector3::Slerp(c.a, c.b, 0.0f), c.a));
        EXPECT_TRUE(Near(Vector3::Slerp(c.a, c.b, 1.0f), c.b));
        for (float t : {0.25f, 0.5f, 0.75f}) {
            Vector3 r = Vector3::Slerp(c.a, c.b, t);
            EXPECT_TRUE(Finite(r));
            // Zero and tiny vectors have no usable direction, so for them just finiteness is
            // required. Elsewhere the length runs linearly: for "opposite" the lengths 1 and 2
            // give 1.25 at a quarter.
            if (c.a.Magnitude() > 1e-3f && c.b.Magnitude() > 1e-3f) {
                EXPECT_NEAR(r.Magnitude(), Mathf::Lerp(c.a.Magnitude(), c.b.Magnitude(), t), 1e-4f);
            }
        }
    }
    // Halfway between opposites lies perpendicular to both.
    Vector3 mid = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);
    EXPECT_NEAR(Vector3::Dot(mid, Vector3::forward), 0.0f, 1e-5f);
    EXPECT_NEAR(mid.Magnitude(), 1.0f, 1e-5f);
}

TEST(Vector3, AngleAndSignedAngle) {
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::right), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::back), 180.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward, Vector3::forward * 3), 0.0f);
    // A zero vector has no angle to anything; 0 is the agreed answer, not NaN.
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::zero, Vector3::forward), 0.0f);

    struct Case {
        // The axis decides the sign: the same turn from forward to right is 90 about up and -90
        // about down.
        Vector3 from, to, axis;
        float expected;
    };
    const std::vector<Case> cases = {
        {Vector3::forward, Vector3::right, Vector3::up, 90.0f}, // turning right is positive about up
        {Vector3::forward, Vector3::left, Vector3::up, -90.0f},
        {Vector3::forward, Vector3::right, Vector3::down, -90.0f},
        {Vector3::forward, {1, 0, 1}, Vector3::up, 45.0f},
        {Vector3::forward, {-1, 0, -1}, Vector3::up, -135.0f},
        {Vector3::forward, Vector3::forward, Vector3::up, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.to));
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.expected, 1e-3f);
    }
    // It agrees with the yaw that turns one into the other.
    Vector3 turned = Quaternion::Euler(0, 70, 0) * Vector3::forward;
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, turned, Vector3::up), 70.0f, 1e-3f);
}

TEST(Vector3, MoveTowardsProjectAndClamp) {
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}));
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), Vector3(1, 0, 0));
    // Start and target coincide and the step is zero, so dividing by the distance would be 0 / 0.
    EXPECT_EQ(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 0), Vector3(1, 1, 1));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3}));
    // Without a normal there is no plane: the vector stays whole here, while projecting onto a
    // zero vector below gives zero. The two results still add up to the input.
    EXPECT_EQ(Vector3::ProjectOnPlane({1, 2, 3}, Vector3::zero), Vector3(1, 2, 3));
    EXPECT_TRUE(Near(Vector3::Project({1, 2, 3}, {0, 5, 0}), {0, 2, 0}));
    EXPECT_EQ(Vector3::Project({1, 2, 3}, Vector3::zero), Vector3::zero);
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 0, 10}, 2), {0, 0, 2}));
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::up), {1, 1, 0}));
}

TEST(Vector2, Basics) {
    EXPECT_FLOAT_EQ(Vector2(3, 4).Magnitude(), 5.0f);
    EXPECT_FLOAT_EQ(Vector2::Distance({0, 0}, {3, 4}), 5.0f);
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 0.5f), Vector2(1, 2));
    // Counterclockwise is positive in the plane.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-4f);
    Vector3 lifted = Vector2(1, 2);
    EXPECT_EQ(lifted, Vector3(1, 2, 0));
}

// ---- Mathf ----

TEST(Mathf, ScalarHelpers) {
    EXPECT_FLOAT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-2.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0, 10, 5), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0, 10, 20), 1.0f);
    // An empty range gives 0 and avoids dividing by its zero width.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 2, 3), 2.0f);
    EXPECT_NEAR(Mathf::Deg2Rad * 180.0f, 3.14159265f, 1e-6f);
    EXPECT_NEAR(Mathf::Rad2Deg * 3.14159265f, 180.0f, 1e-4f);
}

TEST(Mathf, AngleAndRepeatHelpers) {
    struct Case {
        float current, target, delta;
    };
    // The difference is wrapped to the short way round: 350 - 10 = 340 becomes -20, and 90 + 720 =
    // 810 becomes 90. An exact half turn is reported as 180, not -180.
    for (const Case& c : std::vector<Case>{
             {10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, 540, 180}, {-720, 90, 90}, {45, 45, 0}}) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-3f)
            << c.current << " -> " << c.target;
    }
    // Negative input wraps upward; a plain floating-point remainder would keep the sign and give
    // -1.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(725, 360), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(5, 0), 0.0f); // no NaN for an empty range
    // The value climbs to 2 and comes back, so 3 reads as 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1.0f);
    // The result is not wrapped: half of the 20-degree turn is added to 350, giving 360 and not 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
}

TEST(Mathf, Approximately) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    // The tolerance grows with the values: 0.5 passes beside a million, while 0.000001 beside zero
    // does not.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-6f));
}

// ---- Colours ----

TEST(Color, LerpAndByteConversion) {
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 3.0f), Color::white);
    EXPECT_EQ(Color::clear.a, 0.0f);
    EXPECT_EQ(Color32(Color::red), Color32(255, 0, 0, 255));
    // Channels are clamped, then rounded: 2 becomes 255, -1 becomes 0, and 0.5 * 255 = 127.5
    // becomes 128. NaN gives 0.
    EXPECT_EQ(Color32(Color(2.0f, -1.0f, 0.5f, NAN)), Color32(255, 0, 128, 0));
    EXPECT_EQ(Color32(Color(Color32(12, 34, 56, 78))), Color32(12, 34, 56, 78));
    // Blending bytes drops the fraction: alpha 127.5 becomes 127, where the conversion from float
    // above rounds up to 128.
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {200, 100, 50, 255}, 0.5f), Color32(100, 50, 25, 127));
}

} // namespace
