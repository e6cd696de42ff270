#include "Managed/UI/UIModule.h"

#include "Managed/UI/Utility/AnimationTriggers.h"
#include "Managed/UI/Utility/ColorBlock.h"
#include "Managed/UI/Utility/ColorTween.h"
#include "Managed/UI/Utility/FloatTween.h"
#include "Managed/UI/Utility/ITweenValue.h"
#include "Managed/UI/Utility/IndexedSet.h"
#include "Managed/UI/Utility/ListPool.h"
#include "Managed/UI/Utility/Navigation.h"
#include "Managed/UI/Utility/ObjectPool.h"
#include "Managed/UI/Utility/SetPropertyUtility.h"
#include "Managed/UI/Utility/SpriteState.h"
#include "Managed/UI/Utility/TweenRunner.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Runtime/Serialize/FieldRename.h"

namespace DorodEngine::UI
{
namespace
{
// Data stored under the settings' former field keys still loads.
void RegisterUISettingsRenames()
{
    RegisterFieldRename("ColorBlock", "normalColor", "m_NormalColor");
    RegisterFieldRename("ColorBlock", "highlightedColor", "m_HighlightedColor");
    RegisterFieldRename("ColorBlock", "m_SelectedColor", "m_HighlightedColor");
    RegisterFieldRename("ColorBlock", "pressedColor", "m_PressedColor");
    RegisterFieldRename("ColorBlock", "disabledColor", "m_DisabledColor");
    RegisterFieldRename("ColorBlock", "fadeDuration", "m_FadeDuration");
    RegisterFieldRename("SpriteState", "highlightedSprite", "m_HighlightedSprite");
    RegisterFieldRename("SpriteState", "m_SelectedSprite", "m_HighlightedSprite");
    RegisterFieldRename("SpriteState", "pressedSprite", "m_PressedSprite");
    RegisterFieldRename("SpriteState", "disabledSprite", "m_DisabledSprite");
    RegisterFieldRename("AnimationTriggers", "normalTrigger", "m_NormalTrigger");
    RegisterFieldRename("AnimationTriggers", "highlightedTrigger", "m_HighlightedTrigger");
    RegisterFieldRename("AnimationTriggers", "m_SelectedTrigger", "m_HighlightedTrigger");
    RegisterFieldRename("AnimationTriggers", "pressedTrigger", "m_PressedTrigger");
    RegisterFieldRename("AnimationTriggers", "disabledTrigger", "m_DisabledTrigger");
    RegisterFieldRename("Navigation", "mode", "m_Mode");
    RegisterFieldRename("Navigation", "selectOnUp", "m_SelectOnUp");
    RegisterFieldRename("Navigation", "selectOnDown", "m_SelectOnDown");
    RegisterFieldRename("Navigation", "selectOnLeft", "m_SelectOnLeft");
    RegisterFieldRename("Navigation", "selectOnRight", "m_SelectOnRight");
}
} // namespace

vo::ImageInfo* RegisterUIClasses()
{
    RegisterUISettingsRenames();
    return vo::RegisterAssemblyClasses(kUIAssembly);
}
} // namespace DorodEngine::UI

// The metadata of the classes of this assembly's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::UI::ObjectPool1_o);
VO_DEFINE_TYPE(DorodEngine::UI::ListPool1_o);
VO_DEFINE_TYPE(DorodEngine::UI::IndexedSet1_o);
VO_DEFINE_TYPE(DorodEngine::UI::ColorBlock_v);
VO_DEFINE_TYPE(DorodEngine::UI::SpriteState_v);
VO_DEFINE_TYPE(DorodEngine::UI::AnimationTriggers_o);
VO_DEFINE_TYPE(DorodEngine::UI::Navigation_v);
VO_DEFINE_TYPE(DorodEngine::UI::Navigation_Mode_v);
VO_DEFINE_TYPE(DorodEngine::UI::SetPropertyUtility_o);
VO_DEFINE_TYPE(DorodEngine::UI::ITweenValue_o);
VO_DEFINE_TYPE(DorodEngine::UI::ColorTween_v);
VO_DEFINE_TYPE(DorodEngine::UI::ColorTween_ColorTweenMode_v);
VO_DEFINE_TYPE(DorodEngine::UI::ColorTween_ColorTweenCallback_o);
VO_DEFINE_TYPE(DorodEngine::UI::FloatTween_v);
VO_DEFINE_TYPE(DorodEngine::UI::FloatTween_FloatTweenCallback_o);
VO_DEFINE_TYPE(DorodEngine::UI::TweenRunner1_o);
