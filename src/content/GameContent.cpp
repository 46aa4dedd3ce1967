#include "content/GameContent.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace content {

void RegisterGameContent() {
    engine::World& w = engine::World::Current();
    // The loading, intro and game scenes are built by their own modules as they arrive;
    // until then each is an empty, named scene.
    for (int i = 0; i < 3; ++i) {
        if (!w.HasScene(i)) {
            static const char* names[] = {"Loading", "Intro", "Game"};
            w.RegisterScene(i, names[i], [i] { engine::GameObject::Create(names[i]); });
        }
    }
}

}  // namespace content
