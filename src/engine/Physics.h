#pragma once
// Everything game code needs for physics: colliders, rigid bodies, the world and ray casts.
#include "engine/Collider.h"
#include "engine/PhysicsWorld.h"
#include "engine/Rigidbody.h"
