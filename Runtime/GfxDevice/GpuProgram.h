// A compiled shader stage of a back end. The device destroys programs
// through this base.
#pragma once

class GpuProgram
{
public:
    GpuProgram() = default;
    virtual ~GpuProgram() {}
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;
};
