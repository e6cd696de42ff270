// What the Metal back end's tests share: a layer profile with a family-3
// device that the back end runs on, its classes looked up, an autorelease pool per test, the console captured, and the layer
// put back afterwards (its rejected calls are failures of the test).
#pragma once

#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

class MetalBackEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mtl::MetalProfile profile;
        profile.hasDevice = true;
        profile.featureSets = mtl::FeatureSetsOfFamily(3);
        mtl::SetMetalProfile(profile);
        m_Pool.reset(new mtl::AutoreleasePool());
        m_Device = DorodGetMetalDevice();
        LoadMetalClasses();
        SetMetalDevice(m_Device);
        ConsoleText() = &m_Console;
        SetConsoleHandler(&CaptureConsole);
        m_SavedCaps = new GraphicsCaps(GetGraphicsCaps());
        m_RejectedAtStart = mtl::GetRejectedCallCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(mtl::GetRejectedCallCount(), m_RejectedAtStart + m_ExpectedRejections)
            << "the layer refused calls the test did not expect";
        SetConsoleHandler(nullptr);
        ConsoleText() = nullptr;
        GetGraphicsCaps() = *m_SavedCaps;
        delete m_SavedCaps;
        // What the test's encoders and command buffers hold goes before the
        // device does.
        m_Queue = nullptr;
        m_Pool.reset();
        SetMetalDevice(nullptr);
        mtl::HoldGpu(false);
        mtl::WaitUntilGpuIdle();
        // The GPU has run everything: no CPU access met bytes in use.
        EXPECT_EQ(mtl::GetHazardCount(), 0u) << "the layer logged a hazard";
        mtl::ResetMetalLayerForTests();
        DorodResetMetalShellForTests();
    }

    // A render encoder over a fresh 16 x 16 target.
    mtl::RenderCommandEncoder* NewRenderEncoder()
    {
        if (!m_Queue)
            m_Queue = m_Device->NewCommandQueue();
        mtl::Ref<mtl::TextureDescriptor> descriptor = mtl::Ref<mtl::TextureDescriptor>::Adopt(new mtl::TextureDescriptor);
        descriptor->width = descriptor->height = 16;
        mtl::Ref<mtl::Texture> target = m_Device->NewTexture(descriptor.Get());
        mtl::Ref<mtl::RenderPassDescriptor> pass = mtl::Ref<mtl::RenderPassDescriptor>::Adopt(new mtl::RenderPassDescriptor);
        pass->ColorAttachment(0)->texture = target;
        return m_Queue->GetCommandBuffer()->GetRenderCommandEncoder(pass.Get());
    }

    std::unique_ptr<mtl::AutoreleasePool> m_Pool;
    mtl::Device* m_Device = nullptr;
    mtl::Ref<mtl::CommandQueue> m_Queue;
    std::string m_Console;
    uint64_t m_ExpectedRejections = 0;

private:
    static std::string*& ConsoleText()
    {
        static std::string* s_Text = nullptr;
        return s_Text;
    }
    static bool CaptureConsole(int32_t, const char* format, va_list args)
    {
        char text[4096];
        std::vsnprintf(text, sizeof(text), format, args);
        if (ConsoleText() != nullptr)
            *ConsoleText() += text;
        return false;
    }

    GraphicsCaps* m_SavedCaps = nullptr;
    uint64_t m_RejectedAtStart = 0;
};
