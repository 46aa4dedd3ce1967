#pragma once
// Marks the parent of an environment's path points: its active children, in order, are the
// points the level's track runs through.
#include "engine/scene/Component.h"

class MyPath final : public engine::Component {};
