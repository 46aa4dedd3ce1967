/*
 * Makes the game's data, templates and scenes known to the engine. Resources go in first, then
 * each content module registers its own templates, and last the scene builders are handed to the
 * current world under an id and a name. Nothing is returned: later code finds a resource or
 * template by its string and a scene through the world.
 */
#include "content/GameContent.h"

#include "content/Collectibles.h"
#include "content/DemoScene.h"
#include "content/EmbeddedData.h"
#include "content/FightUi.h"
#include "content/Figure.h"
#include "content/FlowScenes.h"
#include "content/GameEffects.h"
#include "content/GameScene.h"
#include "content/Gates.h"
#include "content/MidPathEncounter.h"
#include "content/RewardUi.h"
#include "content/ShopUi.h"
#include "content/world/WorldNames.h"
#include "core/BuildInfo.h"
#include "core/SceneId.h"
#include "engine/Engine.h"
#include "engine/resource/Resources.h"

namespace content {

// Copies each embedded text into a string of its own. A data file is keyed by its own name, so
// none may be called "build_number".
void RegisterResources() {
    engine::Resources::RegisterText("build_number",
                                    std::string(marrow_build::BuildNumberResourceText()));
    for (const EmbeddedFile& f : EmbeddedDataFiles()) {
        engine::Resources::RegisterText(std::string(f.name), std::string(f.text));
    }
}

void RegisterGameContent() {
    RegisterResources();
    world::RegisterWorldTemplates();
    RegisterGateBoneTemplates();
    RegisterCollectibleTemplates();
    RegisterShopTemplates();
    RegisterRewardTemplates();
    RegisterSkillTemplates();
    RegisterEffectTemplates();
    RegisterFightTemplates();
    RegisterMidPathTemplates();
    // Scenes belong to whichever world is current at this moment, so that world must exist before
    // this function runs.
    engine::World& w = engine::World::Current();
    w.RegisterScene(SceneId::Loading, "Loading", BuildLoadingScene);
    w.RegisterScene(SceneId::Intro, "Intro", BuildIntroScene);
    w.RegisterScene(SceneId::Game, "Game", BuildGameScene);
    RegisterDemoScene(SceneId::Demo);
}

}  // namespace content
