// The Metal tests' fixture: a profile with a device, the device made through
// its factory path, and everything put back afterwards. Console prints are
// captured so that tests can look for the back end's messages.
#pragma once

#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

class MetalConsoleCapture
{
public:
    MetalConsoleCapture()
    {
        Texts().clear();
        SetConsoleHandler(&Handle);
    }
    ~MetalConsoleCapture() { SetConsoleHandler(nullptr); }
    // How often a whole console print equals text.
    static size_t Count(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        size_t n = 0;
        for (const std::string& t : Texts())
            n += t == text ? 1 : 0;
        return n;
    }

private:
    static std::vector<std::string>& Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static bool Handle(int32_t, const char* format, va_list args)
    {
        char text[4096];
        va_list copy;
        va_copy(copy, args);
        std::vsnprintf(text, sizeof text, format, copy);
        va_end(copy);
        std::lock_guard<std::mutex> lock(Mutex());
        Texts().push_back(text);
        return false;
    }
};

class MetalDeviceTest : public ::testing::Test
{
protected:
    // A family-3 device unless a test changes the profile before MakeDevice.
    static mtl::MetalProfile Family3Profile()
    {
        mtl::MetalProfile profile;
        profile.hasDevice = true;
        profile.featureSets = mtl::FeatureSetsOfFamily(3);
        return profile;
    }

    void SetUp() override { ResetMetalFrameNumbers(); }

    void TearDown() override
    {
        DestroyDevice();
        // The GPU has run everything: no CPU access met bytes in use.
        EXPECT_EQ(mtl::GetHazardCount(), 0u) << "the layer logged a hazard";
        mtl::ResetMetalLayerForTests();
        DorodResetMetalShellForTests();
        ResetMetalFrameNumbers();
    }

    GfxDeviceMetal* MakeDevice(const mtl::MetalProfile& profile = Family3Profile())
    {
        mtl::SetMetalProfile(profile);
        m_Device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
        return m_Device;
    }

    void DestroyDevice()
    {
        if (m_Device == nullptr)
            return;
        mtl::HoldGpu(false);
        mtl::WaitUntilGpuIdle();
        m_Device->~GfxDeviceMetal();
        MemoryFree(m_Device, kMemGfxDevice);
        m_Device = nullptr;
    }

    mtl::AutoreleasePool m_Pool;
    MetalConsoleCapture m_Console;
    GfxDeviceMetal* m_Device = nullptr;
};
