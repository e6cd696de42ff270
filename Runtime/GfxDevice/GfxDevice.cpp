#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
GfxDevice* g_GfxDevice = nullptr;
} // namespace

GfxDevice* GetGfxDevicePtr()
{
    return g_GfxDevice;
}

bool IsGfxDevice()
{
    return g_GfxDevice != nullptr;
}

void SetGfxDevice(GfxDevice* device)
{
    g_GfxDevice = device;
}
