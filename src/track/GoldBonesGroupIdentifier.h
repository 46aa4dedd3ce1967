#pragma once
// Marks a group of pick-up points of the track: golden bones are placed under its children,
// a bullet bunch under the group itself.
#include "engine/scene/Component.h"

class GoldBonesGroupIdentifier final : public engine::Component {};
