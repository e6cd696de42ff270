// The records of prepared render-loop work that a device runs through
// GfxDevice::ExecuteAsync: the argument (the loop record its jobs read:
// forward, deferred, motion-vector, depth and replacement passes, shadow-map
// jobs) and one scratch per render job. Both are reference counted with
// atomic counts, so that whoever prepared them and the jobs running them can
// all hold them.
#pragma once

#include "Runtime/Threads/ThreadSharedObject.h"

class GfxDevice;

struct GfxDeviceAsyncCommand
{
    // The loop record shared by every job of one command.
    class Arg : public ThreadSharedObject<Arg>
    {
    public:
        explicit Arg(MemLabel label) : ThreadSharedObject<Arg>(label) {}
        ~Arg() override {}
    };

    // The record of one render job: its range and what it holds while it
    // runs. Written only by its own job.
    class ArgScratch : public Arg
    {
    public:
        explicit ArgScratch(MemLabel label) : Arg(label) {}
        ~ArgScratch() override {}
        // Drops what the job held (a loop's scratch: its reference on the
        // camera's render context). ExecuteAsync calls it once the job has
        // run, on the same thread.
        virtual void ReleaseScratch() {}

        // The device that runs the job, stored by ExecuteAsync before the
        // job function is called.
        GfxDevice* device = nullptr;
    };
};
