// DorodEngine.StateMachineBehaviour: the base of script assets attached to a
// state of an animator controller. The animator tells each of a state's
// behaviours when the state is entered, updated (each evaluation while it
// runs) and left, with the animator, the state's information and the layer;
// the base messages do nothing.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/AnimationModule/AnimatorStateInfo.h"
#include "Managed/DorodEngine/AnimationModule/AnimationModule.h"
#include "Managed/DorodEngine/ScriptableObject.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(StateMachineBehaviour, ScriptableObject_o, kAnimationModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassAbstract,
    // The ScriptableObject constructor.
    CTOR(Public, ()),
    METHOD(Public | Virtual | NewSlot, void, OnStateEnter,
           (Animator_o * animator, AnimatorStateInfo_v stateInfo, int32_t layerIndex)),
    METHOD(Public | Virtual | NewSlot, void, OnStateUpdate,
           (Animator_o * animator, AnimatorStateInfo_v stateInfo, int32_t layerIndex)),
    METHOD(Public | Virtual | NewSlot, void, OnStateExit,
           (Animator_o * animator, AnimatorStateInfo_v stateInfo, int32_t layerIndex)));

// The three messages through the behaviour's class, so overrides run.
void StateMachineBehaviour_Enter(StateMachineBehaviour_o* behaviour, Animator_o* animator,
                                 AnimatorStateInfo_v stateInfo, int32_t layerIndex);
void StateMachineBehaviour_Update(StateMachineBehaviour_o* behaviour, Animator_o* animator,
                                  AnimatorStateInfo_v stateInfo, int32_t layerIndex);
void StateMachineBehaviour_Exit(StateMachineBehaviour_o* behaviour, Animator_o* animator,
                                AnimatorStateInfo_v stateInfo, int32_t layerIndex);
} // namespace DorodEngine
