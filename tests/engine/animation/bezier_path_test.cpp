#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/animation/BezierPath.h"

namespace {

using engine::BezierPath;

constexpr float kPi = 3.14159265358979f;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Points on a quarter circle of radius r in the XZ plane, unevenly spaced on purpose.
std::vector<glm::vec3> QuarterCircle(float r) {
    std::vector<glm::vec3> pts;
    for (float a : {0.0f, 0.2f, 0.5f, 0.65f, 1.0f}) {
        const float angle = a * kPi / 2.0f;
        pts.emplace_back(r * std::sin(angle), 2.0f, r * std::cos(angle));
    }
    return pts;
}

TEST(BezierPath, CollinearPointsMatchThePolyline) {
    // Uneven spacing along a slanted line: the curve must stay on the line and distance must
    // be distance even though the Bezier parameter speed varies from segment to segment.
    const glm::vec3 start(1.0f, -2.0f, 3.0f);
    const glm::vec3 dir = glm::normalize(glm::vec3(1.0f, 2.0f, 3.0f));
    const std::vector<float> at = {0.0f, 3.0f, 10.0f, 11.0f, 40.0f};
    std::vector<glm::vec3> pts;
    for (float s : at) pts.push_back(start + dir * s);
    const BezierPath path(pts);

    EXPECT_NEAR(path.length(), 40.0f, 40.0f * 1e-3f);
    for (float d : {0.0f, 0.5f, 2.9f, 3.0f, 7.3f, 10.5f, 25.0f, 39.9f}) {
        const glm::vec3 expected = start + dir * d;
        EXPECT_LT(glm::distance(path.GetPointAtDistance(d), expected), 40.0f * 1e-3f) << "d=" << d;
        EXPECT_GT(glm::dot(path.GetDirectionAtDistance(d), dir), 0.99999f) << "d=" << d;
    }
}

TEST(BezierPath, CurvedPathIsSampledByArcLength) {
    const float r = 10.0f;
    const BezierPath path(QuarterCircle(r));
    // Close to the true arc; the automatic handles bulge a little, never by much.
    EXPECT_NEAR(path.length(), r * kPi / 2.0f, r * kPi / 2.0f * 0.01f);

    const int steps = 50;
    const float step = path.length() / static_cast<float>(steps);
    float minChord = 1e9f, maxChord = 0.0f;
    for (int i = 0; i < steps; ++i) {
        const glm::vec3 a = path.GetPointAtDistance(step * static_cast<float>(i));
        const glm::vec3 b = path.GetPointAtDistance(step * static_cast<float>(i + 1) - 1e-4f);
        const float chord = glm::distance(a, b);
        minChord = std::min(minChord, chord);
        maxChord = std::max(maxChord, chord);
        EXPECT_NEAR(glm::length(glm::vec2(a.x, a.z)), r, r * 0.01f) << "off the circle at i=" << i;
        EXPECT_FLOAT_EQ(a.y, 2.0f);
    }
    EXPECT_LT((maxChord - minChord) / step, 0.002f) << "min " << minChord << " max " << maxChord;
}

TEST(BezierPath, PassesThroughEveryPointInOrder) {
    const std::vector<glm::vec3> pts = {{0, 0, 0}, {4, 1, 5}, {-3, 2, 9}, {-3, 0, 15}, {6, -1, 20}};
    const BezierPath path(pts);
    EXPECT_EQ(path.points().size(), pts.size());
    EXPECT_LT(glm::distance(path.GetPointAtDistance(0.0f), pts.front()), 1e-4f);
    EXPECT_LT(glm::distance(path.GetPointAtDistance(path.length() - 1e-4f), pts.back()), 1e-3f);

    // Walk the path finely; each point must be met, and in the given order.
    const int steps = 20000;
    float lastHit = -1.0f;
    for (const glm::vec3& p : pts) {
        float best = 1e9f, bestD = 0.0f;
        for (int i = 0; i < steps; ++i) {
            // The last step stops just short of the end, which would wrap to the start.
            const float d =
                std::min(path.length() * static_cast<float>(i) / static_cast<float>(steps - 1),
                         path.length() - 1e-4f);
            const float gap = glm::distance(path.GetPointAtDistance(d), p);
            if (gap < best) {
                best = gap;
                bestD = d;
            }
        }
        EXPECT_LT(best, path.length() / static_cast<float>(steps))
            << p.x << "," << p.y << "," << p.z;
        EXPECT_GT(bestD, lastHit);
        lastHit = bestD;
    }
}

TEST(BezierPath, DistancesWrapAroundTheEnds) {
    const BezierPath path(QuarterCircle(5.0f));
    const float len = path.length();
    struct Case {
        float query, same;
    };
    const Case cases[] = {
        {len, 0.0f},
        {len + 1.25f, 1.25f},
        {3.0f * len + 2.0f, 2.0f},
        {-1.0f, len - 1.0f},
        {-2.0f * len - 0.5f, len - 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_LT(glm::distance(path.GetPointAtDistance(c.query), path.GetPointAtDistance(c.same)),
                  1e-3f)
            << "query " << c.query;
        EXPECT_GT(
            glm::dot(path.GetDirectionAtDistance(c.query), path.GetDirectionAtDistance(c.same)),
            0.9999f)
            << "query " << c.query;
    }
    // Nonsense distances land on the start rather than spreading NaN.
    EXPECT_EQ(path.GetPointAtDistance(std::numeric_limits<float>::quiet_NaN()),
              path.GetPointAtDistance(0.0f));
    EXPECT_EQ(path.GetPointAtDistance(std::numeric_limits<float>::infinity()),
              path.GetPointAtDistance(0.0f));
}

TEST(BezierPath, RotationFacesAlongTheTangentWithoutRoll) {
    const std::vector<glm::vec3> pts = {{0, 0, 0},   {0, 0, 5},   {0, 0, 10},
                                        {10, 3, 20}, {20, 3, 10}, {20, 10, 10.01f}};
    const BezierPath path(pts);
    // The path starts straight along +Z, so the rotation there is the identity.
    const glm::quat q0 = path.GetRotationAtDistance(0.0f);
    EXPECT_LT(glm::distance(q0 * glm::vec3(1, 0, 0), glm::vec3(1, 0, 0)), 1e-4f);
    EXPECT_LT(glm::distance(q0 * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)), 1e-4f);

    const float h = 1e-2f;
    for (int i = 0; i <= 40; ++i) {
        const float d = path.length() * static_cast<float>(i) / 40.0f;
        const glm::quat q = path.GetRotationAtDistance(d);
        const glm::vec3 forward = q * glm::vec3(0, 0, 1);
        const glm::vec3 tangent = path.GetDirectionAtDistance(d);
        ASSERT_TRUE(Finite(forward)) << "d=" << d;
        EXPECT_GT(glm::dot(forward, tangent), 0.9999f) << "d=" << d;
        EXPECT_NEAR(std::abs(glm::dot(q, q)), 1.0f, 1e-4f);
        // Right stays level; up leans toward world up.
        EXPECT_NEAR((q * glm::vec3(1, 0, 0)).y, 0.0f, 1e-3f) << "d=" << d;
        EXPECT_GE((q * glm::vec3(0, 1, 0)).y, -1e-4f) << "d=" << d;
        // The tangent is the derivative of position with respect to distance.
        if (d > h && d < path.length() - h) {
            const glm::vec3 fd =
                (path.GetPointAtDistance(d + h) - path.GetPointAtDistance(d - h)) / (2 * h);
            EXPECT_NEAR(glm::length(fd), 1.0f, 0.01f) << "d=" << d;
            EXPECT_GT(glm::dot(glm::normalize(fd), tangent), 0.999f) << "d=" << d;
        }
    }
}

TEST(BezierPath, VerticalTangentGivesAFiniteRotation) {
    const BezierPath path({{0, 0, 0}, {0, 10, 0}});
    const glm::quat q = path.GetRotationAtDistance(5.0f);
    EXPECT_LT(glm::distance(q * glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)), 1e-4f);
    EXPECT_LT(glm::distance(q * glm::vec3(1, 0, 0), glm::vec3(1, 0, 0)), 1e-4f);
}

TEST(BezierPath, BadInputIsRejected) {
    EXPECT_THROW(BezierPath({}), std::invalid_argument);
    try {
        BezierPath path({{1, 2, 3}});
        FAIL() << "one point accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("at least 2"), std::string::npos) << e.what();
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(BezierPath({{0, 0, 0}, {0, nan, 1}}), std::invalid_argument);
}

TEST(BezierPath, RepeatedPointsStayFinite) {
    const BezierPath clean({{0, 0, 0}, {5, 0, 5}, {5, 0, 12}});
    const BezierPath doubled(
        {{0, 0, 0}, {0, 0, 0}, {5, 0, 5}, {5, 0, 5}, {5, 0, 5}, {5, 0, 12}, {5, 0, 12}});
    EXPECT_NEAR(doubled.length(), clean.length(), 1e-4f);
    EXPECT_EQ(doubled.points().size(), 7u);
    for (int i = 0; i <= 20; ++i) {
        const float d = clean.length() * static_cast<float>(i) / 20.0f;
        EXPECT_LT(glm::distance(doubled.GetPointAtDistance(d), clean.GetPointAtDistance(d)), 1e-4f);
        const glm::quat q = doubled.GetRotationAtDistance(d);
        EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) &&
                    std::isfinite(q.z));
    }

    // All points in one place: a path of length 0 sitting at that point.
    const BezierPath still({{2, 3, 4}, {2, 3, 4}});
    EXPECT_EQ(still.length(), 0.0f);
    EXPECT_EQ(still.GetPointAtDistance(7.0f), glm::vec3(2, 3, 4));
    EXPECT_EQ(still.GetDirectionAtDistance(7.0f), glm::vec3(0, 0, 1));
    const glm::quat q = still.GetRotationAtDistance(-3.0f);
    EXPECT_TRUE(Finite(q * glm::vec3(0, 0, 1)));
}

// The joint query answers exactly what the two single ones do, wrap-around, cusps and a path
// of length 0 included (callers swap one for the other and expect the same numbers).
TEST(BezierPath, PointAndDirectionTogetherMatchTheSingleQueries) {
    const BezierPath curved({{0, 0, 0}, {10, 0, 5}, {10, 0, 20}, {0, 0, 30}, {-5, 2, 45}});
    const BezierPath cusp({{0, 0, 0}, {0, 0, 10}, {0, 0, 0}});
    const BezierPath point({{3, 1, 2}, {3, 1, 2}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const BezierPath* path : {&curved, &cusp, &point}) {
        for (float d : {0.0f, 0.01f, 7.3f, 19.99f, path->length(), -4.5f, 1000.0f, nan}) {
            SCOPED_TRACE(d);
            glm::vec3 p, t;
            path->GetPointAndDirectionAtDistance(d, p, t);
            EXPECT_EQ(p, path->GetPointAtDistance(d));
            EXPECT_EQ(t, path->GetDirectionAtDistance(d));
        }
    }
}

}  // namespace
