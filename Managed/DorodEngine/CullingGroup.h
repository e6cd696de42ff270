// DorodEngine.CullingGroup: the engine's visibility and distance events of a
// set of spheres, delivered to a script callback. The native group is kept
// in the first field (0 once disposed); groups are made by the engine, and
// must be disposed explicitly. DorodEngine.CullingGroupEvent: one change
// as the engine writes it (8 bytes).
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(CullingGroupEvent, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, int32_t, m_Index),
    FIELD(Private, uint8_t, m_PrevState),
    FIELD(Private, uint8_t, m_ThisState),
    // Two spare bytes follow: the engine's records are 8 bytes apart.
    METHOD(Public | SpecialName, int32_t, get_index, ()));
static_assert(sizeof(CullingGroupEvent_v) == 8, "events cross as 8-byte records");

namespace CullingGroupNested
{
// CullingGroup/StateChanged: void (CullingGroupEvent sphere); its declaring
// type is CullingGroup.
void StateChanged_Hook(vo::ClassInfo* klass);
VO_MANAGED_DELEGATE(StateChanged, kCoreModuleAssembly, "", vo::kClassNestedPublic, void(CullingGroupEvent_v),
                    StateChanged_Hook);
} // namespace CullingGroupNested
using CullingGroup_StateChanged_o = CullingGroupNested::StateChanged_o;

VO_MANAGED_CLASS(CullingGroup, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, intptr_t, m_Ptr),
    FIELD(Private, CullingGroup_StateChanged_o*, m_OnStateChanged),
    // Destroys and frees the native group, if any, and clears m_Ptr.
    METHOD(Public | Virtual, void, Dispose, ()),
    // Reports a group nobody disposed (while m_Ptr is set), then the base.
    METHOD(Protected | Virtual, void, Finalize, ()),
    METHOD(Private, void, FinalizerFailure, ()),
    METHOD(Public | SpecialName, CullingGroup_StateChanged_o*, get_onStateChanged, ()),
    METHOD(Public | SpecialName, void, set_onStateChanged, (CullingGroup_StateChanged_o* value)),
    // Called by the engine with its records: each goes to the slot, read
    // afresh before each record.
    METHOD(Private, void, SendEvents, (intptr_t eventsPtr, int32_t count)));
} // namespace DorodEngine
