#pragma once
// Tuning of the runner and its camera, from the table "runner" (data/runner.json). The defaults
// are the built-in values the components start with.
#include <string>

#include "engine/base/Math.h"

struct RunnerSettings {
    // ---- PlayerMovemennt ------------------------------------------------------------------------
    float speedd = 0.5f;       // units per second along the path
    float rotateSpeed = 1.0f;  // steering gain
    float boundaryOffset = 1.0f;
    // Body collider centre height and height outside and during a running jump.
    float originalCenter = 0.6650325f;
    float originalSize = 1.330065f;
    float jumpCenter = 1.7f;
    float jumpSize = 0.5f;
    engine::Vec3 positionOfCameraForJumpVariant{0.0f};
    // ---- CameraFollow ---------------------------------------------------------------------------
    // Where the rig sits in the runner root's frame (behind and above the runner).
    engine::Vec3 cameraOffset{0.0f, 11.0f, -15.0f};
    float SmoothTime = 0.3f;
    float clampedValue = 3.0f;
    float rotationSpeed = 1.0f;
    // ---- CameraFovController --------------------------------------------------------------------
    engine::Vec2 fovRange{50.0f, 60.0f};  // x inside a zoom zone, y outside
    float smooth = 2.0f;

    // The table "runner". Throws std::runtime_error naming the file and the entry when the text
    // is not JSON, or a value is missing, not a number or outside its range.
    static RunnerSettings Load();
    static RunnerSettings FromJson(const std::string& text);
};
