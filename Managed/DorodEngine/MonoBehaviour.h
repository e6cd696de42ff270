// DorodEngine.MonoBehaviour: the base class of script components. A script's
// managed instance is made by the script machinery, never as a generic wrapper.
// Its coroutine members are internal calls on the behaviour.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Coroutine.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(MonoBehaviour, Behaviour_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    // StartCoroutine(IEnumerator routine) and the forms by name (value null
    // without one); the running coroutine's handle, or null.
    METHOD(Public, Coroutine_o*, StartCoroutine, (vo::Vo2ZozObject* routine)),
    METHOD(Public, Coroutine_o*, StartCoroutine, (vo::Vo2ZozString* methodName)),
    METHOD(Public, Coroutine_o*, StartCoroutine, (vo::Vo2ZozString* methodName, vo::Vo2ZozObject* value)),
    // StopCoroutine(IEnumerator) and StopCoroutine(Coroutine); StopAllCoroutines.
    METHOD(Public, void, StopCoroutine, (vo::Vo2ZozObject* routine)),
    METHOD(Public, void, StopCoroutine, (Coroutine_o* routine)),
    METHOD(Public, void, StopAllCoroutines, ()),
    // Invoke(methodName, time): calls the method by name after time seconds;
    // CancelInvoke(methodName) cancels those calls, CancelInvoke() all of them.
    METHOD(Public, void, Invoke, (vo::Vo2ZozString* methodName, float time)),
    METHOD(Public, void, InvokeRepeating, (vo::Vo2ZozString* methodName, float time, float repeatRate)),
    METHOD(Public, void, CancelInvoke, ()),
    METHOD(Public, void, CancelInvoke, (vo::Vo2ZozString* methodName)),
    METHOD(Public, bool, IsInvoking, (vo::Vo2ZozString* methodName)));
} // namespace DorodEngine
