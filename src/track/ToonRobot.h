#pragma once
// Marks a gate row that stands before a mid-track robot: it becomes a row of two skill gates
// in the control variant and is never laid out again during the level.
#include "engine/scene/Component.h"

class ToonRobot : public engine::Component {};
