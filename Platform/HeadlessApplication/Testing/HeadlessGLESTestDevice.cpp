/*
 * Sets up the process-wide graphics state a drawing test needs in the constructor and takes it
 * down in the destructor, with the saved graphics caps put back last.
 */
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"

#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"

HeadlessGLESTestDevice::HeadlessGLESTestDevice(int width, int height, int selectedAPI)
{
    PrepareGLESTestEnvironment();
    InstallGraphicsFormatTables();
    // Copied before the device is created, so the destructor restores the values from before it.
    m_SavedCaps = GetGraphicsCaps();
    CreateTextureIdMap();
    InstallGfxDeviceFactoryGLES();
    HeadlessGLESOptions options;
    options.selectedAPI = selectedAPI;
    options.width = width;
    options.height = height;
    InstallHeadlessGLES(options);
    m_Device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
    // The destructor still runs after this return: it skips the device but removes the factory and
    // the headless display.
    if (m_Device == nullptr)
        return;
    // Programs are made for the real device's renderer.
    SetRealGfxDevice(m_Device);
    SetGfxDevice(m_Device);
    m_Device->SetInsideFrame(true);
    InstallGpuProgramFactoryGLES();
    if (!IsShaderLabInitialized())
        InitializeShaderLab();
}

HeadlessGLESTestDevice::~HeadlessGLESTestDevice()
{
    SetGpuProgramFactories(nullptr, nullptr);
    if (m_Device != nullptr)
    {
        m_Device->SetInsideFrame(false);
        SetGfxDevice(nullptr);
        // Destroyed in place, then the block is returned under its kMemGfxDevice label; by now the
        // device is no longer the current one.
        m_Device->~GfxDeviceGLES();
        MemoryFree(m_Device, kMemGfxDevice);
    }
    RemoveGfxDeviceFactoryGLES();
    UninstallHeadlessGLES();
    SetRealGfxDevice(nullptr);
    GetGraphicsCaps() = m_SavedCaps;
}
