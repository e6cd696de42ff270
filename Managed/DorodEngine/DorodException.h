// DorodEngine.DorodException: what natives raise when the engine cannot do
// what a script asked in its present state (RaiseDorodException).
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <cstdint>

namespace DorodEngine
{
// The parameterless constructor's message and result code (the runtime's
// code of a null reference, 0x80004003).
constexpr const char* kDorodExceptionDefaultMessage = "A Dorod engine error has occurred.";
constexpr int32_t kDorodExceptionResult = static_cast<int32_t>(0x80004003u);

// System.SystemException, the base.
struct SystemException_o : vo::Vo2ZozException
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::SystemException(); }
};

VO_MANAGED_CLASS(DorodException, SystemException_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    CTOR(Public, ()));

DorodException_o* DorodException_New();
} // namespace DorodEngine
