// The capability record and the frame counters that the device base reads
// and writes.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
