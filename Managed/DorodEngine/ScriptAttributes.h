// Attributes that the engine's table of core classes names and that a script
// puts on its classes, methods or assembly: DorodEngine.ContextMenu (a
// method offered in the object's context menu), PreferBinarySerialization
// (a scriptable object kept in binary form) and AssemblyIsEditorAssembly (an
// assembly of editor code, never loaded by the player). The player reads none
// of their values; they carry what the script gave them.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
// System.Attribute as the base of the engine's own attribute classes.
struct ScriptAttributeBase : vo::Vo2ZozObject
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::Attribute(); }
};

VO_MANAGED_CLASS(ContextMenu, ScriptAttributeBase, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    FIELD(Public | InitOnly, vo::Vo2ZozString*, menuItem),
    FIELD(Public | InitOnly, bool, validate),
    FIELD(Public | InitOnly, int32_t, priority),
    // ContextMenu(itemName): not a validation function, priority 1000000.
    CTOR(Public, (vo::Vo2ZozString * itemName)),
    CTOR(Public, (vo::Vo2ZozString * itemName, bool isValidateFunction)),
    CTOR(Public, (vo::Vo2ZozString * itemName, bool isValidateFunction, int32_t priority)));

VO_MANAGED_CLASS(PreferBinarySerialization, ScriptAttributeBase, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed);

VO_MANAGED_CLASS(AssemblyIsEditorAssembly, ScriptAttributeBase, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic);
} // namespace DorodEngine
