#include "content/UiKit.h"

#include <map>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

namespace content::ui {

using engine::GameObject;
using engine::Vec2;

GameObject& MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject& go = engine::ui::CreateUiObject(name, nullptr);
    auto& canvas = go.AddComponent<engine::ui::Canvas>();
    canvas.referenceResolution = {1080.0f, 1920.0f};
    canvas.matchWidthOrHeight = 0.0f;
    canvas.sortingOrder = sortingOrder;
    return go;
}

GameObject& MakeFullScreen(const std::string& name, engine::Transform& parent) {
    GameObject& go = engine::ui::CreateUiObject(name, &parent);
    engine::ui::RectOf(go).StretchToParent();
    return go;
}

GameObject& MakeRect(const std::string& name, engine::Transform& parent, Vec2 anchor, Vec2 position,
                     Vec2 size) {
    GameObject& go = engine::ui::CreateUiObject(name, &parent);
    auto& r = engine::ui::RectOf(go);
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return go;
}

engine::ui::Image& MakeImage(const std::string& name, engine::Transform& parent, Vec2 anchor,
                             Vec2 position, Vec2 size, engine::Color color) {
    auto& image = MakeRect(name, parent, anchor, position, size).AddComponent<engine::ui::Image>();
    image.color = color;
    return image;
}

engine::ui::Text& MakeText(const std::string& name, engine::Transform& parent, Vec2 anchor,
                           Vec2 position, Vec2 size, const std::string& text, int fontSize,
                           engine::Color color, engine::ui::TextAnchor alignment, bool bold) {
    auto& t = MakeRect(name, parent, anchor, position, size).AddComponent<engine::ui::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = alignment;
    t.bold = bold;
    t.raycastTarget = false;
    return t;
}

engine::ui::SpritePtr Rounded(float radius) {
    static std::map<float, engine::ui::SpritePtr> cache;
    auto& slot = cache[radius];
    if (!slot) {
        auto sprite = std::make_shared<engine::ui::Sprite>();
        sprite->name = "rounded";
        sprite->shape = engine::ui::Sprite::Shape::RoundedRectangle;
        sprite->cornerRadius = radius;
        slot = sprite;
    }
    return slot;
}

GameObject& MakeBackdropCamera(engine::Color top, engine::Color bottom) {
    GameObject& go = GameObject::Create("Main Camera");
    go.tag = "MainCamera";
    go.AddComponent<engine::Camera>();
    engine::RenderSettings::skybox = engine::Material::CreateSky("backdrop", top, bottom);
    engine::RenderSettings::fog = false;
    return go;
}

}  // namespace content::ui
