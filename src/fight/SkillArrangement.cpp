/*
 * Fills an upper-panel icon with a skill's gate picture and count, and takes the references of
 * this icon and of SkillRevoveEffect through the clone map after cloning.
 */
#include "fight/SkillArrangement.h"

#include <string>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "fight/SkillManager.h"
#include "fight/SkillRevoveEffect.h"

void SkillArrangement::skillDataArrangement(int id, int counter) {
    skillId = id;
    skillCounter = counter;
    if (engine::ui::Image* img = skillImage.get()) {
        const SkillManager* sm = SkillManager::instance;
        // An id outside the table keeps the picture shown before, though the id and count are
        // still stored.
        if (sm && id >= 0 && id < sm->skillData.count())
            img->sprite = sm->skillData.newSpritesAsGate[static_cast<std::size_t>(id)];
    }
    if (engine::ui::Text* t = counterValue.get()) t->text = std::to_string(counter);
}

void SkillArrangement::OnCloned(const engine::CloneMap& map) {
    counterValue = map.Map(counterValue);
    skillImage = map.Map(skillImage);
}

void SkillRevoveEffect::OnCloned(const engine::CloneMap& map) {
    image = map.Map(image);
}
