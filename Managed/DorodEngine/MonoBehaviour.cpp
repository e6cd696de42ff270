#include "Managed/DorodEngine/MonoBehaviour.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Coroutine.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
Coroutine_o* MonoBehaviour_o::StartCoroutine(vo::Vo2ZozObject* routine)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    return static_cast<Coroutine_o*>(VO_INTERNAL_CALL(
        Native, "DorodEngine.MonoBehaviour::StartCoroutine_Auto_Internal(System.Collections.IEnumerator)")(this,
                                                                                                           routine));
}

Coroutine_o* MonoBehaviour_o::StartCoroutine(vo::Vo2ZozString* methodName, vo::Vo2ZozObject* value)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*, vo::Vo2ZozObject*);
    return static_cast<Coroutine_o*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.MonoBehaviour::StartCoroutine(System.String,System.Object)")(
            this, methodName, value));
}

Coroutine_o* MonoBehaviour_o::StartCoroutine(vo::Vo2ZozString* methodName)
{
    return StartCoroutine(methodName, nullptr);
}

void MonoBehaviour_o::StopCoroutine(vo::Vo2ZozObject* routine)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native,
                     "DorodEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)")(
        this, routine);
}

void MonoBehaviour_o::StopCoroutine(Coroutine_o* routine)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.MonoBehaviour::StopCoroutine_Auto(DorodEngine.Coroutine)")(this, routine);
}

void MonoBehaviour_o::StopAllCoroutines()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.MonoBehaviour::StopAllCoroutines()")(this);
}

void MonoBehaviour_o::Invoke(vo::Vo2ZozString* methodName, float time)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.MonoBehaviour::Invoke(System.String,System.Single)")(this, methodName, time);
}

void MonoBehaviour_o::InvokeRepeating(vo::Vo2ZozString* methodName, float time, float repeatRate)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*, float, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.MonoBehaviour::InvokeRepeating(System.String,System.Single,System.Single)")(
        this, methodName, time, repeatRate);
}

void MonoBehaviour_o::CancelInvoke(vo::Vo2ZozString* methodName)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.MonoBehaviour::CancelInvoke(System.String)")(this, methodName);
}

void MonoBehaviour_o::CancelInvoke()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.MonoBehaviour::Internal_CancelInvokeAll()")(this);
}

bool MonoBehaviour_o::IsInvoking(vo::Vo2ZozString* methodName)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    return FromInternalBool(
        VO_INTERNAL_CALL(Native, "DorodEngine.MonoBehaviour::IsInvoking(System.String)")(this, methodName));
}

// The overloads share their names, as the managed class declares them.
} // namespace DorodEngine
