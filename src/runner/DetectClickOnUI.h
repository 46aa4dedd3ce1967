#pragma once
// Whether the pointer is over an interface element of the layer named "UI".
namespace engine {
class GameObject;
}

class DetectClickOnUI {
  public:
    // Hits are taken from the UI event system's ray cast at the pointer, top-most first.
    static bool IsPointerOverUIElement();
    // The first such element's object, or null.
    static engine::GameObject* IsPointerOverUIElementObject();
};
