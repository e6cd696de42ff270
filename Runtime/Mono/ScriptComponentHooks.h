// The scripting bridge's fillers of the object model's script seams: the
// component rules' ComponentScriptServices (scripts and their classes, the
// add of script components, cloning them with their managed instance) and
// the loader's LoadedScriptBinder (a loaded behaviour bound to its script).
#pragma once

struct ComponentScriptServices;
struct LoadedScriptBinder;

const ComponentScriptServices& GetScriptingComponentScriptServices();
const LoadedScriptBinder& GetScriptingLoadedScriptBinder();

// Installs both (the player's start-up) / removes both (its clean-up). Main
// thread, while nothing loads.
void InstallScriptComponentHooks();
void RemoveScriptComponentHooks();
