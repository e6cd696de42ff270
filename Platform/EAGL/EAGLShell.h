// The shell functions the OpenGL ES back end asks about its context and
// device.
#pragma once

#include <cstdint>

class EAGLContext;

// The calling thread's current EAGL context, or null.
EAGLContext* DorodGetCurrentContext();

// The device's graphics memory estimate in MB: the physical memory in MB
// raised to the next power of two, divided by 4. Any thread.
int DorodGetGraphicsMemoryMB();
// The same rule for a given physical memory size in MB (0 gives 0).
int DorodGraphicsMemoryMBFromPhysical(uint64_t physicalMB);

// The device generation: the headless device answers through the shell
// services (Classes/Dorod, DorodDeviceGeneration), whose headless answer is
// 0, an unknown model; the capability detection then takes the lower tier.
