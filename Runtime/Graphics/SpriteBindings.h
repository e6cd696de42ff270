// The natives of the managed Sprite, Sprites.DataUtility and SpriteRenderer
// classes that reach the sprite objects.
#pragma once

#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

class Sprite;
class Texture2D;

// What a script's Sprite.Create makes: null for a null texture; a rectangle
// outside the texture's image, with a non-finite component, or with a width
// or height of 0 or less raises System.ArgumentException "Could not create
// sprite (%f, %f, %f, %f) from a %dx%d texture."; pixels per unit that is
// not a positive finite value raises System.ArgumentException "PixelToUnits
// must be set to a positive non-zero value.". Otherwise a sprite made through
// the creation path of script-made objects: registered, reset, initialised
// (no polygon, automatic detail), given its own wrapper and woken as a
// script-made object. A negative origin is accepted. Main thread.
Sprite* CreateSpriteFromScript(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsPerUnit,
                               uint32_t extrude, int32_t meshType, const Vector4f& border);

// Registers every sprite native once. Main thread, at start-up.
void RegisterInternalCalls_Sprites();
