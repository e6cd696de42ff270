/*
 * Delivers the enter, update and exit messages to a behaviour's own override. Each free function
 * finds the base class's method once, by name and signature, and calls it virtually on the
 * behaviour it is given. The base methods are empty, so a subclass overrides just the messages it
 * needs.
 */
#include "Managed/DorodEngine/AnimationModule/StateMachineBehaviour.h"

#include "Platform/ScriptingRuntime/VoCall.h"

namespace DorodEngine
{
namespace
{
// Serves both the lookup and the virtual calls, so the two agree on the arguments.
typedef void StateMessage(Animator_o*, AnimatorStateInfo_v, int32_t);

const vo::MethodInfo* StateMessageMethod(const char* name)
{
    return vo::FindMethod<StateMessage>(StateMachineBehaviour_o::vo_Class(), name);
}
} // namespace

void StateMachineBehaviour_o::Constructor() {}

void StateMachineBehaviour_o::OnStateEnter(Animator_o*, AnimatorStateInfo_v, int32_t) {}

void StateMachineBehaviour_o::OnStateUpdate(Animator_o*, AnimatorStateInfo_v, int32_t) {}

void StateMachineBehaviour_o::OnStateExit(Animator_o*, AnimatorStateInfo_v, int32_t) {}

void StateMachineBehaviour_Enter(StateMachineBehaviour_o* behaviour, Animator_o* animator,
                                 AnimatorStateInfo_v stateInfo, int32_t layerIndex)
{
    // Found on the first call and kept. The base method stands for the virtual slot, so one
    // pointer serves every subclass.
    static const vo::MethodInfo* s_Method = StateMessageMethod("OnStateEnter");
    vo::CallVirtual<StateMessage>(vo::NullCheck(behaviour), s_Method, animator, stateInfo, layerIndex);
}

void StateMachineBehaviour_Update(StateMachineBehaviour_o* behaviour, Animator_o* animator,
                                  AnimatorStateInfo_v stateInfo, int32_t layerIndex)
{
    static const vo::MethodInfo* s_Method = StateMessageMethod("OnStateUpdate");
    vo::CallVirtual<StateMessage>(vo::NullCheck(behaviour), s_Method, animator, stateInfo, layerIndex);
}

void StateMachineBehaviour_Exit(StateMachineBehaviour_o* behaviour, Animator_o* animator,
                                AnimatorStateInfo_v stateInfo, int32_t layerIndex)
{
    static const vo::MethodInfo* s_Method = StateMessageMethod("OnStateExit");
    vo::CallVirtual<StateMessage>(vo::NullCheck(behaviour), s_Method, animator, stateInfo, layerIndex);
}
} // namespace DorodEngine
