/*
 * Turns small definition structs into live interface objects. MakeRect, MakeImage and MakeText go
 * through Place, which creates the object and sets its rectangle, and then add their component;
 * MakeGlyph, MakeCoinIcon and MakeButton are composed from those. The builders return references
 * to objects owned by the scene, so a caller can go on adjusting them. State outlives a call in
 * two places: the sprite cache in Rounded and the global render settings written by
 * MakeBackdropCamera.
 */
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
    // Zero matches the width alone, so the canvas is 1080 units wide on any screen and only its
    // height varies. A 1440x3200 screen scales by 1.333 and is 2400 units high, so layouts should
    // not count on 1920.
    canvas.matchWidthOrHeight = 0.0f;
    canvas.sortingOrder = sortingOrder;
    return go;
}

// Follows the parent's size instead of having its own, so it still covers the parent when the
// screen's shape changes.
GameObject& MakeFullScreen(const std::string& name, Parent parent) {
    GameObject& go = engine::ui::CreateUiObject(name, parent.get());
    engine::ui::RectOf(go).StretchToParent();
    return go;
}

namespace {
// Both anchors are set to one point, which makes `size` the real size instead of a difference from
// the parent's. In a parent 800 wide, anchor 0.5, position 30 and width 200 with a centred pivot
// cover 330 to 530. An empty Parent gives a null transform and so a root object.
GameObject& Place(const std::string& name, Parent parent, Vec2 anchor, Vec2 position, Vec2 size,
                  Vec2 pivot) {
    GameObject& go = engine::ui::CreateUiObject(name, parent.get());
    auto& r = engine::ui::RectOf(go);
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return go;
}
}  // namespace

// Adds no component, so the result draws nothing itself and serves as a holder for children.
GameObject& MakeRect(const RectDef& d) {
    return Place(d.name, d.parent, d.anchor, d.position, d.size, d.pivot);
}

engine::ui::Image& MakeImage(const ImageDef& d) {
    auto& image = Place(d.name, d.parent, d.anchor, d.position, d.size, d.pivot)
                      .AddComponent<engine::ui::Image>();
    image.color = d.color;
    image.sprite = d.sprite;
    image.raycastTarget = d.raycastTarget;
    return image;
}

engine::ui::Text& MakeText(const TextDef& d) {
    auto& t = Place(d.name, d.parent, d.anchor, d.position, d.size, d.pivot)
                  .AddComponent<engine::ui::Text>();
    t.text = d.text;
    t.fontSize = d.fontSize;
    t.color = d.color;
    t.alignment = d.alignment;
    t.bold = d.bold;
    t.font = d.font;
    // Fixed here with no setting in TextDef, so a label on a button does not take the tap meant
    // for the button.
    t.raycastTarget = false;
    return t;
}

engine::ui::Text& MakeGlyph(Parent parent, const char* glyph, int size, engine::Color color,
                            Vec2 anchor, Vec2 position) {
    // The box grows with the glyph to leave a margin around it: size 40 gives a box of 56.
    const float box = static_cast<float>(size) * 1.4f;
    return MakeText({.name = "Icon",
                     .parent = parent,
                     .anchor = anchor,
                     .position = position,
                     .size = {box, box},
                     .text = glyph,
                     .fontSize = size,
                     .color = color,
                     .font = engine::ui::Text::Font::Icons});
}

GameObject& MakeCoinIcon(const std::string& name, Parent parent, Vec2 anchor, Vec2 position,
                         float size) {
    const engine::Color rimColor = engine::Color::Hex(0xc98a12);
    // A corner radius of half the side turns the square into a disc.
    auto& rim = MakeImage({.name = name,
                           .parent = parent,
                           .anchor = anchor,
                           .position = position,
                           .size = {size, size},
                           .color = rimColor,
                           .sprite = Rounded(size * 0.5f),
                           .raycastTarget = false});
    // With a size of 100 the face is 80 across, which leaves a rim 10 wide.
    MakeImage({.name = "Face",
               .parent = rim,
               .size = {size * 0.8f, size * 0.8f},
               .color = palette::kGold,
               .sprite = Rounded(size * 0.4f),
               .raycastTarget = false});
    // Added after the face so that it lies on top of it. The cast drops the fraction: a coin of
    // size 45 gets a sign of size 22.
    MakeGlyph(rim, icons::kDollar, static_cast<int>(size * 0.5f), rimColor);
    return rim.gameObject();
}

// The image keeps ImageDef's default of taking the pointer, which the Button needs in order to be
// clicked.
engine::ui::Button& MakeButton(const ButtonDef& d) {
    auto& image = MakeImage({.name = d.name,
                             .parent = d.parent,
                             .anchor = d.anchor,
                             .position = d.position,
                             .size = d.size,
                             .pivot = d.pivot,
                             .color = d.color,
                             .sprite = d.sprite});
    // With an empty label no child is made at all, so code looking for "Label" under such a button
    // finds nothing.
    if (!d.label.empty()) {
        MakeText({.name = "Label",
                  .parent = image,
                  .size = d.size,
                  .text = d.label,
                  .fontSize = d.labelSize,
                  .color = d.labelColor,
                  .bold = d.labelBold});
    }
    auto& button = image.gameObject().AddComponent<engine::ui::Button>();
    // Calling an empty std::function throws, so it is not added. A caller can still add listeners
    // later through the returned button.
    if (d.onClick) button.onClick.AddListener(d.onClick);
    return button;
}

// Images with the same radius get the very same sprite, so changing a returned sprite changes it
// for all of them; vary the image's colour instead. The cache keeps its sprites until the program
// ends.
engine::ui::SpritePtr Rounded(float radius) {
    static std::map<float, engine::ui::SpritePtr> cache;
    // operator[] inserts a null pointer for a new radius, and the reference lets the block below
    // fill that slot without a second lookup.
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
    // The sky and the fog switch are global, not part of this camera, so they stay in force after
    // it is gone, and a later call replaces the sky.
    engine::RenderSettings::skybox = engine::Material::CreateSky("backdrop", top, bottom);
    engine::RenderSettings::fog = false;
    return go;
}

}  // namespace content::ui
