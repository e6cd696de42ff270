// What the graphics device needs of the player and cannot reach itself: the
// player settings that device creation reads and writes (multithreaded
// rendering, graphics jobs), and the native plug-ins' render events, which
// the device hands to the plug-in registry with the real device bracketing
// each call. The shell installs these before it creates the device and
// removes them after the device is gone. Main thread.
#pragma once

void InstallGfxDevicePlayerHooks();
void RemoveGfxDevicePlayerHooks();
