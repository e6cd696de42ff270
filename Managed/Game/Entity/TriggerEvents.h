// SpaceShooter.TriggerEvents: forwards its object's 2D trigger messages to
// three lists of listeners: enter to onBegin, stay to onStay, exit to onEnd,
// each called with (its own object, the other collider). AddListeners
// appends each handler given (a null one leaves its list as it is); there is
// no removal.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(TriggerHandler, kGameAssembly, "SpaceShooter", vo::kClassPublic,
                    void(DorodEngine::GameObject_o*, DorodEngine::Collider2D_o*));

VO_MANAGED_CLASS(TriggerEvents, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, TriggerHandler_o*, onBegin),
    FIELD(Public | NonSerialized, TriggerHandler_o*, onStay),
    FIELD(Public | NonSerialized, TriggerHandler_o*, onEnd),
    METHOD(Public, void, AddListeners, (TriggerHandler_o * begin, TriggerHandler_o* stay, TriggerHandler_o* end)),
    METHOD(Private, void, OnTriggerEnter2D, (DorodEngine::Collider2D_o * other)),
    METHOD(Private, void, OnTriggerStay2D, (DorodEngine::Collider2D_o * other)),
    METHOD(Private, void, OnTriggerExit2D, (DorodEngine::Collider2D_o * other)));
} // namespace SpaceShooter
