#include "Managed/DorodEngine/Coroutine.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <string>

namespace DorodEngine
{
void Coroutine__ctor(Coroutine_o* self)
{
    YieldInstruction__ctor(self);
}

void Coroutine_Finalize(Coroutine_o* self)
{
    FinalizeWithNativeRelease(
        self,
        [](Coroutine_o* coroutine) {
            typedef void (*ReleaseFn)(vo::Vo2ZozObject*);
            VO_INTERNAL_CALL(ReleaseFn, "DorodEngine.Coroutine::ReleaseCoroutine()")(coroutine);
        },
        [](Coroutine_o*) {});
}

void SetupCoroutine_InvokeMoveNext(vo::Vo2ZozObject* enumerator, void* returnValueAddress)
{
    vo::NullCheck(enumerator);
    static const vo::MethodInfo* s_MoveNext =
        vo::ClassGetMethod(vo::corlib::IEnumerator(), "MoveNext", 0);
    const vo::MethodInfo* method = vo::GetVirtualMethod(enumerator, s_MoveNext);
    if (method == nullptr || method->invoker == nullptr)
        vo::Raise(vo::CreateException(vo::corlib::InvalidCastException(),
                                      "Specified cast is not valid."));
    void* target = enumerator;
    if (enumerator->klass->valueType)
        target = vo::Unbox(enumerator);
    // Through the method's invoker: its C++ function takes the enumerator's
    // own type, which no cast here may assume. Without an exception cell a
    // managed exception goes on to the caller.
    vo::Vo2ZozObject* moved = method->invoker(method, target, nullptr, nullptr);
    *static_cast<bool*>(returnValueAddress) = moved != nullptr && *static_cast<bool*>(vo::Unbox(moved));
}

vo::Vo2ZozObject* SetupCoroutine_InvokeMember(vo::Vo2ZozObject* behaviour, vo::Vo2ZozString* methodName,
                                              vo::Vo2ZozObject* data)
{
    vo::NullCheck(behaviour);
    vo::NullCheck(methodName);
    std::string name(static_cast<size_t>(methodName->length) * 3 + 1, '\0');
    name.resize(vo::UTF16ToUTF8(methodName->chars, static_cast<size_t>(methodName->length), name.data()));
    const int count = data != nullptr ? 1 : 0;
    const vo::MethodInfo* method = vo::ClassGetMethod(behaviour->klass, name.c_str(), count);
    if (method == nullptr || (method->flags & vo::kMethodStatic) != 0)
    {
        std::string message = std::string("Method '") + vo::ClassGetFullName(behaviour->klass) + "." + name +
                              "' not found.";
        vo::Raise(vo::CreateException(vo::corlib::MissingMethodException(), message.c_str()));
    }
    void* args[1] = {data};
    vo::Vo2ZozObject* exception = nullptr;
    vo::Vo2ZozObject* result =
        vo::RuntimeInvokeConvertArgs(vo::GetVirtualMethod(behaviour, method), behaviour, args, count, &exception);
    if (exception != nullptr)
        vo::RaiseObject(exception);
    return result;
}

#define COROUTINE_METHODS(METHOD)                                                 \
    METHOD(.ctor, Coroutine__ctor, vo::kMethodPublic | vo::kMethodSpecialName)    \
    METHOD(Finalize, Coroutine_Finalize, vo::kMethodFamily | vo::kMethodVirtual)
VO_DEFINE_CLASS(Coroutine_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Coroutine", YieldInstruction_o,
                vo::kClassPublic | vo::kClassSealed, DORODENGINE_COROUTINE_FIELDS, COROUTINE_METHODS, nullptr)

#define SETUPCOROUTINE_METHODS(METHOD)                                                        \
    METHOD(InvokeMoveNext, SetupCoroutine_InvokeMoveNext, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(InvokeMember, SetupCoroutine_InvokeMember, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(SetupCoroutine_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "SetupCoroutine",
                vo::ObjectParent, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, SETUPCOROUTINE_METHODS, nullptr)
} // namespace DorodEngine
