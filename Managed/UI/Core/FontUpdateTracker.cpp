#include "Managed/UI/Core/FontUpdateTracker.h"

#include "Managed/UI/Core/Text.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

namespace DorodEngine::UI
{
namespace
{
// The one delegate to RebuildForFont, so that removing it finds the one added.
DorodAction1_o* FontTrackerRebuildHandler()
{
    FontUpdateTracker_o::vo_Statics* statics = FontUpdateTracker_o::vo_GetStatics();
    if (statics->s_RebuildForFontCallback == nullptr)
    {
        static const vo::MethodInfo* s_Rebuild =
            vo::ClassGetMethod(FontUpdateTracker_o::vo_Class(), "RebuildForFont", 1);
        vo::ClassInfo* actionClass = vo::GenericClassGet(DorodAction1_o::vo_Class(), Font_o::vo_Class());
        statics->s_RebuildForFontCallback =
            static_cast<DorodAction1_o*>(vo::DelegateCreate(actionClass, nullptr, s_Rebuild));
    }
    return statics->s_RebuildForFontCallback;
}
} // namespace

FontTextsMap* FontUpdateTracker_Tracked()
{
    return FontUpdateTracker_o::vo_GetStatics()->m_Tracked;
}

void FontUpdateTracker_o::TrackText(Text_o* t)
{
    Font_o* font = vo::NullCheck(t)->get_font();
    if (IsNull(font))
        return;
    FontTextsMap* tracked = vo_GetStatics()->m_Tracked;
    TextSet* texts = nullptr;
    if (!tracked->TryGetValue(font, &texts))
    {
        if (tracked->Count() == 0)
            Font_o::add_textureRebuilt(FontTrackerRebuildHandler());
        texts = TextSet::New();
        tracked->Add(font, texts);
    }
    texts->Add(t);
}

void FontUpdateTracker_o::UntrackText(Text_o* t)
{
    Font_o* font = vo::NullCheck(t)->get_font();
    if (IsNull(font))
        return;
    FontTextsMap* tracked = vo_GetStatics()->m_Tracked;
    TextSet* texts = nullptr;
    if (!tracked->TryGetValue(font, &texts))
        return;
    texts->Remove(t);
    if (texts->Count() == 0)
    {
        tracked->Remove(font);
        if (tracked->Count() == 0)
            Font_o::remove_textureRebuilt(FontTrackerRebuildHandler());
    }
}

void FontUpdateTracker_o::RebuildForFont(Font_o* f)
{
    TextSet* texts = nullptr;
    if (!vo_GetStatics()->m_Tracked->TryGetValue(f, &texts))
        return;
    for (auto it = texts->Begin(); it.MoveNext();)
        vo::NullCheck(it.Current())->FontTextureChanged();
}
} // namespace DorodEngine::UI
