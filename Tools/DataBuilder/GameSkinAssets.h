// The built-in skin of the immediate-mode GUI, "GameSkin/GameSkin.guiskin":
// a GUISkin script object whose twenty standard styles draw over small
// generated background images ("GameSkin/*.png", bordered and nine-sliced)
// in light text on dark panels, legible on the sample's backgrounds, and
// without a font of its own (the built-in "Arial.ttf" applies).
//
// The standard slots in their fixed order (the managed class's field order,
// which the stored skin must match): box, button, toggle, label, text
// field, text area, window, horizontal slider and its thumb, vertical
// slider and its thumb, horizontal scrollbar, its thumb, left and right
// buttons, vertical scrollbar, its thumb, up and down buttons, scroll view.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"

#include <functional>
#include <string>

class MonoBehaviour;
class Texture2D;

namespace databuilder
{
// The built-in resource name of the skin.
constexpr const char* kGameSkinResourceName = "GameSkin/GameSkin.guiskin";

// Whether name is one of the skin's background images.
bool IsGameSkinImage(const char* name);
// The image of that name into texture (a new texture, made by the caller);
// false when the texture refuses its size.
bool FillGameSkinImage(const char* name, Texture2D& texture);

// The skin's managed instance in behaviour (whose script reference the
// caller sets), with its
// styles over the images that imageID finds by resource name. False with
// error when the scripting runtime or the GUI assembly is missing.
bool FillGameSkin(MonoBehaviour& behaviour, const std::function<InstanceID(const char* imageName)>& imageID, std::string& error);
} // namespace databuilder
