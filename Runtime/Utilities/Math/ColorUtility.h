// Small shared colour services: the active colour space, black-body colours
// and the parsing of colour names and "#" hex colours.
#pragma once

#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

enum ColorSpace
{
    kUninitializedColorSpace = -1,
    kGammaColorSpace = 0,
    kLinearColorSpace = 1
};

// The project's active colour space (0 gamma, 1 linear) from the player
// settings, or -1 while no player settings exist (before the global game
// managers are loaded). Read afresh on every call. Main thread.
int GetActiveColorSpace();

// Where GetActiveColorSpace reads from: the player settings install their
// query at class initialisation and remove it (null) at clean-up. Without a
// query the answer is -1. Main thread.
typedef int (*ActiveColorSpaceQuery)();
void SetActiveColorSpaceQuery(ActiveColorSpaceQuery query);

// The colour of a black body at kelvin: temperatures below 1000 K count as
// 1000 K, above 40000 K as 40000 K; each channel is clamped to [0, 1], a = 1.
// NaN counts as 40000 K. Pure function, any thread.
ColorRGBAf CorrelatedColorTemperatureToRGB(float kelvin);

// Parses a rich-text colour: a name from the fixed list (any case) or "#"
// followed by 3, 4, 6 or 8 hexadecimal digits (RGB, RGBA, RRGGBB, RRGGBBAA).
// out is opaque white first, so a failed parse leaves white; returns false
// for anything else (no log: callers decide). Pure function, any thread.
bool ParseHtmlColor(const core::string& text, ColorRGBA32& out);
