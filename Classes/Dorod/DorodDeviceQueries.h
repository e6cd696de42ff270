// The device as the engine and the managed API ask about it: names, system,
// identifiers, processors, memory and screen facts. Each answer comes from
// the shell's services (DorodShellServices.h) on first request and is kept
// for the process's life, except where a value is said to be asked again.
// Main thread.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

// The device's name, system name and system version; null when the platform
// gives none (asked again next time).
const char* DorodDeviceName();
const char* DorodSystemName();
const char* DorodSystemVersion();
// "<system name> <system version>" (an absent part empty).
core::string DorodGetOperatingSystem();

// The vendor identifier; DorodDeviceUniqueIdentifier is the same value, kept
// on its own. Null when there is none.
const char* DorodVendorIdentifier();
const char* DorodDeviceUniqueIdentifier();
// The advertising identifier, asked anew on every call (the kept copy is
// replaced only when it changed); null when the advertising service is
// absent and nothing was kept. Tracking: false without the service.
const char* DorodAdvertisingIdentifier();
bool DorodAdvertisingTrackingEnabled();
// The advertising identifier ("" when there is none) and the tracking flag,
// for the engine's advertising-identifier requests (the player installs it
// as their fetcher); always true.
bool DorodGetAdvertisingIdentifierInfo(core::string& identifier, bool& trackingEnabled);

// The processor count (the services', else the system's; kept when
// positive), the architecture's name ("UNKNOWN" when the system gives none)
// and the frequency (0: not known on this platform).
int32_t DorodGetCPUCount();
core::string DorodGetCPUTypeName();
int32_t DorodGetCPUFrequency();
// The physical memory in MB (the services', else the system's; kept when
// non-zero, 0 when neither says).
int32_t DorodGetPhysicalMemoryMB();
// (The graphics memory estimate is the OpenGL ES back end's
// DorodGetGraphicsMemoryMB, Platform/EAGL/EAGLShell.h.)

// Facts of the model: its screen density, whether it takes a stylus, whether
// it is an iPhone; and whether the main screen shows the P3 gamut.
int32_t DorodDeviceDPI();
bool DorodDeviceSupportsStylus();
bool DorodDeviceIsIPhone();
bool DorodDeviceIsWideGamut();

// Forgets every kept answer (tests).
void ResetDorodDeviceQueries();
