/*
 * Keeps small HUD widgets in step with the director, its level controller and its unit registry.
 * Most of them show the current value or wait in OnEnable, subscribe to an event there and
 * unsubscribe in OnDisable, while StageCounterText polls and CoverPanel is set from outside. The
 * Widget helpers reach the sources and return null when one is absent, in which case a widget does
 * nothing.
 */
#include "Managed/Game/Hud/StageWidgets.h"

#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Menus/UiRoot.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <algorithm>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Object_o;

GameDirector_o* WidgetDirector()
{
    // Exists is asked first, so get_Instance is called only when there is a director to return.
    return Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance() : nullptr;
}

LevelController_o* WidgetLevels()
{
    GameDirector_o* director = WidgetDirector();
    LevelController_o* levels = director != nullptr ? director->get_LevelController() : nullptr;
    // An object that fails the engine's bool conversion is turned into a plain null, so callers
    // need only a pointer test.
    return Object_o::op_Implicit(levels) ? levels : nullptr;
}

UnitRegistry_o* WidgetRegistry()
{
    GameDirector_o* director = WidgetDirector();
    UnitRegistry_o* registry = director != nullptr ? director->get_UnitRegistry() : nullptr;
    return Object_o::op_Implicit(registry) ? registry : nullptr;
}

template <class D> vo::Vo2ZozDelegate** WidgetEvent(D** field)
{
    // Passes on the address of the typed event field, not its value, so that EventAdd and
    // EventRemove can change the field itself.
    return reinterpret_cast<vo::Vo2ZozDelegate**>(field);
}
} // namespace

void StageValueText_o::Awake()
{
    label = GetComponent<DorodEngine::UI::Text_o>();
}

void StageValueText_o::OnEnable()
{
    LevelController_o* levels = WidgetLevels();
    StageRecord_o* record = levels != nullptr ? levels->get_Stage() : nullptr;
    if (record == nullptr)
        return;
    // Shown before subscribing, as the event reports only later changes. Without a record there is
    // no subscription either, until the next enable.
    Show(static_cast<float>(record->number));
    // The handler is found by name and parameter count, so renaming OnStageChanged or changing its
    // parameters means changing the lookups here and in OnDisable.
    vo::EventAdd(WidgetEvent(&record->changed),
                 StageChanged_o::New(this, vo::ClassGetMethod(vo_Class(), "OnStageChanged", 1)));
}

void StageValueText_o::OnDisable()
{
    LevelController_o* levels = WidgetLevels();
    StageRecord_o* record = levels != nullptr ? levels->get_Stage() : nullptr;
    // A new delegate with the same target and method stands for the one added in OnEnable, so that
    // one need not be kept.
    if (record != nullptr)
        vo::EventRemove(WidgetEvent(&record->changed),
                        StageChanged_o::New(this, vo::ClassGetMethod(vo_Class(), "OnStageChanged", 1)));
}

void StageValueText_o::OnStageChanged(StageRecord_o* record)
{
    if (record != nullptr)
        Show(static_cast<float>(record->number));
}

void StageValueText_o::Show(float value)
{
    if (!Object_o::op_Implicit(label))
        return;
    label->set_text(value > 0.0f ? vo::Format(kStageValueFormat, value) : VO_LITERAL(""));
}

void StageMessageText_o::Awake()
{
    label = GetComponent<DorodEngine::UI::Text_o>();
}

void StageMessageText_o::OnEnable()
{
    if (LevelController_o* levels = WidgetLevels())
        vo::EventAdd(WidgetEvent(&levels->stageAnnounced),
                     StageAnnounced_o::New(this, vo::ClassGetMethod(vo_Class(), "OnStageEvent", 1)));
}

void StageMessageText_o::OnDisable()
{
    if (LevelController_o* levels = WidgetLevels())
        vo::EventRemove(WidgetEvent(&levels->stageAnnounced),
                        StageAnnounced_o::New(this, vo::ClassGetMethod(vo_Class(), "OnStageEvent", 1)));
}

// Builds the announcement text, restarts the hide timer and shows the label again, since Update
// may have disabled it after an earlier announcement.
void StageMessageText_o::OnStageEvent(int32_t kind)
{
    LevelController_o* levels = WidgetLevels();
    StageDescription_o* info = levels != nullptr ? levels->stageDescription : nullptr;
    // Without a stage description the kind text is still formatted, with a null name and wrapped
    // false.
    vo::Vo2ZozObject* name = nullptr;
    bool wrapped = false;
    if (info != nullptr)
    {
        wrapped = info->wrapped;
        // A textId of 0 or less means the description carries its own name; a positive one is
        // looked up in the UI root, and gives an empty name when there is no root.
        if (info->textId <= 0)
            name = info->name;
        else
        {
            UiRoot_o* root = UiRoot_o::get_Current();
            name = Object_o::op_Implicit(root) ? root->GetText(info->textId) : VO_LITERAL("");
        }
    }
    if (Object_o::op_Implicit(label))
        label->set_text(GameUtil_o::FormatKindText(kind, name, wrapped));
    if (autoHide)
        hideAt = DorodEngine::Time_o::get_time() + duration;
    if (Object_o::op_Implicit(label))
        label->set_enabled(true);
}

void StageMessageText_o::Update()
{
    // A hideAt of 0 means nothing is waiting to be hidden. An announcement at 10 s with a duration
    // of 3 hides the label on the first frame after 13 s.
    if (!autoHide || hideAt <= 0.0f || DorodEngine::Time_o::get_time() <= hideAt)
        return;
    hideAt = 0.0f;
    if (Object_o::op_Implicit(label))
        label->set_enabled(false);
}

void StageCounterText_o::Awake()
{
    label = GetComponent<DorodEngine::UI::Text_o>();
}

void StageCounterText_o::Update()
{
    LevelController_o* levels = WidgetLevels();
    // The stage state is tested each frame because the widget holds no subscription; until it
    // exists the label keeps its text.
    if (!Object_o::op_Implicit(label) || levels == nullptr || levels->get_StageState() == nullptr)
        return;
    label->set_text(vo::Format(kStageCounterFormat, levels->get_StageState()->GetValue(kStageCounterKind)));
}

void IconRow_o::Awake()
{
    icons = IconRowList::New();
}

void IconRow_o::OnEnable()
{
    UnitRegistry_o* registry = WidgetRegistry();
    if (registry == nullptr)
        return;
    SetCount(registry->lives);
    vo::EventAdd(WidgetEvent(&registry->livesChanged),
                 CountChanged_o::New(this, vo::ClassGetMethod(vo_Class(), "OnCountChanged", 1)));
}

void IconRow_o::OnDisable()
{
    if (UnitRegistry_o* registry = WidgetRegistry())
        vo::EventRemove(WidgetEvent(&registry->livesChanged),
                        CountChanged_o::New(this, vo::ClassGetMethod(vo_Class(), "OnCountChanged", 1)));
}

void IconRow_o::OnCountChanged(int32_t n)
{
    SetCount(n);
}

// Brings the row to n icons: clamps, makes the icons still lacking, then switches each one on or
// off. The list only grows, so a life regained shows an existing icon again.
void IconRow_o::SetCount(int32_t n)
{
    if (n == shown)
        return;
    n = std::clamp(n, 0, kIconRowMax);
    // Tested again after clamping: with 10 shown, a count of 12 becomes 10 and needs no work.
    if (n == shown)
        return;
    shown = n;
    if (icons == nullptr)
        icons = IconRowList::New();
    DorodEngine::Transform_o* row = get_transform();
    // The prefab test also ends the loop when there is nothing to copy; otherwise the count could
    // never reach shown.
    while (icons->Count() < shown && Object_o::op_Implicit(iconPrefab))
    {
        auto* icon = static_cast<DorodEngine::GameObject_o*>(
            Object_o::Instantiate(iconPrefab, row->position(), DorodEngine::Quaternion_v::identity()));
        DorodEngine::Transform_o* t = icon->get_transform();
        // Parenting with true keeps the icon's world placement, which can alter its local values;
        // the position, scale and rotation are therefore set afterwards.
        t->SetParent(row, true);
        icons->Add(icon);
        auto* rect = DorodEngine::GameObject_GetComponentOf<DorodEngine::RectTransform_o>(icon);
        const float width = Object_o::op_Implicit(rect) ? rect->get_sizeDelta().x : 0.0f;
        const DorodEngine::Vector3_v at = t->get_localPosition();
        // The icon is already in the list, so Count() - 1 is its own index: the third icon, 60
        // wide, lands at x = 60 + 2 * 75 = 210. Its y and z stay as they are.
        t->set_localPosition(DorodEngine::Vector3_v{width + static_cast<float>(icons->Count() - 1) * kIconRowSpacing, at.y, at.z});
        t->set_localScale(DorodEngine::Vector3_v{1.0f, 1.0f, 1.0f});
        t->set_localRotation(DorodEngine::Quaternion_v::identity());
    }
    // Going from 5 to 3 leaves icons 0 to 2 active and hides 3 and 4.
    for (int32_t i = 0; i < icons->Count(); ++i)
        if (Object_o::op_Implicit(icons->At(i)))
            icons->At(i)->SetActive(i < shown);
}

int32_t IconRow_o::get_Shown()
{
    return shown;
}

IconRowList* IconRow_o::get_Icons()
{
    return icons;
}

void StatusText_o::Awake()
{
    label = GetComponent<DorodEngine::UI::Text_o>();
    // Clears any text set in the scene, so the label is blank if OnEnable finds no director.
    if (Object_o::op_Implicit(label))
        label->set_text(VO_LITERAL(""));
}

void StatusText_o::OnEnable()
{
    GameDirector_o* director = WidgetDirector();
    if (director == nullptr)
        return;
    SetText(director->get_StatusText());
    // SetText serves both as the direct call above and as the event's handler, so its signature
    // must keep matching the event.
    vo::EventAdd(WidgetEvent(&director->onStatusChanged),
                 StatusChanged_o::New(this, vo::ClassGetMethod(vo_Class(), "SetText", 1)));
}

void StatusText_o::OnDisable()
{
    if (GameDirector_o* director = WidgetDirector())
        vo::EventRemove(WidgetEvent(&director->onStatusChanged),
                        StatusChanged_o::New(this, vo::ClassGetMethod(vo_Class(), "SetText", 1)));
}

void StatusText_o::SetText(vo::Vo2ZozString* text)
{
    if (Object_o::op_Implicit(label))
        label->set_text(text);
}

void CoverPanel_o::Awake()
{
    // Replaces whatever was assigned to the public field with the animator on this object.
    animator = GetComponent<DorodEngine::Animator_o>();
}

void CoverPanel_o::Set(bool shown, bool second)
{
    // Without an animator the call is dropped and not remembered, so the caller has to set the
    // state again later.
    if (!Object_o::op_Implicit(animator))
        return;
    animator->SetBool(vo::StringNew(kCoverSecondParameter), second);
    animator->SetBool(vo::StringNew(kCoverShownParameter), shown);
}
} // namespace SpaceShooter
