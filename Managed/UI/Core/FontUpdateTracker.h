// DorodEngine.UI.FontUpdateTracker: the enabled texts of each font, told by
// FontTextureChanged when the engine reports that the font's glyph atlas
// was rebuilt. A font has an entry exactly while a text is tracked under
// it, its texts kept in the order they were tracked; the one handler is on
// the engine's notification exactly while any text is tracked. A text is
// tracked under its current font, so it must be untracked before that font
// changes (Text.font does so). Main thread.
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/TextRenderingModule/Font.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"
#include "Platform/ScriptingRuntime/VoHashSet.h"

namespace DorodEngine::UI
{
struct Text_o;
using TextSet = vo::HashSet<Text_o*>;
using FontTextsMap = vo::Dictionary<Font_o*, TextSet*>;

VO_MANAGED_CLASS(FontUpdateTracker, vo::Object_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_FIELD(Private, FontTextsMap*, m_Tracked, FontTextsMap::New()),
    // The handler (RebuildForFont), made once.
    STATIC_FIELD(Private, DorodAction1_o*, s_RebuildForFontCallback),
    // Nothing for a text without a font; NullReferenceException for null.
    STATIC_METHOD(Public, void, TrackText, (Text_o * t)),
    STATIC_METHOD(Public, void, UntrackText, (Text_o * t)),
    // FontTextureChanged on each text of the font, in tracking order.
    STATIC_METHOD(Private, void, RebuildForFont, (Font_o * f)));

// The table, for tests.
FontTextsMap* FontUpdateTracker_Tracked();
} // namespace DorodEngine::UI
