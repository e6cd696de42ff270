// Shader (ClassID 48): a shader asset. Its persistent data is the parsed
// description (m_ParsedForm, a SerializedShader), the per-platform tables of
// compressed program blobs and the shaders it depends on.
//
// Stored fields, in order: m_Name, m_ParsedForm, the five platform tables
// (platforms, offsets, compressedLengths, decompressedLengths,
// compressedBlob), m_Dependencies, m_ShaderIsBaked. The tables are never
// kept: reading passes them to UnpackPlatformBlob, which keeps the running
// platform's decompressed blob, and writing stores them empty, with
// m_ShaderIsBaked always 1.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

struct SerializedShader;
struct SerializedSubProgram;
namespace ShaderLab
{
class SubProgram;
class ParsedShader;
} // namespace ShaderLab

// The stored platform tables of a shader: entry i is the blob of compiler
// platform platforms[i], its compressed bytes at
// compressedBlob[offsets[i], offsets[i] + compressedLengths[i]), which
// decompress to decompressedLengths[i] bytes. Nothing here has been checked.
struct ShaderPlatformTables
{
    dynamic_array<uint32_t> platforms{kMemShader};
    dynamic_array<uint32_t> offsets{kMemShader};
    dynamic_array<uint32_t> compressedLengths{kMemShader};
    dynamic_array<uint32_t> decompressedLengths{kMemShader};
    dynamic_array<uint8_t> compressedBlob{kMemShader};
};

class Shader : public NamedObject
{
    DOROD_DECLARE_OBJECT(Shader, NamedObject)
    DOROD_DECLARE_SERIALIZE(Shader)
public:
    // Constructed by the class factory (or a subclass) under label, with an
    // empty serialized form; not registered. Main thread, or the loading
    // thread for mode 1.
    Shader(MemLabel label, ObjectCreationMode mode);
    ~Shader() override;

    // The serialized form, or null once it has been released. Owned by the
    // shader.
    SerializedShader* GetParsedForm() { return m_ParsedForm; }
    const SerializedShader* GetParsedForm() const { return m_ParsedForm; }
    // Frees the serialized form and the blob (done once the runtime shader is
    // built from them). Writing the shader afterwards logs an error and writes
    // nothing; reading it again creates a new form. Main thread.
    void ReleaseSerializedForm();

    // The running platform's decompressed program blob (empty when the data
    // had none for it).
    dynamic_array<uint8_t>& GetBlob() { return m_Blob; }
    const dynamic_array<uint8_t>& GetBlob() const { return m_Blob; }
    // The shaders this one depends on.
    dynamic_array<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    const dynamic_array<PPtr<Shader>>& GetDependencies() const { return m_Dependencies; }
    bool IsShaderBaked() const { return m_ShaderIsBaked; }
    // The name messages give the shader: its object name, else the name of
    // its serialized form.
    const char* GetMessageName() const;

    // The runtime variant of a serialized sub-program on this device, from
    // its entry in shader's blob (ShaderBinaryData.h); shader may be null.
    // Owner: the caller. Main thread.
    static ShaderLab::SubProgram* CreateFromBinaryData(const SerializedSubProgram& ssp,
                                                       GpuProgramNameList* usedNames, const Shader* shader);
    void SetShaderIsBaked(bool baked) { m_ShaderIsBaked = baked; }

    // The runtime form, or null before it is built or when the shader has
    // no usable sub-shader. Owned by the shader.
    ShaderLab::ParsedShader* GetShaderLabShader() const { return m_ShaderLabShader; }
    // Builds the runtime form from the serialized form, once: the serialized
    // name becomes the shader's name; a form left without a sub-shader is
    // dropped with the console lines of an unsupported shader. Answers
    // whether the shader has a runtime form. A shader reached again while its
    // own form is being built (a fall-back cycle) answers false. Main thread.
    bool EnsureRuntimeForm();
    // EnsureRuntimeForm for every shader the name registry lists, in its
    // order (the player's start-up, once the global managers are loaded).
    // Nothing without a registry. Main thread.
    static void EnsureRegisteredRuntimeForms();
    // Whether the shader has a runtime form with a sub-shader.
    bool IsSupported() const { return m_ShaderLabShader != nullptr; }

    // The per-frame maintenance of shaders changed since the last frame (the
    // player loop, once a frame). No shader is rebuilt at run time yet, so
    // there is nothing to do. Main thread.
    static void FrameMaintenance();

private:
    // Takes the running platform's entry out of the stored tables into the
    // blob buffer; the tables themselves are not kept. The loading thread or
    // the main thread, while the shader is read.
    void UnpackPlatformBlob(const ShaderPlatformTables& tables);

    SerializedShader* m_ParsedForm;
    dynamic_array<uint8_t> m_Blob;
    dynamic_array<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked;
    ShaderLab::ParsedShader* m_ShaderLabShader = nullptr;
    bool m_RuntimeFormTried = false;
    bool m_BuildingRuntimeForm = false;
};
