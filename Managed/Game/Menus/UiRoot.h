// SpaceShooter.UiRoot: the game's UI root, which the director owns: the
// language, its texts and its font.
//
// - Load(): LoadTable(language); when that fails for a language other than
//   kUiDefaultLanguage, the default language becomes the language and is
//   loaded instead. Then the first fontSettings entry of the language gives
//   font and sizeFactor; without one, defaultFont and 1.0.
// - LoadTable(code): language = code and table = null; the text asset at
//   kUiTextsResource is read with JsonText: its root object has one member
//   per language code, each an object of texts by decimal text number ("012"
//   and "12" are one number; the later wins). False when the root lacks the
//   language; any failure (no such asset, a malformed document, a name that
//   is no number, a text that is no string) is logged and answers false,
//   keeping what was filled before it.
// - SetLanguage(code): the language, Load(), then languageChanged.
// - GetText(number): the table's text of the number, missingText when the
//   table lacks it. Without a loaded table the scene's own texts (the
//   array texts, by index) answer in its place.
// - GetStageLabel(kind): the stage labels by kind code (0, 48 and 42; 42's a
//   format text with one placeholder), the empty text for any other kind.
// - set_Language (the saved settings' language arriving) is SetLanguage: the
//   interface is localised again in it.
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/TextRenderingModule/Font.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

#include <cstdint>

namespace SpaceShooter
{
// The language of the texts when the chosen one has none, and the resource
// of the text table.
inline constexpr const char* kUiDefaultLanguage = "en";
inline constexpr const char* kUiTextsResource = "Localization";

// A language's font and its font-size factor.
VO_MANAGED_CLASS(FontSetting, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, vo::Vo2ZozString*, language),
    FIELD(Public, DorodEngine::Font_o*, font),
    FIELD(Public, float, sizeFactor, 1.0f));

using UiTextTable = vo::Dictionary<int32_t, vo::Vo2ZozString*>;

VO_MANAGED_CLASS(UiRoot, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, language, VO_LITERAL("en")),
    FIELD(Public, DorodEngine::Font_o*, defaultFont),
    FIELD(Public, vo::Array<FontSetting_o*>*, fontSettings),
    FIELD(Public | NonSerialized, DorodEngine::Font_o*, font),
    FIELD(Public | NonSerialized, float, sizeFactor, 1.0f),
    FIELD(Private | NonSerialized, UiTextTable*, table),
    FIELD(Public, vo::Vo2ZozString*, missingText, VO_LITERAL("")),
    FIELD(Public | NonSerialized, DorodEngine::DorodAction_o*, languageChanged),
    FIELD(Public, vo::Vo2ZozString*, openLabel),
    FIELD(Public, vo::Vo2ZozString*, savedLabel),
    FIELD(Public, vo::Vo2ZozString*, progressLabel),
    FIELD(Public, vo::Array<vo::Vo2ZozString*>*, texts),
    STATIC_METHOD(Public | SpecialName, UiRoot_o*, get_Current, ()),
    METHOD(Public | SpecialName, UiTextTable*, get_Table, ()),
    METHOD(Public | SpecialName, void, set_Table, (UiTextTable * value)),
    METHOD(Public, void, SetLanguage, (vo::Vo2ZozString * code)),
    METHOD(Public, void, Load, ()),
    METHOD(Private, bool, LoadTable, (vo::Vo2ZozString * code)),
    METHOD(Public, vo::Vo2ZozString*, GetText, (int32_t number)),
    METHOD(Public, vo::Vo2ZozString*, GetStageLabel, (int32_t kind)),
    METHOD(Public | SpecialName, void, set_Language, (vo::Vo2ZozString * value)));
} // namespace SpaceShooter
