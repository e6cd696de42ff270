#pragma once

// The execution of command buffers on the graphics device. Compiled into
// DorodGraphics (it binds render textures and draws meshes); its start-up
// installs the event lists' executor and the render loops' camera-event
// service.

#include <cstdint>

class GlobalShaderState;
class Shader;
class ShaderPropertySheet;
class SharedMaterialData;
namespace ShaderLab
{
class Pass;
class SubProgram;
} // namespace ShaderLab

// Applies pass passIndex of shader with the material data for one draw of a
// command buffer: the vertex channels it reads, or -1 when nothing could be
// applied (the draw is skipped); the chosen programs of the six stages go
// into programs (null where none). By default the shared material pass
// application; tests install their own (null restores the default).
using CommandBufferPassApplyFunc = int (*)(const SharedMaterialData& data, GlobalShaderState& context, Shader* shader,
                                           ShaderLab::Pass* pass, int passIndex,
                                           const ShaderPropertySheet* customProperties,
                                           ShaderLab::SubProgram** programs);
void SetCommandBufferPassApplyFunc(CommandBufferPassApplyFunc func);

// The bit of the pass context's state word set while a command buffer runs.
enum : uint32_t
{
    kPassContextInsideCommandBuffer = 1u << 23
};

// Installs and removes the executor (the runtime's start-up and clean-up run
// these; tests may call them directly).
void InstallCommandBufferExecution();
void RemoveCommandBufferExecution();
