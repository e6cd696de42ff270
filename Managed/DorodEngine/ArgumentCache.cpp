#include "Managed/DorodEngine/ArgumentCache.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

#include <climits>
#include <cstring>
#include <string>

namespace DorodEngine
{
namespace
{
Object_o* ArgumentCache_get_dorodObjectArgument(ArgumentCache_o* self) { return vo::NullCheck(self)->m_ObjectArgument; }
vo::Vo2ZozString* ArgumentCache_get_dorodObjectArgumentAssemblyTypeName(ArgumentCache_o* self)
{
    return vo::NullCheck(self)->m_ObjectArgumentAssemblyTypeName;
}
int32_t ArgumentCache_get_intArgument(ArgumentCache_o* self) { return vo::NullCheck(self)->m_IntArgument; }
float ArgumentCache_get_floatArgument(ArgumentCache_o* self) { return vo::NullCheck(self)->m_FloatArgument; }
vo::Vo2ZozString* ArgumentCache_get_stringArgument(ArgumentCache_o* self) { return vo::NullCheck(self)->m_StringArgument; }
void ArgumentCache__ctor(ArgumentCache_o*)
{
}

void ArgumentCache_Hook(vo::ClassInfo* klass)
{
    static vo::ClassInfo* s_Serialized[1];
    s_Serialized[0] = SerializeField_o::vo_Class();
    for (const char* name : {"m_ObjectArgument", "m_ObjectArgumentAssemblyTypeName", "m_IntArgument",
                             "m_FloatArgument", "m_StringArgument", "m_BoolArgument"})
        vo::SetFieldAttributes(klass, name, s_Serialized, 1);
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = ISerializationCallbackReceiver_o::vo_Class();
    vo::SetClassInterfaces(klass, s_Interfaces, 1);
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
} // namespace

bool ArgumentCache_get_boolArgument(ArgumentCache_o* self)
{
    uint8_t stored;
    std::memcpy(&stored, &vo::NullCheck(self)->m_BoolArgument, sizeof(stored));
    return stored != 0;
}

ArgumentCache_o* ArgumentCache_New()
{
    auto* cache = static_cast<ArgumentCache_o*>(vo::ObjectNewChecked(ArgumentCache_o::vo_Class()));
    ArgumentCache__ctor(cache);
    return cache;
}

void ArgumentCache_TidyAssemblyTypeName(ArgumentCache_o* self)
{
    if (support::IsNullOrEmpty(vo::NullCheck(self)->m_ObjectArgumentAssemblyTypeName))
        return;
    std::string name = support::Utf8(self->m_ObjectArgumentAssemblyTypeName);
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
    self->m_ObjectArgumentAssemblyTypeName = vo::StringNewLength(name.data(), name.size());
}

void ArgumentCache_OnBeforeSerialize(ArgumentCache_o* self)
{
    ArgumentCache_TidyAssemblyTypeName(self);
}

void ArgumentCache_OnAfterDeserialize(ArgumentCache_o* self)
{
    ArgumentCache_TidyAssemblyTypeName(self);
}

#define ARGUMENTCACHE_METHODS(METHOD)                                                                                   \
    METHOD(get_dorodObjectArgument, ArgumentCache_get_dorodObjectArgument, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_dorodObjectArgumentAssemblyTypeName, ArgumentCache_get_dorodObjectArgumentAssemblyTypeName,              \
           vo::kMethodPublic | vo::kMethodSpecialName)                                                                  \
    METHOD(get_intArgument, ArgumentCache_get_intArgument, vo::kMethodPublic | vo::kMethodSpecialName)                 \
    METHOD(get_floatArgument, ArgumentCache_get_floatArgument, vo::kMethodPublic | vo::kMethodSpecialName)             \
    METHOD(get_stringArgument, ArgumentCache_get_stringArgument, vo::kMethodPublic | vo::kMethodSpecialName)           \
    METHOD(get_boolArgument, ArgumentCache_get_boolArgument, vo::kMethodPublic | vo::kMethodSpecialName)               \
    METHOD(TidyAssemblyTypeName, ArgumentCache_TidyAssemblyTypeName, vo::kMethodPrivate)                               \
    METHOD(OnBeforeSerialize, ArgumentCache_OnBeforeSerialize, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodNewSlot | vo::kMethodFinal) \
    METHOD(OnAfterDeserialize, ArgumentCache_OnAfterDeserialize, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodNewSlot | vo::kMethodFinal) \
    METHOD(.ctor, ArgumentCache__ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(ArgumentCache_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "ArgumentCache",
                vo::ObjectParent, vo::kClassSerializable, DORODENGINE_ARGUMENTCACHE_FIELDS, ARGUMENTCACHE_METHODS,
                &ArgumentCache_Hook)
} // namespace DorodEngine
