#include "Runtime/Mono/MonoScript.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cstring>

DOROD_IMPLEMENT_OBJECT(MonoScript)

namespace
{
const uint32_t kScriptFieldMetaFlags = kNotEditableMask;
// The awake mode bit of a load whose objects were awoken on the loading
// thread already.
const int kAwakeLoadedThreadedBit = 2;
const int kScriptAwakeCreatedFromCode = 4;

// Old data names its assembly by an identifier.
void ConvertAssemblyIdentifier(const core::string& identifier, core::string& assembly, core::string& namespaze)
{
    if (identifier == "Dorod Engine Special")
    {
        assembly = "DorodEngine.dll";
        namespaze = "DorodEngine";
    }
    else if (identifier == "Dorod Editor Special")
    {
        assembly = "DorodEditor.dll";
        namespaze = "DorodEditor";
    }
    else
        assembly = core::string("Assembly - ") + identifier + ".dll";
}
} // namespace

core::string GetScriptingClassNameWithDeclaringTypes(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return core::string();
    core::string name(ScriptingClassGetName(klass));
    for (ScriptingClassPtr outer = ScriptingClassGetDeclaringType(klass); outer != nullptr;
         outer = ScriptingClassGetDeclaringType(outer))
        name = core::string(ScriptingClassGetName(outer)) + "/" + name;
    return name;
}

MonoScript::MonoScript(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_ExecutionOrder(0)
    , m_ScriptCache(nullptr)
    , m_ClassName(label)
    , m_Namespace(label)
    , m_AssemblyName(label)
    , m_IsEditorScript(false)
{
}

MonoScript::~MonoScript()
{
    // Normally released by CleanupBeforeDestroy; an object destroyed
    // without it must not keep its cache alive.
    ReleaseScriptCache();
}

void MonoScript::CleanupBeforeDestroy()
{
    ReleaseScriptCache();
    Super::CleanupBeforeDestroy();
}

void MonoScript::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if ((awakeMode & kAwakeLoadedThreadedBit) == 0)
        Rebuild();
}

void MonoScript::AwakeOnLoadingThread()
{
    Super::AwakeOnLoadingThread();
    Rebuild();
}

ScriptingClassPtr MonoScript::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetClass() : nullptr;
}

int MonoScript::GetScriptKind() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetScriptKind() : kScriptKindNotInitialized;
}

core::string MonoScript::GetScriptFullClassName() const
{
    if (m_Namespace.empty())
        return GetScriptClassName();
    return m_Namespace + "." + GetScriptClassName();
}

void MonoScript::Init(const core::string& assemblyName, const core::string& namespaze, const core::string& className)
{
    m_AssemblyName = assemblyName;
    m_Namespace = namespaze;
    m_ClassName = className;
}

void MonoScript::Rebuild()
{
    ScriptingClassPtr klass =
        ScriptingFindClass(m_AssemblyName.c_str(), m_Namespace.c_str(), GetScriptClassName().c_str());
    ReleaseScriptCache();
    m_ScriptCache = AcquireScriptCache(klass, this, m_ExecutionOrder);
}

void MonoScript::ReleaseScriptCache()
{
    if (m_ScriptCache == nullptr)
        return;
    MonoScriptCache* cache = m_ScriptCache;
    m_ScriptCache = nullptr;
    cache->Release();
}

void MonoScript::InitFromClass(ScriptingClassPtr klass)
{
    m_ClassName = GetScriptingClassNameWithDeclaringTypes(klass);
    m_Namespace = klass != nullptr ? ScriptingClassGetNamespace(klass) : "";
    m_AssemblyName = klass != nullptr ? ScriptingClassGetAssemblyName(klass) : "";
    m_Script.clear();
    m_IsEditorScript = false;
    m_PropertiesHash.Reset();
    if (MonoManager* manager = GetMonoManager())
        manager->m_Scripts.insert(PPtr<MonoScript>(this));
}

MonoScript* MonoScript::CreateScriptForClass(ScriptingClassPtr klass)
{
    Object* produced = Object::Produce(TypeOf<MonoScript>(), TypeOf<MonoScript>(), kInstanceIDNone, kMemScriptManager,
                                       kCreateObjectDefault);
    MonoScript* script = static_cast<MonoScript*>(produced);
    if (script == nullptr)
        return nullptr;
    script->Reset();
    script->InitFromClass(klass);
    script->AwakeAfterLoad(kScriptAwakeCreatedFromCode);
    return script;
}

MonoScript* MonoScript::FindScriptByClass(const std::set<PPtr<MonoScript>>& scripts, ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    for (const PPtr<MonoScript>& reference : scripts)
    {
        MonoScript* script = reference.Get();
        if (script != nullptr && script->GetClass() == klass)
            return script;
    }
    return nullptr;
}

MonoScript* MonoScript::FindScriptByName(const std::set<PPtr<MonoScript>>& scripts, const char* name)
{
    if (name == nullptr)
        return nullptr;
    const char* dot = std::strrchr(name, '.');
    const core::string className(dot != nullptr ? dot + 1 : name);
    const core::string namespaze = dot != nullptr ? core::string(std::string_view(name, dot - name)) : core::string();
    for (const PPtr<MonoScript>& reference : scripts)
    {
        MonoScript* script = reference.Get();
        if (script == nullptr || script->GetScriptClassName() != className)
            continue;
        if (dot == nullptr || script->GetNameSpace() == namespaze)
            return script;
    }
    return nullptr;
}

template<class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    // The text of the text asset is not stored for a script: only the named
    // object's part.
    NamedObject::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.SetVersion(kClassVersion);
        transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kScriptFieldMetaFlags);
        transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kScriptFieldMetaFlags);
        transfer.Transfer(m_ClassName, "m_ClassName", kScriptFieldMetaFlags);
        transfer.Transfer(m_Namespace, "m_Namespace", kScriptFieldMetaFlags);
        transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptFieldMetaFlags);
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            if (transfer.IsVersionAtMost(1))
            {
                core::string identifier(kMemString);
                transfer.Transfer(identifier, "m_AssemblyIdentifier");
                if (transfer.DidReadLastProperty())
                    ConvertAssemblyIdentifier(identifier, m_AssemblyName, m_Namespace);
            }
        }
        transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kHideInEditorMask);
        transfer.Align();
    }
}
DOROD_IMPLEMENT_SERIALIZE(MonoScript)

void RegisterClass_MonoScript()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<MonoScript>(115, "MonoScript", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
