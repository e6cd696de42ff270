// The bounds of a game object's renderer in the space of its drawing
// transform, which colliders use to fit their size to what is drawn.
#pragma once

#include "Runtime/Utilities/Math/AABB.h"

class GameObject;

// The renderer's local box moved by its world matrix and back through the
// inverse of its drawing transform's matrix. False, with bounds zeroed, when
// the game object has no renderer or the renderer's local box has no extent.
// Main thread.
bool CalculateRendererLocalBounds(GameObject& gameObject, AABB& bounds);
