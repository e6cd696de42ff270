// SpaceShooter.NoticePanel: the HUD's message box with one or two choices.
// Show stores the answer callback, writes the message, shows the pair or
// the single choice, raises the animator's "Shown" flag and plays the fifth
// preset sound; Confirm and Cancel play the second preset sound, answer
// true or false (when there is a callback) and hide the panel.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
// NoticeAnswer: void (bool confirmed).
VO_MANAGED_DELEGATE(NoticeAnswer, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(bool));

VO_MANAGED_CLASS(NoticePanel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::UI::Text_o*, messageText),
    FIELD(Public, DorodEngine::GameObject_o*, pairedObjectA),
    FIELD(Public, DorodEngine::GameObject_o*, pairedObjectB),
    FIELD(Public, DorodEngine::GameObject_o*, singleObject),
    FIELD(Private | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Private | NonSerialized, NoticeAnswer_o*, callback),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, Show, (vo::Vo2ZozString * message, bool twoChoices, NoticeAnswer_o* answer)),
    METHOD(Public, void, Confirm, ()),
    METHOD(Public, void, Cancel, ()),
    METHOD(Public, void, Hide, ()),
    STATIC_METHOD(Public, void, SetActiveSafe, (DorodEngine::Component_o * component, bool active)),
    CPP(static void SetObjectActive(DorodEngine::GameObject_o* go, bool active); void Answer(bool confirmed);));
} // namespace SpaceShooter
