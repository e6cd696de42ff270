// The base of prepared render-loop work that a device runs through
// GfxDevice::ExecuteAsync (forward, deferred, motion-vector, depth and
// replacement passes, shadow-map jobs). Reference counted, so that whoever
// prepared it and the device running it can both hold it.
#pragma once

#include "Runtime/Threads/ThreadSharedObject.h"

class GfxDevice;

struct GfxDeviceAsyncCommandArg : public SharedObjectBase
{
    explicit GfxDeviceAsyncCommandArg(MemLabel label) : SharedObjectBase(label) {}

    // Called by ExecuteAsync once the command's function has run with this
    // argument, on the same thread.
    virtual void ExecuteCompleted() {}

    // The device that runs the command, set by ExecuteAsync before the
    // function is called.
    GfxDevice* device = nullptr;
};
