// The web request module's bindings to scripts: the redirect resolution
// through the managed WebRequestUtils.RedirectTo.
#pragma once

#include "Runtime/Utilities/CoreString.h"

// Registers the module's natives and installs the managed redirect
// resolver. Main thread, at start-up; a second call changes nothing.
void RegisterInternalCalls_DorodWebRequest();

// A redirect's "Location" resolved against url by
// "DorodEngineInternal.WebRequestUtils::RedirectTo" of the web request
// assembly. An exception it raises is logged after
// "DorodWebRequest redirect failed: " and the URL becomes empty; without
// the assembly the engine's own resolution answers. Main thread.
core::string ResolveRedirectThroughScripting(const core::string& url, const core::string& location, bool& failed);
