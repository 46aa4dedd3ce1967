#pragma once
// A simple emitter of coloured, camera-facing quads. Simulated on the main thread in Update,
// in scaled time (or unscaled with useUnscaledTime), with the cosmetic random stream so that a
// seeded run repeats and never moves a rule draw. Cost per frame: linear in the live particles, no allocation once the pool is full.
//
// States: Play() starts emitting (isPlaying, isEmitting). A looping system emits until
// Stop(); a non-looping one stops emitting after `duration` and stops playing once its last
// particle is gone. Stop() ends emission at once (isPlaying false) and lets the live particles
// finish; IsAlive() is true while the system emits or has particles (and, with children, while
// any child system is alive).
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/RenderList.h"
#include "engine/scene/Component.h"

namespace engine {

// A constant or a value drawn uniformly from [min, max] for each particle.
struct MinMax {
    float min = 0.0f;
    float max = 0.0f;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}  // NOLINT: a plain number is a constant
    MinMax(float lo, float hi) : min(lo), max(hi) {}
    float Sample() const;
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 10;
};

enum class ParticleShape { Point, Sphere, Hemisphere, Cone };
enum class ParticleSpace { Local, World };
enum class ParticleSprite { Circle, Square };
// What happens to the object when a system that stopped has no particles left.
enum class ParticleStopAction { None, Disable, Destroy };

struct Particle {
    Vec3 position;  // in the system's simulation space
    Vec3 velocity;
    Color color;  // start colour of this particle
    float size;
    float rotation;         // degrees, in the view plane
    float angularVelocity;  // degrees per second
    float age;
    float lifetime;
};

class ParticleSystem final : public Component, public RenderList<ParticleSystem> {
  public:
    // ---- main -----------------------------------------------------------------------------------
    bool looping = true;
    float duration = 5.0f;
    bool playOnAwake = true;
    MinMax startLifetime{5.0f};
    MinMax startSpeed{5.0f};
    MinMax startSize{1.0f};
    MinMax startRotation{0.0f};  // degrees
    MinMax rotationSpeed{0.0f};  // degrees per second
    Color startColor = Color::White();
    // When set, each particle's colour is drawn between startColor and this one.
    std::optional<Color> startColorMax;
    // When set, colours blend from the start colour to this one over each lifetime.
    std::optional<Color> endColor;
    // Size at the end of a lifetime, as a factor of the start size.
    float endSizeFactor = 1.0f;
    float gravityModifier = 0.0f;  // times 9.81 m/s^2 downwards
    ParticleSpace simulationSpace = ParticleSpace::Local;
    bool useUnscaledTime = false;
    int maxParticles = 1000;
    ParticleStopAction stopAction = ParticleStopAction::None;

    // ---- emission -------------------------------------------------------------------------------
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;

    // ---- shape ----------------------------------------------------------------------------------
    // Cone: from a disc of `radius` on the local XY plane, along +Z within `angle` degrees.
    // Sphere and hemisphere (+Z half): from inside `radius`, moving outwards.
    ParticleShape shape = ParticleShape::Cone;
    float radius = 1.0f;
    float angle = 25.0f;

    // ---- drawing --------------------------------------------------------------------------------
    ParticleSprite sprite = ParticleSprite::Circle;

    // ---- control --------------------------------------------------------------------------------
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    // Removes the live particles (emission state unchanged).
    void Clear(bool withChildren = true);
    // Emits `count` particles at once, playing or not.
    void Emit(int count);
    bool IsAlive(bool withChildren = true) const;
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the simulation by dt seconds (Update does this each frame).
    void Simulate(float dt);
    // Colour and size of a particle now (with the over-lifetime blends applied).
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    // Position in world space.
    Vec3 WorldPositionOf(const Particle& p) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void EmitOne();
    void RunBursts(float from, float to);
    void Finish();

    std::vector<Particle> particles_;
    float time_ = 0.0f;
    float emitCarry_ = 0.0f;
    bool playing_ = false;
    bool emitting_ = false;
    bool finishPending_ = false;  // emission ended; the stop action waits for the last particle
};

}  // namespace engine
