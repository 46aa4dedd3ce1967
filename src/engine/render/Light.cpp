/*
 * Derives a light's direction from its transform and selects the brightest active light.
 */
#include "engine/render/Light.h"

#include "engine/scene/Transform.h"

namespace engine {

Vec3 Light::direction() const {
    return glm::normalize(transform().forward());
}

Light* Light::main() {
    Light* best = nullptr;
    for (Light* l : Active()) {
        // On a tie the earlier light stays.
        if (!best || l->intensity > best->intensity) best = l;
    }
    return best;
}

}  // namespace engine
