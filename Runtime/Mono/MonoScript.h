// MonoScript (ClassID 115): the asset that names a script class by assembly,
// namespace and class name, with the script's execution order. Its class is
// resolved once into a MonoScriptCache shared with every behaviour of it.
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/Hash128.h"

#include <set>

struct MonoScriptCache;

class MonoScript : public TextAsset
{
    DOROD_DECLARE_OBJECT(MonoScript, TextAsset)
    DOROD_DECLARE_SERIALIZE(MonoScript)
public:
    static const int kClassVersion = 4;

    // Constructed by the class factory (or a subclass) under label: order 0,
    // empty names, no cache; not registered. Main thread, or the loading
    // thread for mode 1.
    MonoScript(MemLabel label, ObjectCreationMode mode);
    ~MonoScript() override;

    void CleanupBeforeDestroy() override;
    // Resolves the class, unless awakeMode has the threaded-load bit (2):
    // then AwakeOnLoadingThread resolved it.
    void AwakeAfterLoad(int awakeMode) override;
    void AwakeOnLoadingThread() override;

    // The cache's class and kind (null and -1 without a cache).
    ScriptingClassPtr GetClass() const;
    int GetScriptKind() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }

    virtual const core::string& GetScriptClassName() const { return m_ClassName; }
    // "Namespace.ClassName", or the class name without a namespace.
    core::string GetScriptFullClassName() const;
    const core::string& GetNameSpace() const { return m_Namespace; }
    const core::string& GetAssemblyName() const { return m_AssemblyName; }
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }

    // Sets the names the class is resolved by (tests and tools).
    void Init(const core::string& assemblyName, const core::string& namespaze, const core::string& className);

    // Resolves the class by assembly, namespace and class name through the
    // mono manager, releases the old cache and takes the class's cache. Any
    // thread that loads.
    void Rebuild();
    void ReleaseScriptCache();

    // Names this script after klass (its declaring classes first, each
    // followed by "/"), and enters it into the mono manager's script list.
    void InitFromClass(ScriptingClassPtr klass);
    // A new registered script for klass, resolved. Main thread.
    static MonoScript* CreateScriptForClass(ScriptingClassPtr klass);

    // The first script of the list whose class is klass, or null.
    static MonoScript* FindScriptByClass(const std::set<PPtr<MonoScript>>& scripts, ScriptingClassPtr klass);
    // By class name, or by "Namespace.ClassName" (split at the last ".").
    static MonoScript* FindScriptByName(const std::set<PPtr<MonoScript>>& scripts, const char* name);

private:
    int32_t m_ExecutionOrder;
    Hash128 m_PropertiesHash;
    MonoScriptCache* m_ScriptCache;
    core::string m_ClassName;
    core::string m_Namespace;
    core::string m_AssemblyName;
    bool m_IsEditorScript;
};

// The full name of a class as scripts store it: its declaring classes first,
// each followed by "/".
core::string GetScriptingClassNameWithDeclaringTypes(ScriptingClassPtr klass);
