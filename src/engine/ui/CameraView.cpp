/*
 * Sizes a render texture to the view's on-screen rectangle each frame and points the camera at it.
 */
#include "engine/ui/CameraView.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

void CameraView::LateUpdate() {
    RectTransform& rt = rectTransform();
    rt.Sync();
    const Rect r = rt.screenRect();
    const float k =
        std::isfinite(resolutionScale) && resolutionScale > 0.0f ? resolutionScale : 1.0f;
    // At least one pixel each way, even for an empty rectangle; 301 pixels at scale 0.5 round to
    // 151.
    const int w = std::max(1, static_cast<int>(std::lround(r.width * k)));
    const int h = std::max(1, static_cast<int>(std::lround(r.height * k)));
    if (!texture) {
        texture = std::make_shared<RenderTexture>(w, h);
        texture->name = gameObject().name;
    } else {
        texture->SetSize(w, h);
    }
    // Checked every frame, so a camera assigned later is picked up.
    if (Camera* cam = camera.get(); cam && cam->targetTexture != texture) {
        cam->targetTexture = texture;
    }
}

}  // namespace engine::ui
