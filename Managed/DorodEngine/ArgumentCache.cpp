#include "Managed/DorodEngine/ArgumentCache.h"

#include "Managed/DorodEngine/ManagedSupport.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

#include <climits>
#include <cstring>
#include <string>

namespace DorodEngine
{
void ArgumentCache_Hook(vo::ClassInfo* klass)
{
    static vo::ClassInfo* s_Serialized[1];
    s_Serialized[0] = SerializeField_o::vo_Class();
    for (const char* name : {"m_ObjectArgument", "m_ObjectArgumentAssemblyTypeName", "m_IntArgument",
                             "m_FloatArgument", "m_StringArgument", "m_BoolArgument"})
        vo::SetFieldAttributes(klass, name, s_Serialized, 1);
}

void ArgumentCache_o::Constructor()
{
}

Object_o* ArgumentCache_o::get_dorodObjectArgument() { return m_ObjectArgument; }
vo::Vo2ZozString* ArgumentCache_o::get_dorodObjectArgumentAssemblyTypeName()
{
    return m_ObjectArgumentAssemblyTypeName;
}
int32_t ArgumentCache_o::get_intArgument() { return m_IntArgument; }
float ArgumentCache_o::get_floatArgument() { return m_FloatArgument; }
vo::Vo2ZozString* ArgumentCache_o::get_stringArgument() { return m_StringArgument; }

namespace
{
bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
} // namespace

bool ArgumentCache_o::get_boolArgument()
{
    uint8_t stored;
    std::memcpy(&stored, &m_BoolArgument, sizeof(stored));
    return stored != 0;
}

ArgumentCache_o* ArgumentCache_New()
{
    auto* cache = static_cast<ArgumentCache_o*>(vo::ObjectNewChecked(ArgumentCache_o::vo_Class()));
    vo::ConstructorThunk<&ArgumentCache_o::Constructor>::Call(cache);
    return cache;
}

void ArgumentCache_o::TidyAssemblyTypeName()
{
    if (support::IsNullOrEmpty(m_ObjectArgumentAssemblyTypeName))
        return;
    std::string name = support::Utf8(m_ObjectArgumentAssemblyTypeName);
    size_t cut = static_cast<size_t>(INT_MAX);
    for (const char* marker : {", Version=", ", Culture=", ", PublicKeyToken="})
    {
        size_t at = name.find(marker);
        if (at != std::string::npos && at < cut)
            cut = at;
    }
    if (cut != static_cast<size_t>(INT_MAX))
        name.resize(cut);
    const std::string moduleMarker = ", DorodEngine.";
    size_t module = name.find(moduleMarker);
    if (module != std::string::npos && EndsWith(name, "Module"))
        name = name.substr(0, module) + ", DorodEngine";
    m_ObjectArgumentAssemblyTypeName = vo::StringNewLength(name.data(), name.size());
}

void ArgumentCache_o::OnBeforeSerialize()
{
    TidyAssemblyTypeName();
}

void ArgumentCache_o::OnAfterDeserialize()
{
    TidyAssemblyTypeName();
}
} // namespace DorodEngine
