#include "Managed/DorodEngine/MonoBehaviour.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Coroutine.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void MonoBehaviour__ctor(MonoBehaviour_o* self)
{
    Behaviour_o::vo_ConstructDefault(self);
}

Coroutine_o* MonoBehaviour_StartCoroutine(MonoBehaviour_o* self, vo::Vo2ZozObject* routine)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    return static_cast<Coroutine_o*>(VO_INTERNAL_CALL(
        Native, "DorodEngine.MonoBehaviour::StartCoroutine_Auto_Internal(System.Collections.IEnumerator)")(self,
                                                                                                           routine));
}

Coroutine_o* MonoBehaviour_StartCoroutineByNameWithValue(MonoBehaviour_o* self, vo::Vo2ZozString* methodName,
                                                         vo::Vo2ZozObject* value)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*, vo::Vo2ZozObject*);
    return static_cast<Coroutine_o*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.MonoBehaviour::StartCoroutine(System.String,System.Object)")(
            self, methodName, value));
}

Coroutine_o* MonoBehaviour_StartCoroutineByName(MonoBehaviour_o* self, vo::Vo2ZozString* methodName)
{
    return MonoBehaviour_StartCoroutineByNameWithValue(self, methodName, nullptr);
}

void MonoBehaviour_StopCoroutine(MonoBehaviour_o* self, vo::Vo2ZozObject* routine)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native,
                     "DorodEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)")(
        self, routine);
}

void MonoBehaviour_StopCoroutineByHandle(MonoBehaviour_o* self, Coroutine_o* routine)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.MonoBehaviour::StopCoroutine_Auto(DorodEngine.Coroutine)")(self, routine);
}

void MonoBehaviour_StopAllCoroutines(MonoBehaviour_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.MonoBehaviour::StopAllCoroutines()")(self);
}

void MonoBehaviour_Invoke(MonoBehaviour_o* self, vo::Vo2ZozString* methodName, float time)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.MonoBehaviour::Invoke(System.String,System.Single)")(self, methodName, time);
}

void MonoBehaviour_InvokeRepeating(MonoBehaviour_o* self, vo::Vo2ZozString* methodName, float time,
                                   float repeatRate)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*, float, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.MonoBehaviour::InvokeRepeating(System.String,System.Single,System.Single)")(
        self, methodName, time, repeatRate);
}

void MonoBehaviour_CancelInvoke(MonoBehaviour_o* self, vo::Vo2ZozString* methodName)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.MonoBehaviour::CancelInvoke(System.String)")(self, methodName);
}

void MonoBehaviour_CancelAllInvokes(MonoBehaviour_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.MonoBehaviour::Internal_CancelInvokeAll()")(self);
}

bool MonoBehaviour_IsInvoking(MonoBehaviour_o* self, vo::Vo2ZozString* methodName)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    return FromInternalBool(
        VO_INTERNAL_CALL(Native, "DorodEngine.MonoBehaviour::IsInvoking(System.String)")(self, methodName));
}

// The overloads share their names, as the managed class declares them.
#define MONOBEHAVIOUR_METHODS(METHOD)                                                       \
    METHOD(.ctor, MonoBehaviour__ctor, vo::kMethodPublic | vo::kMethodSpecialName)           \
    METHOD(StartCoroutine, MonoBehaviour_StartCoroutine, vo::kMethodPublic)                 \
    METHOD(StartCoroutine, MonoBehaviour_StartCoroutineByName, vo::kMethodPublic)           \
    METHOD(StartCoroutine, MonoBehaviour_StartCoroutineByNameWithValue, vo::kMethodPublic)  \
    METHOD(StopCoroutine, MonoBehaviour_StopCoroutine, vo::kMethodPublic)                   \
    METHOD(StopCoroutine, MonoBehaviour_StopCoroutineByHandle, vo::kMethodPublic)           \
    METHOD(StopAllCoroutines, MonoBehaviour_StopAllCoroutines, vo::kMethodPublic)          \
    METHOD(Invoke, MonoBehaviour_Invoke, vo::kMethodPublic)                                 \
    METHOD(InvokeRepeating, MonoBehaviour_InvokeRepeating, vo::kMethodPublic)               \
    METHOD(CancelInvoke, MonoBehaviour_CancelAllInvokes, vo::kMethodPublic)                 \
    METHOD(CancelInvoke, MonoBehaviour_CancelInvoke, vo::kMethodPublic)                     \
    METHOD(IsInvoking, MonoBehaviour_IsInvoking, vo::kMethodPublic)
VO_DEFINE_CLASS(MonoBehaviour_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "MonoBehaviour", Behaviour_o,
                vo::kClassPublic, VO_NO_FIELDS, MONOBEHAVIOUR_METHODS, nullptr)
} // namespace DorodEngine
