#include "Runtime/Shaders/Shader.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderBinaryData.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderPlatformBlob.h"
#include "Runtime/Utilities/Log.h"

DOROD_IMPLEMENT_OBJECT(Shader)

Shader::Shader(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_ParsedForm(new SerializedShader())
    , m_Blob(kMemShader)
    , m_Dependencies(kMemShader)
    , m_ShaderIsBaked(false)
{
}

Shader::~Shader()
{
    delete m_ShaderLabShader;
    delete m_ParsedForm;
}

namespace
{
// Building a form builds the shaders it names first; chains of fall-backs
// and used passes deeper than this are cut off rather than run the stack out.
const int kMaxNestedRuntimeFormBuilds = 128;
int s_NestedRuntimeFormBuilds = 0;
} // namespace

bool Shader::EnsureRuntimeForm()
{
    if (m_ShaderLabShader != nullptr)
        return true;
    if (m_RuntimeFormTried || m_BuildingRuntimeForm || m_ParsedForm == nullptr)
        return false;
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
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Setting to default shader.\n", GetMessageName());
        delete form;
        return false;
    }
    m_ShaderLabShader = form;
    return true;
}

void Shader::EnsureRegisteredRuntimeForms()
{
    ScriptMapper* mapper = GetScriptMapper();
    if (mapper == nullptr)
        return;
    for (const auto& entry : mapper->GetObjectToName())
    {
        if (Shader* shader = entry.first)
            shader->EnsureRuntimeForm();
    }
}

void Shader::ReleaseSerializedForm()
{
    delete m_ParsedForm;
    m_ParsedForm = nullptr;
    m_Blob.clear_dealloc();
}

void Shader::FrameMaintenance()
{
}

void Shader::UnpackPlatformBlob(const ShaderPlatformTables& tables)
{
    UnpackShaderPlatformBlob(tables.platforms, tables.offsets, tables.compressedLengths, tables.decompressedLengths,
                             tables.compressedBlob, m_Blob, GetMessageName(), GetInstanceID());
}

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
    if (shader == nullptr)
        return CreateSubProgramFromBinaryData(ssp, usedNames, nullptr);
    ShaderBinarySource source;
    source.blob = &shader->m_Blob;
    source.name = shader->GetMessageName();
    source.instanceID = shader->GetInstanceID();
    return CreateSubProgramFromBinaryData(ssp, usedNames, &source);
}

template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsWriting())
    {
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
        // compressed data.
        ShaderPlatformTables tables;
        transfer.Transfer(tables.platforms, "platforms", kAlignBytesFlag);
        transfer.Transfer(tables.offsets, "offsets", kAlignBytesFlag);
        transfer.Transfer(tables.compressedLengths, "compressedLengths", kAlignBytesFlag);
        transfer.Transfer(tables.decompressedLengths, "decompressedLengths", kAlignBytesFlag);
        transfer.Transfer(tables.compressedBlob, "compressedBlob", kAlignBytesFlag);
        if constexpr (TransferFunction::IsReading())
            UnpackPlatformBlob(tables);
    }

    transfer.Transfer(m_Dependencies, "m_Dependencies", kAlignBytesFlag);

    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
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
