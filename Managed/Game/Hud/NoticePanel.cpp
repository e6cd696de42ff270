/*
 * Runs a message box from opening to answer. Show stores the delegate to call, fills in the text,
 * picks the layout and raises an animator flag; Confirm and Cancel both pass through Answer, so
 * the sound, the callback and the hiding keep one order. The text, the choice objects and the
 * animator are tested before use, so a panel lacking some of them still runs the other steps.
 */
#include "Managed/Game/Hud/NoticePanel.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

namespace
{
vo::Vo2ZozString* ShownFlag()
{
    return VO_LITERAL("Shown");
}

void PlayPreset(int32_t preset)
{
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    if (audio == nullptr)
        return;
    // 5 picks the fifth preset and any other number the second; the callers here pass 5 and 2.
    if (preset == 5)
        audio->PlayPresetSound5();
    else
        audio->PlayPresetSound2();
}
} // namespace

void NoticePanel_o::Awake()
{
    animator = DorodEngine::Component_GetComponentOf<DorodEngine::Animator_o>(this);
}

void NoticePanel_o::SetObjectActive(DorodEngine::GameObject_o* go, bool active)
{
    if (Object_o::op_Implicit(go))
        go->SetActive(active);
}

void NoticePanel_o::SetActiveSafe(DorodEngine::Component_o* component, bool active)
{
    if (Object_o::op_Implicit(component))
        component->get_gameObject()->SetActive(active);
}

void NoticePanel_o::Show(vo::Vo2ZozString* message, bool twoChoices, NoticeAnswer_o* answer)
{
    callback = answer;
    if (Object_o::op_Implicit(messageText))
        messageText->set_text(message);
    SetObjectActive(pairedObjectA, twoChoices);
    SetObjectActive(pairedObjectB, twoChoices);
    SetObjectActive(singleObject, !twoChoices);
    if (Object_o::op_Implicit(animator))
        animator->SetBool(ShownFlag(), true);
    PlayPreset(5);
}

void NoticePanel_o::Answer(bool confirmed)
{
    PlayPreset(2);
    // Show accepts a null answer, so a plain notice still sounds and hides.
    if (callback != nullptr)
        callback->Invoke(confirmed);
    Hide();
}

void NoticePanel_o::Confirm()
{
    Answer(true);
}

void NoticePanel_o::Cancel()
{
    Answer(false);
}

void NoticePanel_o::Hide()
{
    if (Object_o::op_Implicit(animator))
        animator->SetBool(ShownFlag(), false);
}
} // namespace SpaceShooter
