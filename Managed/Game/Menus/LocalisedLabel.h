// SpaceShooter.LocalisedLabel (the localized text): a UI label that shows
// the UI root's text of its number in the language's font, at a preset or
// custom size scaled by the language's factor, optionally revealed a
// character at a time.
//
// - OnEnable: listens to the UI root's languageChanged, applies the font and
//   the text, and shows the whole text (a reveal is not resumed).
// - OnDisable: stops listening while the director and its UI root live.
// - FontSize(): the preset (1 to 5: 44, 36, 30, 26, 72) or customSize,
//   times the UI root's sizeFactor, + 0.5, truncated (in single precision);
//   the best-fit range is FontSize() / 2 to FontSize().
// - ApplyText(): textId 0 or less keeps the label's own text as fullText;
//   else fullText is the UI root's text and the label shows it, or the part
//   a running reveal has reached.
// - Update: switching typewriter empties the label and, when it is on,
//   restarts the reveal at revealSpeed characters (UTF-16 units) a second
//   of game time.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
// The label sizes of presets 1 to 5.
inline constexpr int32_t kLabelPresetSizes[5] = {44, 36, 30, 26, 72};

VO_MANAGED_CLASS(LocalisedLabel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, textId),
    FIELD(Public, int32_t, sizePreset),
    FIELD(Public, int32_t, customSize, 30),
    FIELD(Public, bool, typewriter, true),
    FIELD(Private | NonSerialized, bool, lastTypewriter, true),
    FIELD(Public, float, revealSpeed, 50.0f),
    FIELD(Private | NonSerialized, float, revealed),
    FIELD(Private | NonSerialized, bool, revealing),
    FIELD(Public | NonSerialized, vo::Vo2ZozString*, fullText),
    FIELD(Private | NonSerialized, DorodEngine::UI::Text_o*, label),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Refresh, ()),
    METHOD(Private, void, OnLanguageChanged, ()),
    METHOD(Public, void, SetTextId, (int32_t number)),
    METHOD(Public, void, ApplyFont, ()),
    METHOD(Public, int32_t, FontSize, ()),
    METHOD(Public, void, ApplyText, ()),
    METHOD(Public, void, ShowPrefix, (vo::Vo2ZozString * text, int32_t n)),
    METHOD(Public | SpecialName, bool, get_IsRevealing, ()));
} // namespace SpaceShooter
