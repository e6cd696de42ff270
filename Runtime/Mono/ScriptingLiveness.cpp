#include "Runtime/Mono/ScriptingLiveness.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/Mono/CoreScriptingClasses.h"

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

vo::LivenessState* StateOf(void* state)
{
    return static_cast<vo::LivenessState*>(state);
}
} // namespace

ScriptingWrapperLiveness::ScriptingWrapperLiveness(Report report, void* userData)
{
    ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    if (!vo::IsInitialized() || engineObject == nullptr)
        return;
    m_State = vo::LivenessBegin(engineObject, INT_MAX, report, userData, nullptr, nullptr);
}

ScriptingWrapperLiveness::~ScriptingWrapperLiveness()
{
    if (m_State != nullptr)
        vo::LivenessEnd(StateOf(m_State));
}

void ScriptingWrapperLiveness::FromObject(ScriptingObjectPtr root)
{
    if (m_State != nullptr && root != nullptr)
        vo::LivenessFromObject(StateOf(m_State), root);
}

void ScriptingWrapperLiveness::FromHandles(const uint32_t* engineHandles, size_t count)
{
    if (m_State == nullptr)
        return;
    ScriptingLivenessHandleList list = {engineHandles, count};
    vo::LivenessFromStrongHandles(StateOf(m_State), &IsEngineOwnedHandle, &list);
}

void ScriptingWrapperLiveness::FromStatics()
{
    if (m_State != nullptr)
        vo::LivenessFromStatics(StateOf(m_State));
}
