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
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

struct SerializedShader;
struct SerializedSubProgram;
namespace ShaderLab
{
class SubProgram;
class ParsedShader;
class Pass;
} // namespace ShaderLab

// The stored platform tables of a shader: entry i is the blob of compiler
// platform platforms[i], its compressed bytes at
// compressedBlob[offsets[i], offsets[i] + compressedLengths[i]), which
// decompress to decompressedLengths[i] bytes. Nothing here has been checked.
// Only ever a temporary of one read, so on the temp allocator.
struct ShaderPlatformTables
{
    dynamic_array<uint32_t> platforms{kMemTempAlloc};
    dynamic_array<uint32_t> offsets{kMemTempAlloc};
    dynamic_array<uint32_t> compressedLengths{kMemTempAlloc};
    dynamic_array<uint32_t> decompressedLengths{kMemTempAlloc};
    dynamic_array<uint8_t> compressedBlob{kMemTempAlloc};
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

    // On the loading thread: a shader still on the shared default form is
    // detached from it, to be built on the main thread.
    void AwakeOnLoadingThread() override;
    // On the main thread after loading: EnsureRuntimeForm.
    void AwakeAfterLoad(int awakeMode) override;
    // Deletes the runtime form (unless it is the shared default) and the
    // serialized form; materials then rebuild their shared data.
    void CleanupBeforeDestroy() override;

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

    // The runtime form: the shader's own, or the shared default form (the
    // error shader's) before it is built and when the shader has no usable
    // sub-shader; null while neither exists. Owned by the shader unless it is
    // the shared default.
    ShaderLab::ParsedShader* GetShaderLabShader() const { return m_ShaderLabShader; }
    // Builds the runtime form from the serialized form, once: the serialized
    // name becomes the shader's name; a form left without a sub-shader is
    // dropped with the console lines of an unsupported shader and the shader
    // takes the shared default form. The serialized form and the blob are
    // released afterwards. Answers whether the shader has a runtime form of
    // its own. A shader reached again while its own form is being built (a
    // fall-back cycle) answers false and has no form meanwhile. Main thread.
    bool EnsureRuntimeForm();
    // The error shader, then EnsureRuntimeForm for every shader the name
    // registry lists, in its order (the player's start-up, once the global
    // managers are loaded). Main thread.
    static void EnsureRegisteredRuntimeForms();
    // Whether the shader has a runtime form of its own (not the shared
    // default).
    bool IsSupported() const { return m_ShaderLabShader != nullptr && m_ShaderLabShader != s_DefaultParsedShader; }

    // The first pass, over the sub-shaders and their passes in order, whose
    // "LIGHTMODE" is "SHADOWCASTER", with its index in its sub-shader; null
    // and 0 when none (or no form).
    static ShaderLab::Pass* FindShadowCasterPass(const ShaderLab::ParsedShader* form, int& passIndex);
    // The shadow-caster pass of sub-shader index: null (0) when it has none,
    // its own when it records one, else the shader's cached pass and index.
    ShaderLab::Pass* GetShadowCasterPass(int subShaderIndex, int& passIndex) const;

    // The built-in error shader ("Internal-ErrorShader.shader"), fetched from
    // the built-in resources on first use; once found, its runtime form
    // becomes the shared default form. Null (asked again on the next call)
    // while the resource is missing.
    static Shader* GetErrorShader();
    static Shader* GetErrorShaderAtStartup() { return GetErrorShader(); }
    // The cached error shader, without fetching it.
    static Shader* GetCachedErrorShader() { return s_ErrorShader; }
    // The built-in clear shader ("Internal-Clear.shader"), cached once found.
    static Shader* GetClearShader();
    // The shared default runtime form, null until the error shader is found.
    static ShaderLab::ParsedShader* GetDefaultParsedShader() { return s_DefaultParsedShader; }
    // Graphics shut-down: deletes the shared default form and clears every
    // pointer to it held by the error shader; the global maximum LOD is set
    // again by the next start.
    static void DeleteDefaultParsedShader();

    // How the shader finds its built-in resources by name: installed by the
    // built-in resource manager (the player's start-up, tests); unset, every
    // built-in shader is missing.
    typedef Shader* (*BuiltinShaderFinder)(const char* name);
    static void SetBuiltinShaderFinder(BuiltinShaderFinder finder);

    // The shader named name among the shaders of the runtime form being
    // built (baked: list is searched; otherwise the name registry, and list
    // records it); its own form built first. Null when none.
    static Shader* FindDependency(const core::string& name, dynamic_array<PPtr<Shader>>& list, bool baked);

    // Works off the shader runtime's two error lists (ShaderLabRuntime.h):
    // shaders that lost variants have their sub-shaders validated again
    // (their shadow-caster pass recomputed) and go to the shared default
    // form when none is left, as do the shaders recorded as using the error
    // shader; shaders gone, or on the default form already, are skipped.
    // Both lists are emptied; materials then rebuild their shared data.
    // Main thread: the player loop's shader step and camera rendering.
    static void ProcessPendingShaderChanges();
    // The player loop's shader step: ProcessPendingShaderChanges.
    static void FrameMaintenance();

private:
    // Takes the running platform's entry out of the stored tables into the
    // blob buffer; the tables themselves are not kept. The loading thread or
    // the main thread, while the shader is read.
    void UnpackPlatformBlob(const ShaderPlatformTables& tables);

    // Deletes the runtime form unless it is the shared default; then none.
    void DeleteOwnRuntimeForm();
    void UpdateShadowCasterPass();

    SerializedShader* m_ParsedForm;
    dynamic_array<uint8_t> m_Blob;
    dynamic_array<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked;
    ShaderLab::ParsedShader* m_ShaderLabShader;
    ShaderLab::Pass* m_ShadowCasterPass = nullptr;
    int m_ShadowCasterPassIndex = 0;
    bool m_RuntimeFormTried = false;
    bool m_BuildingRuntimeForm = false;

    static Shader* s_ErrorShader;
    static Shader* s_ClearShader;
    static ShaderLab::ParsedShader* s_DefaultParsedShader;
};
