// DorodEngine.MonoBehaviour: the base class of script components. A script's
// managed instance is made by the script machinery, never as a generic wrapper.
// Its coroutine members are internal calls on the behaviour.
#pragma once

#include "Managed/DorodEngine/Behaviour.h"

namespace DorodEngine
{
struct Coroutine_o;

struct MonoBehaviour_o : Behaviour_o
{
    VO_CLASS();

    // Members over the wrappers below.
    Coroutine_o* StartCoroutine(vo::Vo2ZozObject* routine);
    void StopAllCoroutines();
};

// new MonoBehaviour(): the Behaviour constructor only. No engine object is
// made, so a script constructed by a script stays unbound and equals null.
void MonoBehaviour__ctor(MonoBehaviour_o* self);
// StartCoroutine(IEnumerator routine) and the forms by name (value null
// without one); the running coroutine's handle, or null.
Coroutine_o* MonoBehaviour_StartCoroutine(MonoBehaviour_o* self, vo::Vo2ZozObject* routine);
Coroutine_o* MonoBehaviour_StartCoroutineByName(MonoBehaviour_o* self, vo::Vo2ZozString* methodName);
Coroutine_o* MonoBehaviour_StartCoroutineByNameWithValue(MonoBehaviour_o* self, vo::Vo2ZozString* methodName,
                                                         vo::Vo2ZozObject* value);
// StopCoroutine(IEnumerator) and StopCoroutine(Coroutine); StopAllCoroutines.
void MonoBehaviour_StopCoroutine(MonoBehaviour_o* self, vo::Vo2ZozObject* routine);
void MonoBehaviour_StopCoroutineByHandle(MonoBehaviour_o* self, Coroutine_o* routine);
void MonoBehaviour_StopAllCoroutines(MonoBehaviour_o* self);
// Invoke(methodName, time): calls the method by name after time seconds;
// CancelInvoke(methodName) cancels those calls, CancelInvoke() all of them.
void MonoBehaviour_Invoke(MonoBehaviour_o* self, vo::Vo2ZozString* methodName, float time);
void MonoBehaviour_InvokeRepeating(MonoBehaviour_o* self, vo::Vo2ZozString* methodName, float time,
                                   float repeatRate);
void MonoBehaviour_CancelInvoke(MonoBehaviour_o* self, vo::Vo2ZozString* methodName);
void MonoBehaviour_CancelAllInvokes(MonoBehaviour_o* self);
bool MonoBehaviour_IsInvoking(MonoBehaviour_o* self, vo::Vo2ZozString* methodName);

inline Coroutine_o* MonoBehaviour_o::StartCoroutine(vo::Vo2ZozObject* routine)
{
    return MonoBehaviour_StartCoroutine(this, routine);
}
inline void MonoBehaviour_o::StopAllCoroutines() { MonoBehaviour_StopAllCoroutines(this); }
} // namespace DorodEngine
