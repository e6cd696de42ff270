/*
 * Loads one language's numbered texts from a JSON resource and answers lookups by number, with a
 * font and size factor to match. SetLanguage drives the path: Load fills the table through
 * LoadTable and picks the font, and only then are the listeners called, so they read the new
 * texts. The table also serves as the loaded mark, since a null table sends GetText to the scene's
 * array. Managed exceptions while reading are logged and become a false result, which lets Load
 * try the default language.
 */
#include "Managed/Game/Menus/UiRoot.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Resources.h"
#include "Managed/DorodEngine/TextAsset.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Json/JsonText.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoComparison.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoParse.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
// Compares UTF-16 units exactly, so "en" and "EN" differ. Null equals only null, so a null
// language that fails to load still falls back to the default.
bool UiSameText(vo::Vo2ZozString* a, vo::Vo2ZozString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->length == b->length && std::char_traits<char16_t>::compare(a->chars, b->chars, static_cast<size_t>(a->length)) == 0;
}

// (T) value: null stays null; another class raises InvalidCastException.
template <class T> T* UiCast(vo::Vo2ZozObject* value, vo::ClassInfo* klass)
{
    // The class must match exactly; a derived class is refused too.
    if (value != nullptr && value->klass != klass)
        vo::RaiseInvalidCastException(value->klass, klass);
    return reinterpret_cast<T*>(value);
}
} // namespace

// Null when there is no director, so callers test the result before using it.
UiRoot_o* UiRoot_o::get_Current()
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return nullptr;
    return Singleton<GameDirector_o>::get_Instance()->get_UiRoot();
}

UiTextTable* UiRoot_o::get_Table()
{
    return table;
}

void UiRoot_o::set_Table(UiTextTable* value)
{
    table = value;
}

void UiRoot_o::SetLanguage(vo::Vo2ZozString* code)
{
    language = code;
    Load();
    if (languageChanged != nullptr)
        languageChanged->Invoke();
}

void UiRoot_o::Load()
{
    vo::Vo2ZozString* fallback = vo::StringNew(kUiDefaultLanguage);
    // If "fr" cannot be loaded, the language becomes "en" and that is loaded. If "en" itself
    // fails, a second try is skipped, as it would only repeat the first.
    if (!LoadTable(language) && !UiSameText(language, fallback))
    {
        language = fallback;
        LoadTable(fallback);
    }
    // Reset first, so a language without a setting does not keep the previous language's font.
    font = defaultFont;
    sizeFactor = 1.0f;
    if (fontSettings == nullptr)
        return;
    for (uintptr_t i = 0; i < fontSettings->maxLength; ++i)
    {
        FontSetting_o* setting = fontSettings->Data()[i];
        // Compares with the language after any fallback, so the font fits the texts that were
        // loaded.
        if (setting != nullptr && UiSameText(setting->language, language))
        {
            font = setting->font;
            sizeFactor = setting->sizeFactor;
            return;
        }
    }
}

bool UiRoot_o::LoadTable(vo::Vo2ZozString* code)
{
    language = code;
    // Cleared before reading, so a failure cannot leave the previous language's texts under the
    // new code.
    table = nullptr;
    try
    {
        DorodEngine::Object_o* loaded = DorodEngine::Resources_o::Load(vo::StringNew(kUiTextsResource));
        auto* asset = vo::As<DorodEngine::TextAsset_o>(loaded);
        if (!DorodEngine::Object_o::op_Implicit(asset))
        {
            DorodEngine::Debug::LogWarning(vo::Format("UiRoot: no text asset \"{0}\" among the resources; the texts stay the scene's",
                                                      vo::StringNew(kUiTextsResource)),
                                           this);
            return false;
        }
        auto* root = UiCast<JsonTextObject>(JsonText_o::Read(asset->get_text()), vo::corlib::Dictionary());
        vo::Vo2ZozObject* member = nullptr;
        if (!vo::NullCheck(root)->TryGetValue(vo::NullCheck(code), &member))
            return false;
        // In place before the entries are read: if a later one raises, the earlier ones stay and
        // GetText uses them instead of the scene's array.
        table = UiTextTable::New();
        auto it = vo::NullCheck(UiCast<JsonTextObject>(member, vo::corlib::Dictionary()))->Begin();
        while (it.MoveNext())
        {
            const int32_t number = vo::Int32Parse(it.Key());
            table->Set(number, UiCast<vo::Vo2ZozString>(it.Value(), vo::corlib::String()));
        }
        return true;
    }
    catch (const vo::ManagedException& failure)
    {
        vo::Vo2ZozException* exception = failure.GetException();
        DorodEngine::Debug::LogError(vo::Format("UiRoot: the texts of \"{0}\" in \"{1}\" could not be read: {2}: {3}", code,
                                                vo::StringNew(kUiTextsResource), vo::ClassGetFullName(exception->klass),
                                                exception->message),
                                     this);
        return false;
    }
}

vo::Vo2ZozString* UiRoot_o::GetText(int32_t number)
{
    if (table != nullptr)
    {
        vo::Vo2ZozString* text = nullptr;
        if (table->TryGetValue(number, &text))
            return text;
        // With a table loaded, a missing number does not fall through to the scene's array.
        return missingText != nullptr ? missingText : VO_LITERAL("");
    }
    // Negative numbers are refused before the unsigned cast; an array of 3 accepts 0 to 2.
    if (texts != nullptr && number >= 0 && static_cast<uintptr_t>(number) < texts->maxLength &&
        texts->Data()[number] != nullptr)
        return texts->Data()[number];
    return missingText != nullptr ? missingText : VO_LITERAL("");
}

vo::Vo2ZozString* UiRoot_o::GetStageLabel(int32_t kind)
{
    vo::Vo2ZozString* label = kind == 0 ? openLabel : kind == 48 ? savedLabel : kind == 42 ? progressLabel : nullptr;
    return label != nullptr ? label : VO_LITERAL("");
}

void UiRoot_o::set_Language(vo::Vo2ZozString* value)
{
    SetLanguage(value);
}
} // namespace SpaceShooter
