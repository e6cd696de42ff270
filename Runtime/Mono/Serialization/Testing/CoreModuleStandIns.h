// Stand-ins, for tests of the managed field transfer, of the core module's
// value types that it does not define yet (Vector2Int, Vector3Int, RectInt,
// BoundsInt, PropertyName...). The field rows of the transfer are found by
// class, through the core module's classes looked up by name, so a field
// must have the very class the core image answers for that name:
//
//     CORE_MODULE_STAND_IN(Vector2Int_v, "Vector2Int", VECTOR2INT_FIELDS)
//
// declares the struct Vector2Int_v whose class is the core module's
// "DorodEngine.Vector2Int" once the core module has one, and until then a
// stand-in with the given fields, registered in the core image under that
// name. A core class of another size than the stand-in is an error (logged):
// the tests then keep the unregistered stand-in and their rows fail to match,
// instead of reading the core type through the wrong layout.
//
// The class is resolved on its first use, after RegisterManagedAssemblies
// (the core module's classes are registered then, if they were not yet).
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Utilities/Log.h"

#include <string>

namespace coremodulestandins
{
inline vo::ClassInfo* CoreClassOrStandIn(const char* name, vo::ClassInfo* standIn)
{
    ScriptingAssemblyPtr image = OpenScriptingAssembly(DorodEngine::kCoreModuleAssembly);
    vo::ClassInfo* core = image != nullptr ? ScriptingClassFromName(image, "DorodEngine", name) : nullptr;
    if (core == nullptr || core == standIn)
    {
        vo::RegisterClass(standIn);
        return standIn;
    }
    if (core->instanceSize != standIn->instanceSize || core->valueType != standIn->valueType)
    {
        const std::string message = "The core module's DorodEngine." + std::string(name) +
                                    " does not have the stand-in's layout: the tests' fields keep the stand-in";
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        return standIn;
    }
    return core;
}
} // namespace coremodulestandins

// A value type of the core module (see above): Struct with FIELDS, its class
// the core module's Name or the stand-in. At namespace scope; in a header,
// CORE_MODULE_STAND_IN_STRUCT declares the struct and one source file
// defines its class with CORE_MODULE_STAND_IN_CLASS.
#define CORE_MODULE_STAND_IN_STRUCT(Struct, FIELDS) \
    struct Struct                                   \
    {                                               \
        VO_FIELDS(FIELDS)                           \
        VO_CLASS();                                 \
    };
#define CORE_MODULE_STAND_IN_CLASS(Struct, Name, FIELDS)                                                          \
    struct Struct##_StandIn                                                                                       \
    {                                                                                                             \
        VO_FIELDS(FIELDS)                                                                                         \
        VO_CLASS();                                                                                               \
    };                                                                                                            \
    static_assert(sizeof(Struct) == sizeof(Struct##_StandIn), "one layout");                                     \
    VO_DEFINE_CLASS(Struct##_StandIn, vo::NoStatics, DorodEngine::kCoreModuleAssembly, "DorodEngine", Name,      \
                    vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, FIELDS,   \
                    VO_NO_METHODS, nullptr)                                                                       \
    vo::ClassInfo* Struct::vo_Class()                                                                             \
    {                                                                                                             \
        static vo::ClassInfo* s_Class = coremodulestandins::CoreClassOrStandIn(Name, Struct##_StandIn::vo_Class()); \
        return s_Class;                                                                                           \
    }
#define CORE_MODULE_STAND_IN(Struct, Name, FIELDS) \
    CORE_MODULE_STAND_IN_STRUCT(Struct, FIELDS)    \
    CORE_MODULE_STAND_IN_CLASS(Struct, Name, FIELDS)
