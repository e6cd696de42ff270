// The Metal back end's GPU program: one vertex or fragment stage given as
// Metal shading language source in the sub-program's platform data. It keeps
// the source and entry-point name and compiles one function per remap key on
// demand; the pipeline cache asks for fragment functions with a given input
// and output remap. Applying parameters writes a value stream into the
// device's constant slices and binds textures and compute buffers.
//
// Programs are created and applied on the thread that executes device
// commands; the function map has no lock.
#pragma once

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/metal/MetalProgramData.h"
#include "Runtime/Utilities/CoreString.h"

#include <unordered_map>

class GpuProgramMetal : public GpuProgram
{
public:
    enum Stage : int32_t
    {
        kStageVertex = 1,
        kStageFragment = 2
    };

    // device compiles the program's libraries; null (no Metal device)
    // compiles nothing.
    explicit GpuProgramMetal(mtl::Device* device);
    ~GpuProgramMetal() override;

    // Stage 1 for type 23, else 2; keeps name and source and builds the
    // no-remap function, marking the program unsupported without one.
    void CreateFromShaderLabSource(int programType, const char* entryName, const char* source, size_t length);
    // For built-in shaders: stage 1 is vertex, any other value fragment.
    // Whether the no-remap function was obtained.
    bool CreateFromSource(int stage, const char* source, size_t length, const char* entryName);

    // The function compiled with the remap key (autoreleased), or null; a
    // failure is not remembered, so a later call compiles again.
    mtl::Function* GetFunction(MetalRemapKey key);

    // Writes the value stream of a draw; a stream that does not fit the
    // parameters is reported once per program and applied up to that point.
    void ApplyParameters(GfxDevice& device, MetalProgramTargets& targets, const GpuProgramParameters& parameters,
                         const uint8_t* stream, size_t size);

    int GetStage() const { return m_Stage; }
    const core::string& GetSource() const { return m_Source; }
    const core::string& GetEntryName() const { return m_EntryName; }
    size_t GetFunctionCount() const { return m_Functions.size(); }
    // The label the pipeline cache gives what it builds from the program
    // (GfxDevice::SetGpuProgramName); empty by default.
    const core::string& GetDebugName() const { return m_DebugName; }
    void SetDebugName(const char* name) { m_DebugName = name != nullptr ? name : ""; }
    // The vertex attribute each shader channel is read from (-1: not read);
    // channel i reads attribute i until the program's map is given.
    const int32_t* GetChannelAttributes() const { return m_ChannelAttributes; }
    void SetChannelAttributes(const int32_t attributes[8])
    {
        for (int i = 0; i < 8; ++i)
            m_ChannelAttributes[i] = attributes[i];
    }

private:
    void SetStage(int stage);

    mtl::Device* m_Device;
    core::string m_DebugName;
    core::string m_Source;
    core::string m_EntryName;
    std::unordered_map<MetalRemapKey, mtl::Ref<mtl::Function>> m_Functions;
    int32_t m_Stage = kStageFragment;
    int32_t m_ChannelAttributes[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    bool m_ReportedBadStream = false;
};

// Compiles a library from source text (prefixed by the remap defines unless
// key is the no-remap key) with fast math as asked. A compiler error or
// warning prints its description ("<unknown>" without one) and failure
// reason, then the source line by line; a library that came with a warning is
// still returned. Null without a device or on failure.
mtl::Ref<mtl::Library> CreateMetalLibraryFromSource(mtl::Device* device, const char* source, size_t length,
                                                    bool fastMath, MetalRemapKey key);
// The function of that name, or null with "Metal: Failed to get shader entry
// point '%s'\n" printed.
mtl::Ref<mtl::Function> GetMetalFunctionByName(mtl::Library* library, const char* entryName);

// The program factory for types 23 and 24: a program over the back end's
// Metal device from a MetalProgramBlob; a blob whose source offset is not inside it
// gives a program without source that is not marked unsupported.
GpuProgram* CreateGpuProgramMetal(int programType, const uint8_t* code, size_t codeSize, GpuProgramCreateInfo& info);
// Installs the factory through SetGpuProgramFactories (GLSL types then make
// nothing); the Metal device calls it when it is created.
void InstallGpuProgramFactoryMetal();
