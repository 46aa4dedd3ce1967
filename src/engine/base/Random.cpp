/*
 * Expands a 64-bit seed into four state words and draws 64 bits at a time from them; the integer,
 * float, vector and rotation draws are all built on NextBits. Both streams sit in the current
 * Context, so the static accessors follow whichever engine is current. Sphere and circle draws
 * repeat until a point fits, so one call can use a varying number of draws.
 */
#include "engine/base/Random.h"

#include "engine/base/Context.h"

namespace engine {
namespace {

// Advances x through the reference, which is why four calls in Seed give four different words from
// one seed.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// The cosmetic stream's seed differs from the rules stream's in a fixed way, so the two never
// run in step.
constexpr std::uint64_t kCosmeticSalt = 0x636f736d65746963ULL;

struct Streams {
    RandomStream rules{1};
    RandomStream cosmetic{1 ^ kCosmeticSalt};
};

}  // namespace

// xoshiro256** seeded through splitmix64: small, fast and well distributed.
void RandomStream::Seed(std::uint64_t seed) {
    for (auto& v : s_) v = SplitMix(seed);
}

std::uint64_t RandomStream::NextBits() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    // Taken before s_[1] is overwritten below; the order of these steps defines the sequence.
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
    // An empty range returns without drawing, so it does not advance the stream.
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps the draw unbiased.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // For a span of 6, UINT64_MAX % 6 is 3, so the top 4 values are redrawn and the remaining
    // count divides evenly by 6.
    std::uint64_t r;
    do {
        r = NextBits();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(r % span));
}

float RandomStream::value() {
    // 24 random bits over 2^24 - 1, so both 0 and 1 can come out.
    return static_cast<float>(NextBits() >> 40) / 16777215.0f;
}

float RandomStream::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vec3 RandomStream::insideUnitSphere() {
    for (;;) {
        Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec2 RandomStream::insideUnitCircle() {
    for (;;) {
        Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 RandomStream::onUnitSphere() {
    for (;;) {
        Vec3 p = insideUnitSphere();
        const float l = glm::length(p);
        // Very short vectors are redrawn, because dividing by a length near zero would lose the
        // direction.
        if (l > 1e-4f) return p / l;
    }
}

Quat RandomStream::rotation() {
    const Vec3 a = onUnitSphere();
    return AngleAxis(Range(0.0f, 360.0f), a);
}

RandomStream& Random::Rules() {
    return Context::Current().Get<Streams>().rules;
}

RandomStream& Random::Cosmetic() {
    return Context::Current().Get<Streams>().cosmetic;
}

void Random::SeedStreams(std::uint64_t seed) {
    Streams& s = Context::Current().Get<Streams>();
    s.rules.Seed(seed);
    // Uses the same salt as the initial values in Streams, so seeding with 1 restores the starting
    // state.
    s.cosmetic.Seed(seed ^ kCosmeticSalt);
}

}  // namespace engine
