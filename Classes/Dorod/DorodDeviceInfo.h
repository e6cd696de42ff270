// What the device is, worked out from the platform's raw answers: the
// generation of a model string, the screen density of a generation and the
// network reachability of the system's flags. Pure functions; any thread.
// (The system version as a number is DorodIOSVersionNumberFromString, in
// Runtime/Utilities/SystemVersionNumber.h.)
#pragma once

#include "Runtime/Utilities/SystemVersionNumber.h"

#include <cstdint>

// The device generation of a "hw.machine" model string such as "iPhone10,6":
// the known models, else 10001 for another iPhone, 10002 for another iPad,
// 10003 for another iPod, and 0 for anything else (a simulator, null).
int32_t DorodDeviceGenerationFromModel(const char* model);

// The screen density in dots per inch of a generation; 0 when unknown.
int32_t DorodDeviceDPIFromGeneration(int32_t generation);

// Whether the generation's device takes a stylus.
bool DorodDeviceGenerationSupportsStylus(int32_t generation);

// Internet reachability of the system's flags for the zero address:
// 0 not reachable (or reachable only through a connection that is still to be
// made off the carrier network), 1 through the carrier data network, 2 else.
int32_t DorodInternetReachabilityFromFlags(bool reachable, bool connectionRequired, bool isWWAN);
