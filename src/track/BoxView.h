#pragma once
// Marks a box-shaped zone by its own transform: centre = position, axes = right, up and
// forward, half-sizes = local scale. The camera's zoom zones are made of these.
#include "engine/scene/Component.h"

class BoxView final : public engine::Component {};
