// ScriptMapper (ClassID 94, game manager 4): the project's table of named
// shaders. The stored part maps each shader to its name (first pair per
// shader wins); a name index, rebuilt after every read and every remapping,
// finds shaders by name. Names of retired built-in shaders are mapped to
// their current names by a fixed table when a lookup misses.
//
// Stored form after the GlobalGameManager base: "m_Shaders"
// ("NameToObjectMap", holding "m_ObjectToName", a map from "PPtr<Shader>" to
// "string"), left out when the transfer carries kSkipSelectedFields and
// m_PreloadShaders is false; then "m_PreloadShaders" ("bool"), aligned.
//
// Main thread only.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/CoreString.h"

#include <map>
#include <utility>

class Shader;

class ScriptMapper : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(ScriptMapper, GlobalGameManager)
    DOROD_DECLARE_SERIALIZE(ScriptMapper)
public:
    typedef std::map<PPtr<Shader>, core::string> ObjectToName;
    // Ordered by byte comparison of the names; equal names in ascending
    // instance-ID order of their shaders.
    typedef std::multimap<core::string, PPtr<Shader>> NameIndex;
    typedef std::pair<NameIndex::const_iterator, NameIndex::const_iterator> NameRange;

    // Constructed by the class factory (or a subclass) under label, with
    // both containers empty and m_PreloadShaders false; not registered. Main
    // thread, or the loading thread for mode 1.
    ScriptMapper(MemLabel label, ObjectCreationMode mode);

    // The shader registered under name; when there is none and name has a
    // replacement in the legacy name table, the shader registered under the
    // replacement; otherwise null.
    Shader* FindShader(const core::string& name) const;
    // Of the existing shaders registered under exactly this name (case-
    // sensitive), the last whose hide flags do not hold all bits of 61, else
    // the first; null when none exists. Missing shaders are skipped.
    Shader* FindShaderByName(const core::string& name) const;
    // The index entries named name, in index order.
    NameRange GetShadersNamed(const core::string& name) const { return m_Shaders.m_NameToObject.equal_range(name); }

    // Registers shader under name unless the shader has a name already
    // (the first one stays); answers whether it was added. The index follows.
    bool AddShader(PPtr<Shader> shader, const core::string& name);
    const ObjectToName& GetObjectToName() const { return m_Shaders.m_ObjectToName; }
    bool GetPreloadShaders() const { return m_PreloadShaders; }
    void SetPreloadShaders(bool preload) { m_PreloadShaders = preload; }

private:
    struct NameToObjectMap
    {
        static const char* GetTypeString() { return "NameToObjectMap"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        // Clears the index and inserts one entry per stored pair, in key order.
        void RebuildNameIndex();

        ObjectToName m_ObjectToName;
        NameIndex m_NameToObject;
    };

    NameToObjectMap m_Shaders;
    bool m_PreloadShaders;
};

// The ScriptMapper of the game-manager table, null before the global game
// managers are loaded. Main thread.
ScriptMapper* GetScriptMapper();

// The current name of a retired built-in shader name (exact, case-sensitive
// match of the first row of the legacy table), or null.
const char* FindLegacyShaderRename(const char* name);
