/*
 * Keeps one command buffer being filled and hands out encoders on it. The Begin methods acquire
 * the buffer on demand, the End methods close what is open, and Commit detaches the buffer so that
 * the next Begin starts a new one. Metal allows one open encoder per command buffer, so callers
 * have to end one kind before they begin another.
 */
#include "Runtime/GfxDevice/metal/MetalCommandContext.h"

#include "Platform/Metal/MetalShell.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"

void MetalCommandContext::AcquireCommandBuffer()
{
    mtl::CommandQueue* displayQueue = DorodGetMetalCommandQueue();
    mtl::CommandQueue* current = GetMetalCommandQueue();
    // Without a buffer in progress there is nothing to hand over and the queue is simply replaced
    // below. After the commit m_CommandBuffer is null, so the last step makes a buffer on the new
    // queue.
    if (m_CommandBuffer && current != nullptr && displayQueue != nullptr && displayQueue != current)
    {
        // The display surface was made anew with another queue: what was
        // recorded goes to the old queue before anything uses the new one.
        if (m_Device != nullptr)
            m_Device->InvalidateState();
        Commit(0);
    }
    // Once the display's record is gone the device keeps the queue it had
    // (it holds a reference to it).
    if (displayQueue != nullptr)
        SetMetalCommandQueue(displayQueue);
    if (!m_CommandBuffer)
        CreateCommandBuffer();
}

void MetalCommandContext::CreateCommandBuffer()
{
    mtl::CommandQueue* queue = GetMetalCommandQueue();
    if (queue == nullptr)
        return;
    m_CommandBuffer = queue->GetCommandBuffer();
    // Fixes the buffer's place in the queue's execution order now, not at commit.
    m_CommandBuffer->Enqueue();
}

void MetalCommandContext::Commit(int waitMode)
{
    if (!m_CommandBuffer)
        return;
    // Metal does not accept a commit while an encoder is still open.
    EndComputeEncoder();
    if (m_CommitCallback != nullptr)
        m_CommitCallback(m_CommitUser);
    // The local reference keeps the buffer alive for the waits after the member is cleared.
    mtl::Ref<mtl::CommandBuffer> commandBuffer = m_CommandBuffer;
    m_CommandBuffer = nullptr;
    commandBuffer->Commit();
    if (waitMode == 1)
        commandBuffer->WaitUntilScheduled();
    else if (waitMode == 2)
        commandBuffer->WaitUntilCompleted();
}

void MetalCommandContext::EndComputeEncoder()
{
    if (!m_ComputeEncoder)
        return;
    m_ComputeEncoder->EndEncoding();
    m_ComputeEncoder = nullptr;
}

mtl::RenderCommandEncoder* MetalCommandContext::BeginRenderEncoder(mtl::RenderPassDescriptor* descriptor, bool parallel)
{
    // Stays stored even when no encoder can be opened; EndRenderEncoder clears it.
    m_RenderPassDescriptor = descriptor;
    AcquireCommandBuffer();
    if (!m_CommandBuffer)
        return nullptr;
    if (parallel)
    {
        m_ParallelEncoder = m_CommandBuffer->GetParallelRenderCommandEncoder(descriptor);
        m_Parallel = true;
        if (m_ParallelEncoder)
            m_RenderEncoder = m_ParallelEncoder->GetRenderCommandEncoder();
    }
    else
    {
        m_Parallel = false;
        m_RenderEncoder = m_CommandBuffer->GetRenderCommandEncoder(descriptor);
    }
    return m_RenderEncoder.Get();
}

void MetalCommandContext::EndRenderEncoder()
{
    m_RenderPassDescriptor = nullptr;
    if (m_Parallel)
    {
        // Metal requires the child encoder to end before its parallel parent.
        if (m_RenderEncoder)
            m_RenderEncoder->EndEncoding();
        if (m_ParallelEncoder)
            m_ParallelEncoder->EndEncoding();
        m_ParallelEncoder = nullptr;
        m_Parallel = false;
    }
    else if (m_RenderEncoder)
        m_RenderEncoder->EndEncoding();
    m_RenderEncoder = nullptr;
}

mtl::ComputeCommandEncoder* MetalCommandContext::BeginComputeEncoder()
{
    if (m_ComputeEncoder)
        return m_ComputeEncoder.Get();
    AcquireCommandBuffer();
    if (m_CommandBuffer)
        m_ComputeEncoder = m_CommandBuffer->GetComputeCommandEncoder();
    return m_ComputeEncoder.Get();
}

mtl::BlitCommandEncoder* MetalCommandContext::BeginBlitEncoder()
{
    AcquireCommandBuffer();
    return m_CommandBuffer ? m_CommandBuffer->GetBlitCommandEncoder() : nullptr;
}

void MetalCommandContext::ReleaseObjects()
{
    // Metal does not allow an encoder to be released without EndEncoding, so the encoders end
    // before the buffer goes.
    if (m_RenderEncoder || m_ParallelEncoder)
        EndRenderEncoder();
    EndComputeEncoder();
    m_CommandBuffer = nullptr;
    m_RenderPassDescriptor = nullptr;
}
