// The command buffer the device is filling, with its open render (or
// parallel render) and compute encoders, and the operations every part of the
// back end uses to get an encoder, to commit and to wait. Only one encoder is
// open at a time; blit encoders live for one operation.
//
// Used only on the thread that executes device commands.
#pragma once

#include "Platform/Metal/Metal.h"

class GfxDevice;

class MetalCommandContext
{
public:
    // device is the real device, whose state is forgotten when the display's
    // command queue changes.
    explicit MetalCommandContext(GfxDevice* device = nullptr) : m_Device(device) {}
    MetalCommandContext(const MetalCommandContext&) = delete;
    MetalCommandContext& operator=(const MetalCommandContext&) = delete;

    // Takes the main display's command queue; when it differs from the one in
    // use while a command buffer is being filled, the device forgets its
    // state and the buffer is committed first. Then makes a command buffer if
    // there is none. Without a queue nothing is made.
    void AcquireCommandBuffer();
    // A new command buffer of the queue in use, enqueued at once.
    void CreateCommandBuffer();
    // Ends the compute encoder, lets the constant data start a new block,
    // commits and waits (0 not, 1 until scheduled, 2 until completed). Nothing
    // without a command buffer. The render encoder must be ended before.
    void Commit(int waitMode);
    void EndComputeEncoder();
    // Stores the descriptor, acquires a command buffer and opens a (parallel)
    // render encoder with it; null when Metal refuses.
    mtl::RenderCommandEncoder* BeginRenderEncoder(mtl::RenderPassDescriptor* descriptor, bool parallel);
    void EndRenderEncoder();
    // Opens a compute encoder on the command buffer (acquired first) unless
    // one is open.
    mtl::ComputeCommandEncoder* BeginComputeEncoder();
    mtl::ComputeCommandEncoder* GetComputeEncoder() const { return m_ComputeEncoder.Get(); }
    // A new blit encoder of the command buffer (acquired first); the caller
    // ends it at once.
    mtl::BlitCommandEncoder* BeginBlitEncoder();

    mtl::CommandBuffer* GetCommandBuffer() const { return m_CommandBuffer.Get(); }
    mtl::RenderCommandEncoder* GetRenderEncoder() const { return m_RenderEncoder.Get(); }
    mtl::ParallelRenderCommandEncoder* GetParallelRenderEncoder() const { return m_ParallelEncoder.Get(); }
    bool IsParallel() const { return m_Parallel; }
    mtl::RenderPassDescriptor* GetRenderPassDescriptor() const { return m_RenderPassDescriptor.Get(); }

    // Called at commit so that the next draw takes a new constant block (the
    // constant ring installs it).
    void SetCommitCallback(void (*callback)(void* user), void* user)
    {
        m_CommitCallback = callback;
        m_CommitUser = user;
    }

    // Drops every Metal object (device destruction): open encoders are ended
    // first, a pending command buffer is dropped uncommitted.
    void ReleaseObjects();

private:
    GfxDevice* m_Device;
    mtl::Ref<mtl::CommandBuffer> m_CommandBuffer;
    mtl::Ref<mtl::ParallelRenderCommandEncoder> m_ParallelEncoder;
    mtl::Ref<mtl::RenderCommandEncoder> m_RenderEncoder;
    mtl::Ref<mtl::ComputeCommandEncoder> m_ComputeEncoder;
    bool m_Parallel = false;
    mtl::Ref<mtl::RenderPassDescriptor> m_RenderPassDescriptor;
    void (*m_CommitCallback)(void* user) = nullptr;
    void* m_CommitUser = nullptr;
};
