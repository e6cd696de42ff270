#include "Runtime/Mono/ScriptingLiveness.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"

#include <algorithm>
#include <climits>

namespace
{
struct ScriptingLivenessHandleList
{
    const uint32_t* handles;
    size_t count;
};

bool IsEngineOwnedHandle(uint32_t handle, vo::Vo2ZozObject*, void* userData)
{
    const ScriptingLivenessHandleList* list = static_cast<const ScriptingLivenessHandleList*>(userData);
    return std::binary_search(list->handles, list->handles + list->count, handle);
}

ScriptingLivenessState WrapperLivenessStateOf(void* state)
{
    return static_cast<ScriptingLivenessState>(state);
}
} // namespace

ScriptingLivenessState ScriptingLivenessBegin(ScriptingClassPtr filter, int maxCount,
                                              ScriptingLivenessCallback callback, void* userData,
                                              ScriptingWorldCallback onStopWorld, ScriptingWorldCallback onStartWorld)
{
    return vo::LivenessBegin(filter, maxCount, callback, userData, onStopWorld, onStartWorld);
}
void ScriptingLivenessFromRoot(ScriptingLivenessState state) { vo::LivenessFromRoot(state); }
void ScriptingLivenessFromStatics(ScriptingLivenessState state) { vo::LivenessFromStatics(state); }
void ScriptingLivenessFromObject(ScriptingLivenessState state, ScriptingObjectPtr root)
{
    vo::LivenessFromObject(state, root);
}
void ScriptingLivenessFromStrongHandles(ScriptingLivenessState state, ScriptingLivenessHandleFilter skip,
                                        void* userData)
{
    vo::LivenessFromStrongHandles(state, skip, userData);
}
void ScriptingLivenessEnd(ScriptingLivenessState state) { vo::LivenessEnd(state); }

ScriptingWrapperLiveness::ScriptingWrapperLiveness(Report report, void* userData)
{
    ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    if (!vo::IsInitialized() || engineObject == nullptr)
        return;
    // The walk's stop-the-world and resume callbacks have nothing to do here.
    m_State = ScriptingLivenessBegin(engineObject, INT_MAX, report, userData, nullptr, nullptr);
}

ScriptingWrapperLiveness::~ScriptingWrapperLiveness()
{
    if (m_State != nullptr)
        ScriptingLivenessEnd(WrapperLivenessStateOf(m_State));
}

void ScriptingWrapperLiveness::FromObject(ScriptingObjectPtr root)
{
    if (m_State != nullptr && root != nullptr)
        ScriptingLivenessFromObject(WrapperLivenessStateOf(m_State), root);
}

void ScriptingWrapperLiveness::FromHandles(const uint32_t* engineHandles, size_t count)
{
    if (m_State == nullptr)
        return;
    ScriptingLivenessHandleList list = {engineHandles, count};
    ScriptingLivenessFromStrongHandles(WrapperLivenessStateOf(m_State), &IsEngineOwnedHandle, &list);
}

void ScriptingWrapperLiveness::FromStatics()
{
    if (m_State != nullptr)
        ScriptingLivenessFromStatics(WrapperLivenessStateOf(m_State));
}
