#pragma once
// A camera's picture inside a UI rectangle: the model of a pop-up, the robot of a gallery.
//
//   auto& view = engine::ui::CreateUiObject("Preview", panel).AddComponent<CameraView>();
//   view.camera = previewCamera;  // a second camera, usually with its own culling mask
//
// Each frame (LateUpdate) the view keeps a render texture at the size its rectangle covers on
// the screen (times resolutionScale) and makes it the camera's target: the camera then draws
// there instead of the screen, at the rectangle's aspect, and the UI shows the picture in its
// own draw order, under whatever lies above the view. The camera goes on drawing while it is
// enabled, also when the view is hidden; switch it off with its panel.
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class CameraView final : public RawImage {
  public:
    Ref<Camera> camera;
    // Texture pixels per screen pixel (below 1 for a cheaper, softer picture).
    float resolutionScale = 1.0f;

    void LateUpdate() override;
};

}  // namespace engine::ui
