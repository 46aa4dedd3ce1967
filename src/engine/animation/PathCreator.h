#pragma once
// A component that holds a BezierPath for others to follow (a track, a patrol route). Holders
// share the path on copy: a path is never edited in place, only replaced.
#include <memory>
#include <utility>

#include "engine/animation/BezierPath.h"
#include "engine/scene/Component.h"

namespace engine {

class PathCreator final : public Component {
  public:
    PathCreator() = default;
    explicit PathCreator(BezierPath path) { SetPath(std::move(path)); }

    bool hasPath() const { return path_ != nullptr; }
    // Throws std::logic_error when no path has been given yet.
    const BezierPath& path() const;
    void SetPath(BezierPath path) { path_ = std::make_shared<const BezierPath>(std::move(path)); }
    const std::shared_ptr<const BezierPath>& sharedPath() const { return path_; }

  private:
    std::shared_ptr<const BezierPath> path_;
};

}  // namespace engine
