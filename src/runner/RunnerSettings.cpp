/*
 * Turns the runner's JSON table into a RunnerSettings value, stopping at the first bad entry. Load
 * gets the text through DataFile and hands it to FromJson, which reads the entries one after
 * another through Number and Vector. A failed check ends in Fail, which throws, so a caller gets
 * either a fully checked struct or an exception, not a half-filled one.
 */
#include "runner/RunnerSettings.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "core/DataFile.h"
#include "engine/resource/Resources.h"

namespace {

constexpr const char* kFile = "data/runner.json";

// Builds messages such as "data/runner.json: smooth: missing". It does not return, so the code
// after a failed check can rely on the value having passed.
[[noreturn]] void Fail(const std::string& entry, const std::string& why) {
    throw std::runtime_error(std::string(kFile) + ": " + entry + ": " + why);
}

float Number(const nlohmann::json& j, const char* key, float lo, float hi) {
    if (!j.contains(key)) Fail(key, "missing");
    const nlohmann::json& v = j.at(key);
    if (!v.is_number()) Fail(key, "not a number");
    const double d = v.get<double>();
    // Checked as a double, before narrowing, so a huge number such as 1e300 is refused here rather
    // than overflowing in the cast to float.
    if (!std::isfinite(d) || d < lo || d > hi)
        Fail(key, "outside [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    return static_cast<float>(d);
}

template <int N>
glm::vec<N, float> Vector(const nlohmann::json& j, const char* key, float lo, float hi) {
    if (!j.contains(key)) Fail(key, "missing");
    const nlohmann::json& v = j.at(key);
    // The length must match exactly: for N = 3 a list of four fails just as a list of two does.
    if (!v.is_array() || v.size() != static_cast<std::size_t>(N))
        Fail(key, "not a list of " + std::to_string(N) + " numbers");
    glm::vec<N, float> out(0.0f);
    for (int i = 0; i < N; ++i) {
        const nlohmann::json& e = v.at(static_cast<std::size_t>(i));
        if (!e.is_number()) Fail(key, "not a list of numbers");
        const double d = e.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) Fail(key, "a value outside its range");
        out[i] = static_cast<float>(d);
    }
    return out;
}

}  // namespace

RunnerSettings RunnerSettings::FromJson(const std::string& text) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        Fail("(whole file)", std::string("not JSON: ") + e.what());
    }
    if (!j.is_object()) Fail("(whole file)", "not an object");
    RunnerSettings s;
    s.speedd = Number(j, "speedd", 0.01f, 1000.0f);
    s.rotateSpeed = Number(j, "rotateSpeed", 0.0f, 1000.0f);
    s.boundaryOffset = Number(j, "boundaryOffset", 0.0f, 100.0f);
    s.originalCenter = Number(j, "originalCenter", -100.0f, 100.0f);
    s.originalSize = Number(j, "originalSize", 0.001f, 100.0f);
    s.jumpCenter = Number(j, "jumpCenter", -100.0f, 100.0f);
    s.jumpSize = Number(j, "jumpSize", 0.001f, 100.0f);
    s.positionOfCameraForJumpVariant =
        Vector<3>(j, "positionOfCameraForJumpVariant", -1000.0f, 1000.0f);
    s.cameraOffset = Vector<3>(j, "cameraOffset", -1000.0f, 1000.0f);
    s.SmoothTime = Number(j, "SmoothTime", 0.0001f, 100.0f);
    s.clampedValue = Number(j, "clampedValue", 0.0f, 100.0f);
    s.rotationSpeed = Number(j, "rotationSpeed", 0.0f, 1000.0f);
    // Each of the two is checked on its own against 1 to 179; their order is not checked.
    s.fovRange = Vector<2>(j, "fovRange", 1.0f, 179.0f);
    s.smooth = Number(j, "smooth", 0.0f, 1000.0f);
    return s;
}

RunnerSettings RunnerSettings::Load() {
    return DataFile::LoadAndParse("runner",
                                  [](std::string_view t) { return FromJson(std::string(t)); });
}
