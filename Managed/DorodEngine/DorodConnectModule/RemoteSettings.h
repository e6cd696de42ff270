// DorodEngine.RemoteSettings: the static event Updated that the engine
// raises after the remote settings were updated, with its delegate type
// RemoteSettings/UpdatedEventHandler.
#pragma once

#include "Platform/ScriptingRuntime/VoAsyncResult.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
struct RemoteSettings_UpdatedEventHandler_o : vo::Vo2ZozMulticastDelegate
{
    VO_CLASS();
};
void RemoteSettings_UpdatedEventHandler_Invoke(RemoteSettings_UpdatedEventHandler_o* self);
vo::Vo2ZozObject* RemoteSettings_UpdatedEventHandler_BeginInvoke(RemoteSettings_UpdatedEventHandler_o* self,
                                                                 vo::AsyncCallback_o* callback,
                                                                 vo::Vo2ZozObject* object);
void RemoteSettings_UpdatedEventHandler_EndInvoke(RemoteSettings_UpdatedEventHandler_o* self,
                                                  vo::Vo2ZozObject* result);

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
