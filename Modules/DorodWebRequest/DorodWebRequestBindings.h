// The web request module's bindings to scripts: the redirect resolution
// through the managed WebRequestUtils.RedirectTo; and the lifecycle entries
// of the scripting modules of the web request family.
#pragma once

#include "Runtime/Utilities/CoreString.h"

// Registers the module's natives and installs the managed redirect
// resolver. Main thread, at start-up; a second call changes nothing.
void RegisterInternalCalls_DorodWebRequest();

class ModuleLifecycleCallbacks;
// The web request family's scripting modules (the requests', the audio
// download's and WWW's) each register an entry that does nothing in the
// initialise, reserved and clean-up lists: the requests' real start and
// shutdown are RegisterDorodWebRequestModule's. Main thread, during the
// static registration.
void RegisterDorodWebRequestScriptingModules(ModuleLifecycleCallbacks& callbacks);

// A redirect's "Location" resolved against url by
// "DorodEngineInternal.WebRequestUtils::RedirectTo" of the web request
// assembly. An exception it raises is logged after
// "DorodWebRequest redirect failed: " and the URL becomes empty; without
// the assembly the engine's own resolution answers. Main thread.
core::string ResolveRedirectThroughScripting(const core::string& url, const core::string& location, bool& failed);
