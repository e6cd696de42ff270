// The application's standard folders, as the scripting API reports them.
//
// The data folder sits in the application's folder: the bundle folder that
// the shell installs in the local file system, else the folder of the running
// executable (/proc/self/exe). The persistent data, the temporary cache and the
// user configuration follow the XDG base-directory rules, each in a "dorod3d"
// folder: XDG_DATA_HOME, XDG_CACHE_HOME and XDG_CONFIG_HOME, whose defaults are
// $HOME/.local/share, $HOME/.cache and $HOME/.config. A variable that is unset,
// empty or not an absolute path is ignored (the rules say so), and the default
// applies; without an absolute HOME there is no default and the folder is
// unknown (empty).
//
// Every result is a new string under label 68 (String). Any thread; the
// environment must not change meanwhile.
#pragma once

#include "Runtime/Utilities/CoreString.h"

// The local file system's application contents folder joined with "Data";
// empty when the file system or the application folder is unknown.
core::string GetDataPath();
// GetDataPath joined with "Raw".
core::string GetStreamingAssetsPath();
// The persistent data folder, created with its parents when missing; empty
// when it is unknown or cannot be created. A folder set with
// SetPersistentDataPathOverride takes the place of the XDG one.
core::string GetPersistentDataPath();
// The shell's persistent data folder (an empty folder puts the XDG rule
// back). Set before the scripts run; not for concurrent use with readers.
void SetPersistentDataPathOverride(const core::string& folder);
// The temporary cache folder, ensured in the same way.
core::string GetTemporaryCachePath();
// The user configuration folder, ensured in the same way.
core::string GetUserConfigPath();
// "Shared".
core::string GetSharedCacheFolderName();

// The folder that an XDG variable names: the variable's value when it is an
// absolute path, else $HOME joined with homeDefault, else empty. Not created.
core::string GetXDGBaseFolder(const char* variable, const char* homeDefault);
