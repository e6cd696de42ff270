#include "Managed/DorodEngine/Coroutine.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <string>

namespace DorodEngine
{
void Coroutine_o::Finalize()
{
    FinalizeWithNativeRelease(
        this,
        [](Coroutine_o* coroutine) {
            typedef void (*ReleaseFn)(vo::Vo2ZozObject*);
            VO_INTERNAL_CALL(ReleaseFn, "DorodEngine.Coroutine::ReleaseCoroutine()")(coroutine);
        },
        [](Coroutine_o*) {});
}

void SetupCoroutine_o::InvokeMoveNext(vo::Vo2ZozObject* enumerator, void* returnValueAddress)
{
    // The address is checked before the enumerator: nothing is stored
    // through a zero address.
    if (returnValueAddress == nullptr)
    {
        auto* e = static_cast<vo::Vo2ZozArgumentException*>(
            vo::CreateException(vo::corlib::ArgumentException(), "The return value address is zero."));
        e->paramName = vo::StringNew("returnValueAddress");
        vo::Raise(e);
    }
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
    // Exactly one byte: 1 when the enumerator advanced, 0 when it is done.
    *static_cast<uint8_t*>(returnValueAddress) =
        moved != nullptr && *static_cast<uint8_t*>(vo::Unbox(moved)) != 0 ? 1 : 0;
}

vo::Vo2ZozObject* SetupCoroutine_o::InvokeMember(vo::Vo2ZozObject* behaviour, vo::Vo2ZozString* methodName,
                                              vo::Vo2ZozObject* data)
{
    vo::NullCheck(behaviour);
    vo::NullCheck(methodName);
    std::string name(static_cast<size_t>(methodName->length) * 3 + 1, '\0');
    name.resize(vo::UTF16ToUTF8(methodName->chars, static_cast<size_t>(methodName->length), name.data()));
    const int count = data != nullptr ? 1 : 0;
    // Instance methods only, public or not, in the class and its bases: a
    // static method of the name does not hide an instance one.
    const vo::MethodInfo* method = nullptr;
    for (vo::ClassInfo* k = behaviour->klass; k != nullptr && method == nullptr; k = k->parent)
        for (uint16_t i = 0; i < k->methodCount && method == nullptr; ++i)
            if ((k->methods[i].flags & vo::kMethodStatic) == 0 && k->methods[i].parameterCount == count &&
                name == k->methods[i].name)
                method = &k->methods[i];
    if (method == nullptr)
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

} // namespace DorodEngine
