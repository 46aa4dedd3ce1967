#pragma once
// The scene-wide look: the sky, the fog and the ambient light. It is per-scene state of the
// current engine: every scene load starts from the defaults (a clear blue sky, no fog), so
// nothing of one level's look leaks into the next, and the scene's builder sets its own.
//
//   engine::RenderSettings::fog = true;           // the current engine's look
//   engine::RenderSettings::Current().fogColor;   // the same state as one struct
#include <concepts>
#include <memory>

#include "engine/base/Math.h"
#include "engine/render/Material.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };
// Flat: ambientLight everywhere. Trilight: sky colour from above, equator sideways, ground
// from below, blended by the surface normal.
enum class AmbientMode { Flat, Trilight };

struct RenderLook {
    // Drawn behind everything (its topColor/bottomColor gradient); none: the camera's colour.
    std::shared_ptr<Material> skybox;

    bool fog = false;
    Color fogColor = Color::Hex(0xcfe6f5);
    FogMode fogMode = FogMode::Linear;
    float fogStartDistance = 20.0f;
    float fogEndDistance = 120.0f;
    float fogDensity = 0.01f;

    AmbientMode ambientMode = AmbientMode::Flat;
    Color ambientLight = Color{0.45f, 0.48f, 0.55f, 1.0f};
    Color ambientSkyColor = Color{0.55f, 0.6f, 0.7f, 1.0f};
    Color ambientEquatorColor = Color{0.45f, 0.45f, 0.48f, 1.0f};
    Color ambientGroundColor = Color{0.3f, 0.28f, 0.26f, 1.0f};
    float ambientIntensity = 1.0f;
};

namespace detail {
RenderLook& CurrentLook();

// A field of the current engine's look, read and written as if it were a plain static.
template <class T, T RenderLook::*Field>
class LookField {
  public:
    T& get() const { return CurrentLook().*Field; }
    operator T&() const { return get(); }
    const LookField& operator=(const T& value) const {
        get() = value;
        return *this;
    }
    // Pointers (the sky material) test and dereference as the pointer does.
    explicit operator bool() const requires(!std::same_as<T, bool>) {
        return static_cast<bool>(get());
    }
    T& operator->() const { return get(); }
    friend bool operator==(const LookField& f, const T& value) { return f.get() == value; }
};
}  // namespace detail

class RenderSettings {
    template <class T, T RenderLook::*Field>
    using Field = const detail::LookField<T, Field>;

  public:
    static RenderLook& Current() { return detail::CurrentLook(); }

    inline static Field<std::shared_ptr<Material>, &RenderLook::skybox> skybox{};
    inline static Field<bool, &RenderLook::fog> fog{};
    inline static Field<Color, &RenderLook::fogColor> fogColor{};
    inline static Field<FogMode, &RenderLook::fogMode> fogMode{};
    inline static Field<float, &RenderLook::fogStartDistance> fogStartDistance{};
    inline static Field<float, &RenderLook::fogEndDistance> fogEndDistance{};
    inline static Field<float, &RenderLook::fogDensity> fogDensity{};
    inline static Field<AmbientMode, &RenderLook::ambientMode> ambientMode{};
    inline static Field<Color, &RenderLook::ambientLight> ambientLight{};
    inline static Field<Color, &RenderLook::ambientSkyColor> ambientSkyColor{};
    inline static Field<Color, &RenderLook::ambientEquatorColor> ambientEquatorColor{};
    inline static Field<Color, &RenderLook::ambientGroundColor> ambientGroundColor{};
    inline static Field<float, &RenderLook::ambientIntensity> ambientIntensity{};

    // Fraction of the fog colour at a view distance (0 = none), as the renderers apply it.
    static float FogFactor(float distance);
    // Back to the defaults, with the default sky gradient (what every scene load does).
    static void Reset();
};

}  // namespace engine
