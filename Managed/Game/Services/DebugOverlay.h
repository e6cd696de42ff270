// SpaceShooter.DebugOverlay: named values (counters and texts) drawn as one
// immediate-mode label over the screen below its top 40 pixels, in the order
// their keys were first set. Numbers are texts of the invariant culture; the
// drawn text is rebuilt only after a change.
#pragma once

#include "Managed/DorodEngine/IMGUIModule/GUIStyle.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using DebugOverlayTexts = vo::List<vo::Vo2ZozString*>;

VO_MANAGED_CLASS(DebugOverlay, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    // The table: keys and their values, in insertion order.
    STATIC_FIELD(Private, DebugOverlayTexts*, keys),
    STATIC_FIELD(Private, DebugOverlayTexts*, values),
    STATIC_FIELD(Private, bool, styleReady),
    STATIC_FIELD(Private, DorodEngine::GUIStyle_o*, style),
    STATIC_FIELD(Private, DorodEngine::Rect_v, area),
    STATIC_FIELD(Private, bool, dirty),
    STATIC_FIELD(Private, vo::Vo2ZozString*, text),
    // Adds delta to the number stored under key (a new key, or a text that
    // does not read as a number, counts from 0). A null key does nothing.
    STATIC_METHOD(Public, void, AddValue, (vo::Vo2ZozString* key, float delta)),
    STATIC_METHOD(Public, void, SetValue, (vo::Vo2ZozString* key, float number)),
    STATIC_METHOD(Public, void, SetText, (vo::Vo2ZozString* key, vo::Vo2ZozString* value)),
    // The stored text of key, or null.
    STATIC_METHOD(Public, vo::Vo2ZozString*, GetText, (vo::Vo2ZozString* key)),
    // "key: value" lines in insertion order.
    STATIC_METHOD(Public, vo::Vo2ZozString*, BuildText, ()),
    // From a GUI pass: the label in (0, 40, width, height - 40), white 14-point
    // text from the upper left, wrapped, padded 10 on each side.
    STATIC_METHOD(Public, void, Draw, ()),
    // Tests only: an empty table, the style made again at the next draw.
    STATIC_METHOD(Public, void, ResetForTests, ()),
    STATIC_METHOD(Private, void, Store, (vo::Vo2ZozString* key, vo::Vo2ZozString* value)));
} // namespace SpaceShooter
