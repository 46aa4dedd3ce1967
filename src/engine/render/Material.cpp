/*
 * Builds shared materials and routes property names to storage: four names reach the public colour
 * fields, so setting by name and setting the field are the same write, while other names go to a
 * side map.
 */
#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> Material::Create(std::string name, Color c) {
    return std::make_shared<Material>(std::move(name), c);
}

std::shared_ptr<Material> Material::CreateSky(std::string name, Color top, Color bottom) {
    // The base colour is the top colour too, so "_Color" on a new sky reads back as top.
    auto m = std::make_shared<Material>(std::move(name), top);
    m->topColor = top;
    m->bottomColor = bottom;
    return m;
}

void Material::SetColor(std::string_view p, Color c) {
    if (p == "_Color") {
        color = c;
    } else if (p == "_EmissionColor") {
        emission = c;
    } else if (p == "_TopColor") {
        topColor = c;
    } else if (p == "_BottomColor") {
        bottomColor = c;
    } else {
        extra_.insert_or_assign(std::string(p), c);
    }
}

Color Material::GetColor(std::string_view p) const {
    if (p == "_Color") return color;
    if (p == "_EmissionColor") return emission;
    if (p == "_TopColor") return topColor;
    if (p == "_BottomColor") return bottomColor;
    auto it = extra_.find(p);
    // An unset name reads as black, just like one set to black; HasProperty tells them apart.
    return it == extra_.end() ? Color::Black() : it->second;
}

bool Material::HasProperty(std::string_view p) const {
    return p == "_Color" || p == "_EmissionColor" || p == "_TopColor" || p == "_BottomColor" ||
           extra_.count(p) != 0;
}

}  // namespace engine
