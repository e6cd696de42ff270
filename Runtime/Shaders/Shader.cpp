/*
 * Reads and writes shader assets and turns each one's serialized form into the runtime form that
 * draws use. Loading fills m_ParsedForm and unpacks the platform tables into m_Blob; waking then
 * calls EnsureRuntimeForm, which builds the runtime form from both once and releases them. A
 * shader that cannot be built points at s_DefaultParsedShader, one form shared by many shaders, so
 * code that frees or compares forms must test for it first. The error shader supplies that form,
 * so it should be fetched before other shaders are built. Static state here has no locking.
 */
#include "Runtime/Shaders/Shader.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/LastPassRecord.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderBinaryData.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/ShaderPlatformBlob.h"
#include "Runtime/Utilities/Log.h"

#include <type_traits>

DOROD_IMPLEMENT_OBJECT(Shader)

Shader* Shader::s_ErrorShader = nullptr;
Shader* Shader::s_ClearShader = nullptr;
// The shared fallback form. GetErrorShader takes it from the error shader, and from then on the
// static owns it: DeleteOwnRuntimeForm skips it, and DeleteDefaultParsedShader frees it.
ShaderLab::ParsedShader* Shader::s_DefaultParsedShader = nullptr;

namespace
{
// Building a form builds the shaders it names first; chains of fall-backs
// and used passes deeper than this are cut off rather than run the stack out.
const int kMaxNestedRuntimeFormBuilds = 128;
// Builds in progress across all shaders, not per shader: it rises on entry to a build in
// EnsureRuntimeForm and falls when that build returns.
int s_NestedRuntimeFormBuilds = 0;

Shader::BuiltinShaderFinder s_BuiltinShaderFinder = nullptr;

// Room on the stack for the platform tables of the usual shader: a few
// platforms, and compressed program data that fits a small buffer.
struct SmallPlatformTables
{
    static constexpr uint32_t kMaxPlatforms = 32;
    static constexpr uint32_t kMaxCompressedBytes = 4096;
    // One row per word table in stream order: platforms, offsets, compressed lengths, decompressed
    // lengths. With the blob's room this takes 4 * 32 * 4 + 4096 = 4608 bytes of stack. Nothing is
    // initialized, so only the first counts[i] entries of a row hold data.
    uint32_t words[4][kMaxPlatforms];
    uint8_t compressed[kMaxCompressedBytes];
};

// The streamed reader's platform tables read into small's room, without a
// temporary allocation for each table: each a count and its words (the
// blob's bytes then padded), as the general read of the five arrays takes
// them, when every count fits the room and the bytes lie inside the object.
// False, with the cursor back where it was and the tables untouched, for
// anything else: the general read then takes them (and reports a count
// beyond the data).
bool ReadSmallPlatformTables(StreamedBinaryReader& transfer, ShaderPlatformTables& tables, SmallPlatformTables& small)
{
    CachedReader& cursor = transfer.GetCachedReader();
    const uint64_t start = cursor.GetAbsolutePosition();
    uint32_t counts[5];
    for (int table = 0; table < 5; ++table)
    {
        const uint32_t limit = table < 4 ? SmallPlatformTables::kMaxPlatforms : SmallPlatformTables::kMaxCompressedBytes;
        const uint64_t elementSize = table < 4 ? 4 : 1;
        if (cursor.GetRemainingBytes() < 4)
            break;
        uint32_t count = 0;
        cursor.Read(count);
        // The product is 64 bits wide, so even the largest 32-bit count cannot wrap round and slip
        // past the checks below.
        const uint64_t bytes = count * elementSize;
        // The padding after the blob's bytes must lie inside the object too.
        const uint64_t padding = (4 - ((cursor.GetAbsolutePosition() + bytes) & 3)) & 3;
        // Padding example: 5 blob bytes starting at position 104 end at 109, 109 & 3 is 1, so 3
        // bytes follow, up to 112. An end already on a multiple of 4 gives (4 - 0) & 3 = 0.
        if (count > limit || bytes + padding > cursor.GetRemainingBytes())
            break;
        if (table < 4)
            cursor.Read(small.words[table], size_t(bytes));
        else
            cursor.Read(small.compressed, size_t(bytes));
        transfer.Align();
        // The range check only proves that the bytes belong to the object; the source can still
        // fail to deliver them, and then nothing read here is used.
        if (cursor.HasOutOfBoundsError())
            break;
        counts[table] = count;
        if (table == 4)
        {
            // The tables are attached only after the fifth read succeeds, which is what leaves
            // them untouched on failure. They refer to small's memory, so small must outlive them.
            // The counts were checked against the room but not against each other.
            tables.platforms.assign_external(small.words[0], counts[0]);
            tables.offsets.assign_external(small.words[1], counts[1]);
            tables.compressedLengths.assign_external(small.words[2], counts[2]);
            tables.decompressedLengths.assign_external(small.words[3], counts[3]);
            tables.compressedBlob.assign_external(small.compressed, counts[4]);
            return true;
        }
    }
    cursor.SetAbsolutePosition(start);
    return false;
}

const char kErrorShaderName[] = "Internal-ErrorShader.shader";
const char kClearShaderName[] = "Internal-Clear.shader";

// Gives null both for an id no longer in the registry and for an object of another type, so
// callers can hold ids across a shader's destruction.
Shader* FindShaderObject(int32_t instanceID)
{
    Object* object = FindObjectInRegistry(instanceID);
    return object != nullptr && object->Is<Shader>() ? static_cast<Shader*>(object) : nullptr;
}
} // namespace

// A new shader starts on the shared default form, which is null until the error shader has been
// built. The empty serialized form is there for Transfer to fill.
Shader::Shader(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_ParsedForm(new SerializedShader())
    , m_Blob(kMemShader)
    , m_Dependencies(kMemShader)
    , m_ShaderIsBaked(false)
    , m_ShaderLabShader(nullptr)
{
    InitializeGlobalMaximumLOD();
    m_ShaderLabShader = s_DefaultParsedShader;
}

Shader::~Shader()
{
    // Clearing the cached pointer lets the next GetErrorShader ask the finder again. The default
    // form taken from this shader survives it, as DeleteOwnRuntimeForm does not delete that one.
    if (s_ErrorShader == this)
        s_ErrorShader = nullptr;
    if (s_ClearShader == this)
        s_ClearShader = nullptr;
    DeleteOwnRuntimeForm();
    delete m_ParsedForm;
}

void Shader::AwakeOnLoadingThread()
{
    Super::AwakeOnLoadingThread();
    // Drops the default form set by the constructor, without deleting it, because other shaders
    // share it. The shader then has no form until EnsureRuntimeForm runs.
    if (m_ShaderLabShader == s_DefaultParsedShader)
    {
        m_ShaderLabShader = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCasterPassIndex = 0;
    }
}

void Shader::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    EnsureRuntimeForm();
}

void Shader::CleanupBeforeDestroy()
{
    DeleteOwnRuntimeForm();
    delete m_ParsedForm;
    m_ParsedForm = nullptr;
    Material::ReplaceDestroyedShader(this);
    Super::CleanupBeforeDestroy();
}

// Leaves the shader with no form at all; callers that want the default form set it afterwards. The
// shadow caster pass points into the form, so it must be cleared together with it.
void Shader::DeleteOwnRuntimeForm()
{
    InvalidateLastPassOfShader(GetInstanceID());
    if (m_ShaderLabShader != s_DefaultParsedShader)
        delete m_ShaderLabShader;
    m_ShaderLabShader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

// Returns true only if the shader has a form of its own. The build is tried once: afterwards
// m_RuntimeFormTried is set and the serialized form is gone, so a failed shader stays on the
// default form and later calls return false at once. m_BuildingRuntimeForm stops a shader from
// re-entering its own build.
bool Shader::EnsureRuntimeForm()
{
    if (IsSupported())
        return true;
    if (m_RuntimeFormTried || m_BuildingRuntimeForm || m_ParsedForm == nullptr)
        return false;
    // With 128 builds already open, the next one is refused. This returns before
    // m_RuntimeFormTried is set and keeps the serialized form, so the same shader can still be
    // built later from a shallower call.
    if (s_NestedRuntimeFormBuilds >= kMaxNestedRuntimeFormBuilds)
    {
        core::string message("Shader '");
        message += GetMessageName();
        message += "' is not built: the shaders it is reached through nest too deeply";
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return false;
    }
    ++s_NestedRuntimeFormBuilds;
    m_BuildingRuntimeForm = true;
    // No form at all while building: a fall-back cycle that comes back here
    // finds nothing to copy.
    DeleteOwnRuntimeForm();
    // The name is copied to the object before the build, since the serialized form that holds it
    // is released below and the later warning still needs it.
    if (!m_ParsedForm->m_Name.empty())
        SetName(m_ParsedForm->m_Name.c_str());
    ShaderLab::ParsedShader* form = ShaderLab::ParsedShader::CreateFromSerializedShader(
        *m_ParsedForm, m_Dependencies, m_ShaderIsBaked ? 1 : 0, this);
    m_BuildingRuntimeForm = false;
    --s_NestedRuntimeFormBuilds;
    m_RuntimeFormTried = true;
    if (form->GetSubShaderCount() == 0)
    {
        if (!m_ParsedForm->m_DisableNoSubshadersMessage)
        {
            ConsolePrintf("ERROR: Shader ");
            ConsolePrintf("Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)");
        }
        delete form;
        form = nullptr;
    }
    // The runtime form holds everything that draws need.
    ReleaseSerializedForm();
    if (form == nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Setting to default shader.\n", GetMessageName());
        // This may still be null, as when the error shader itself fails to build before any
        // default form exists.
        m_ShaderLabShader = s_DefaultParsedShader;
        return false;
    }
    m_ShaderLabShader = form;
    UpdateShadowCasterPass();
    return true;
}

void Shader::EnsureRegisteredRuntimeForms()
{
    GetErrorShaderAtStartup();
    ScriptMapper* mapper = GetScriptMapper();
    if (mapper == nullptr)
        return;
    // The error shader is requested ahead of this loop because shaders that fail here take the
    // default form as it stands at that moment.
    for (const auto& entry : mapper->GetObjectToName())
    {
        if (Shader* shader = entry.first)
            shader->EnsureRuntimeForm();
    }
}

void Shader::UpdateShadowCasterPass()
{
    m_ShadowCasterPass = FindShadowCasterPass(m_ShaderLabShader, m_ShadowCasterPassIndex);
}

// The first sub-shader in order that has a shadow caster pass wins, and passIndex counts within
// that sub-shader. Since passIndex is 0 when nothing is found too, callers must test the returned
// pointer.
ShaderLab::Pass* Shader::FindShadowCasterPass(const ShaderLab::ParsedShader* form, int& passIndex)
{
    passIndex = 0;
    if (form == nullptr)
        return nullptr;
    for (const ShaderLab::SubShader* sub : form->subShaders)
    {
        const int index = sub->FindShadowCasterPass();
        if (index >= 0)
        {
            passIndex = index;
            return sub->GetPass(index);
        }
    }
    return nullptr;
}

// Answers for one sub-shader, whereas UpdateShadowCasterPass caches one pass for the whole shader.
// An index out of range, or a sub-shader that casts no shadows, gives null.
ShaderLab::Pass* Shader::GetShadowCasterPass(int subShaderIndex, int& passIndex) const
{
    passIndex = 0;
    const ShaderLab::ParsedShader* form = m_ShaderLabShader;
    if (form == nullptr || subShaderIndex < 0 || subShaderIndex >= form->GetSubShaderCount())
        return nullptr;
    const ShaderLab::SubShader& sub = form->GetSubShader(subShaderIndex);
    if (!sub.castsShadows)
        return nullptr;
    if (sub.shadowCasterPass >= 0 && sub.shadowCasterPass < sub.GetPassCount())
    {
        passIndex = sub.shadowCasterPass;
        return sub.GetPass(sub.shadowCasterPass);
    }
    // The sub-shader casts shadows but has no valid pass of its own, for instance shadowCasterPass
    // is -1, so the shader-wide pass is used. That pass may come from another sub-shader, and
    // passIndex then counts in that one, not in subShaderIndex.
    passIndex = m_ShadowCasterPassIndex;
    return m_ShadowCasterPass;
}

void Shader::SetBuiltinShaderFinder(BuiltinShaderFinder finder)
{
    s_BuiltinShaderFinder = finder;
}

Shader* Shader::GetErrorShader()
{
    if (s_ErrorShader != nullptr || s_BuiltinShaderFinder == nullptr)
        return s_ErrorShader;
    Shader* shader = s_BuiltinShaderFinder(kErrorShaderName);
    // A failed lookup is not remembered, so a later call asks the finder again.
    if (shader == nullptr)
        return nullptr;
    // Stored before the build, so that a request for the error shader made during the build
    // returns this pointer instead of starting over.
    s_ErrorShader = shader;
    shader->EnsureRuntimeForm();
    // From here the form is shared: this shader still points at it but no longer deletes it. An
    // existing default form is kept, as other shaders may be using it.
    if (s_DefaultParsedShader == nullptr && shader->IsSupported())
        s_DefaultParsedShader = shader->m_ShaderLabShader;
    return shader;
}

Shader* Shader::GetClearShader()
{
    if (s_ClearShader != nullptr || s_BuiltinShaderFinder == nullptr)
        return s_ClearShader;
    Shader* shader = s_BuiltinShaderFinder(kClearShaderName);
    if (shader == nullptr)
        return nullptr;
    s_ClearShader = shader;
    shader->EnsureRuntimeForm();
    return shader;
}

// Detaches every registered shader from the default form before freeing it. Those shaders are left
// with a null form, not a replacement.
void Shader::DeleteDefaultParsedShader()
{
    if (s_DefaultParsedShader == nullptr)
        return;
    // No shader keeps pointing at the form (the error shader among them).
    dynamic_array<Object*> shaders(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<Shader>(), shaders, false);
    for (Object* object : shaders)
    {
        Shader* shader = static_cast<Shader*>(object);
        if (shader->m_ShaderLabShader == s_DefaultParsedShader)
        {
            shader->m_ShaderLabShader = nullptr;
            shader->m_ShadowCasterPass = nullptr;
            shader->m_ShadowCasterPassIndex = 0;
        }
    }
    ShaderLab::ParsedShader* form = s_DefaultParsedShader;
    s_DefaultParsedShader = nullptr;
    delete form;
    ResetGlobalMaximumLODFlag();
}

Shader* Shader::FindDependency(const core::string& name, dynamic_array<PPtr<Shader>>& list, bool baked)
{
    return ShaderLab::FindShaderByName(name, list, baked);
}

void Shader::ProcessPendingShaderChanges()
{
    std::vector<int32_t> resetList;
    std::vector<int32_t> recheckList;
    TakeShaderErrorLists(resetList, recheckList);
    if (resetList.empty() && recheckList.empty())
        return;

    // The recheck list goes first because a form left without sub-shaders is appended to
    // resetList, which the second loop then handles in the same call. Ids are looked up again in
    // each loop, so shaders destroyed since they were listed are skipped.
    for (int32_t id : recheckList)
    {
        Shader* shader = FindShaderObject(id);
        if (shader == nullptr || !shader->IsSupported())
            continue;
        ShaderLab::ParsedShader* form = shader->m_ShaderLabShader;
        form->RemoveUnsupportedSubShaders();
        // The cached pass may belong to a sub-shader just removed, so it is searched for again. A
        // shader that had none cannot gain one by losing sub-shaders.
        if (shader->m_ShadowCasterPass != nullptr)
            shader->UpdateShadowCasterPass();
        if (form->GetSubShaderCount() == 0)
            resetList.push_back(id);
    }
    std::vector<int32_t>().swap(recheckList);

    for (int32_t id : resetList)
    {
        Shader* shader = FindShaderObject(id);
        if (shader == nullptr || !shader->IsSupported())
            continue;
        // The shader's own form must be deleted before the pointer is overwritten, or it would
        // leak.
        shader->DeleteOwnRuntimeForm();
        shader->m_ShaderLabShader = s_DefaultParsedShader;
    }
    std::vector<int32_t>().swap(resetList);
    Material::ReplaceDestroyedShader(nullptr);
}

void Shader::FrameMaintenance()
{
    ProcessPendingShaderChanges();
}

// After this the shader can be neither written nor built again from what it holds: Transfer
// refuses to write it, and CreateFromBinaryData would see an empty blob. Call it only once the
// build has finished.
void Shader::ReleaseSerializedForm()
{
    delete m_ParsedForm;
    m_ParsedForm = nullptr;
    m_Blob.clear_dealloc();
}

void Shader::UnpackPlatformBlob(const ShaderPlatformTables& tables)
{
    UnpackShaderPlatformBlob(tables.platforms, tables.offsets, tables.compressedLengths, tables.decompressedLengths,
                             tables.compressedBlob, m_Blob, GetMessageName(), GetInstanceID());
}

// Until EnsureRuntimeForm sets the object's name, messages take it from the serialized form. The
// pointer may then belong to m_ParsedForm and dies with it, so use it at once and do not keep it.
const char* Shader::GetMessageName() const
{
    const char* name = GetName();
    if ((name == nullptr || name[0] == '\0') && m_ParsedForm != nullptr)
        return m_ParsedForm->m_Name.c_str();
    return name;
}

ShaderLab::SubProgram* Shader::CreateFromBinaryData(const SerializedSubProgram& ssp, GpuProgramNameList* usedNames,
                                                    const Shader* shader)
{
    // Without a shader there is no blob to read from, so the sub-program is created with a null
    // source. Otherwise the source only borrows the shader's blob and name, and lives on the stack
    // for this one call.
    if (shader == nullptr)
        return CreateSubProgramFromBinaryData(ssp, usedNames, nullptr);
    ShaderBinarySource source;
    source.blob = &shader->m_Blob;
    source.name = shader->GetMessageName();
    source.instanceID = shader->GetInstanceID();
    return CreateSubProgramFromBinaryData(ssp, usedNames, &source);
}

// The order of the calls is the stream layout, so reading and writing must keep the same sequence.
// A transfer that remaps object references visits just the base class and m_Dependencies.
template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsWriting())
    {
        // Checked before the base class is transferred, so a refused shader writes nothing rather
        // than half a record.
        if (m_ParsedForm == nullptr)
        {
            core::string message("Shader '");
            message += GetName();
            message += "' cannot be written: its serialized form was released when the shader was built";
            LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, GetInstanceID());
            return;
        }
    }
    Super::Transfer(transfer);

    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        if constexpr (TransferFunction::IsReading())
        {
            // Reading into a shader whose form was already released needs a new one to fill.
            if (m_ParsedForm == nullptr)
                m_ParsedForm = new SerializedShader();
            transfer.Transfer(*m_ParsedForm, "m_ParsedForm");
        }
        else if (m_ParsedForm != nullptr)
            transfer.Transfer(*m_ParsedForm, "m_ParsedForm");
        else
        {
            // The generator describes the layout of a released shader too.
            SerializedShader empty;
            transfer.Transfer(empty, "m_ParsedForm");
        }

        // Read into temporaries and written empty: the object keeps no
        // compressed data. The streamed reader's room for small tables
        // outlives the tables, which may point into it.
        SmallPlatformTables small;
        ShaderPlatformTables tables;
        bool readSmall = false;
        if constexpr (std::is_same_v<TransferFunction, StreamedBinaryReader>)
        {
            readSmall = ReadSmallPlatformTables(transfer, tables, small);
            // The serialized form has been read by now, so messages from unpacking can already
            // name the shader.
            if (readSmall)
                UnpackPlatformBlob(tables);
        }
        if (!readSmall)
        {
            transfer.Transfer(tables.platforms, "platforms", kAlignBytesFlag);
            transfer.Transfer(tables.offsets, "offsets", kAlignBytesFlag);
            transfer.Transfer(tables.compressedLengths, "compressedLengths", kAlignBytesFlag);
            transfer.Transfer(tables.decompressedLengths, "decompressedLengths", kAlignBytesFlag);
            transfer.Transfer(tables.compressedBlob, "compressedBlob", kAlignBytesFlag);
            if constexpr (TransferFunction::IsReading())
                UnpackPlatformBlob(tables);
        }
    }

    transfer.Transfer(m_Dependencies, "m_Dependencies", kAlignBytesFlag);

    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        // A local copy, so that writing stores true without changing the flag of the object being
        // written; only reading updates the member.
        bool baked = m_ShaderIsBaked;
        if constexpr (TransferFunction::IsWriting())
            baked = true;
        transfer.Transfer(baked, "m_ShaderIsBaked", kAlignBytesFlag);
        if constexpr (TransferFunction::IsReading())
            m_ShaderIsBaked = baked;
    }
}
DOROD_IMPLEMENT_SERIALIZE(Shader)

void RegisterClass_Shader()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Shader>(48, "Shader", "");
    RegisterEngineClass(desc);
}
