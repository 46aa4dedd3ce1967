/*
 * Hands out the stored path, or throws an error naming the object without one.
 */
#include "engine/animation/PathCreator.h"

#include <stdexcept>

#include "engine/scene/GameObject.h"

namespace engine {

const BezierPath& PathCreator::path() const {
    if (!path_) throw std::logic_error("PathCreator on \"" + gameObject().name + "\" has no path");
    return *path_;
}

}  // namespace engine
