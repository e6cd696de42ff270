// DorodEngine.RemoteSettings: the static event Updated that the engine
// raises after the remote settings were updated, with its delegate type
// RemoteSettings/UpdatedEventHandler.
#pragma once

#include "Managed/DorodEngine/DorodConnectModule/DorodConnectModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace DorodEngine
{
struct RemoteSettings_o;
namespace RemoteSettingsNested
{
// RemoteSettings/UpdatedEventHandler: void (); its declaring type is
// RemoteSettings.
void UpdatedEventHandler_Hook(vo::ClassInfo* klass);
VO_MANAGED_DELEGATE(UpdatedEventHandler, kDorodConnectModuleAssembly, "", vo::kClassNestedPublic, void(),
                    UpdatedEventHandler_Hook);
} // namespace RemoteSettingsNested
using RemoteSettings_UpdatedEventHandler_o = RemoteSettingsNested::UpdatedEventHandler_o;

// The event slot, null until something subscribes.
#define DORODENGINE_REMOTESETTINGS_FIELDS(FIELD, STATIC) \
    STATIC(RemoteSettings_UpdatedEventHandler_o*, Updated, vo::kFieldPrivate)
struct RemoteSettings_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
struct RemoteSettings_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_REMOTESETTINGS_FIELDS)
};

void RemoteSettings_add_Updated(RemoteSettings_UpdatedEventHandler_o* value);
void RemoteSettings_remove_Updated(RemoteSettings_UpdatedEventHandler_o* value);
// Called by the engine, on its thread, after the remote settings were
// updated: raises Updated when it has handlers.
void RemoteSettings_CallOnUpdate();
} // namespace DorodEngine
