// What the graphics device asks of the texture and mesh code after it lost
// its context (ReloadGraphicsResources, Runtime/GfxDevice/GfxDeviceServices.h).
#pragma once

// Unloads every texture from the device, forced, and uploads it again: from
// the pixels in memory, or read again from its file when it dropped them.
// Textures made no longer readable by Apply stay without device data.
// Main thread.
void ReloadAllTexturesAndMeshes();

// Installs the reload above as the device's texture-and-mesh reload hook;
// Remove takes it out again. The player's start-up and shutdown call them.
void InstallGraphicsReloadHooks();
void RemoveGraphicsReloadHooks();
