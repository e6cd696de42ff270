// DorodEngine.RemoteSettings: the static event Updated that the engine
// raises after the remote settings were updated, with its delegate type
// RemoteSettings/UpdatedEventHandler.
#pragma once

#include "Managed/DorodEngine/DorodConnectModule/DorodConnectModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace DorodEngine
{
namespace RemoteSettingsNested
{
// RemoteSettings/UpdatedEventHandler: void (); its declaring type is
// RemoteSettings.
void UpdatedEventHandler_Hook(vo::ClassInfo* klass);
VO_MANAGED_DELEGATE(UpdatedEventHandler, kDorodConnectModuleAssembly, "", vo::kClassNestedPublic, void(),
                    UpdatedEventHandler_Hook);
} // namespace RemoteSettingsNested
using RemoteSettings_UpdatedEventHandler_o = RemoteSettingsNested::UpdatedEventHandler_o;

// CallOnUpdate: called by the engine, on its thread, after the remote
// settings were updated: raises Updated when it has handlers.
VO_MANAGED_CLASS(RemoteSettings, vo::Object_o, kDorodConnectModuleAssembly, "DorodEngine",
    vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, NO_CTOR(),
    // The event slot, null until something subscribes.
    STATIC_FIELD(Private, RemoteSettings_UpdatedEventHandler_o*, Updated),
    STATIC_METHOD(Public | SpecialName, void, add_Updated, (RemoteSettings_UpdatedEventHandler_o* value)),
    STATIC_METHOD(Public | SpecialName, void, remove_Updated, (RemoteSettings_UpdatedEventHandler_o* value)),
    STATIC_METHOD(Public, void, CallOnUpdate, ()));
} // namespace DorodEngine
