/*
 * Both event accessors hand one shared loop a function that computes the new delegate from the
 * value last seen in the field. The loop publishes that result only if the field still holds that
 * value. Listing a delegate's entries is separate and copies them into a fresh array.
 */
#include "Platform/ScriptingRuntime/VoDelegate.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace vo
{
namespace
{
template <class Change> void SwapEventField(Vo2ZozDelegate** field, Change change)
{
    NullCheck(field);
    Vo2ZozDelegate* seen = __atomic_load_n(field, __ATOMIC_ACQUIRE);
    for (;;)
    {
        Vo2ZozDelegate* wanted = change(seen);
        // A failed exchange stores the field's present value in seen, so the next pass needs no
        // load of its own. change may run several times and must do nothing but compute its
        // result.
        if (__atomic_compare_exchange_n(field, &seen, wanted, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return;
    }
}
} // namespace

void EventAdd(Vo2ZozDelegate** field, Vo2ZozDelegate* handler)
{
    SwapEventField(field, [handler](Vo2ZozDelegate* current) { return DelegateCombine(current, handler); });
}

void EventRemove(Vo2ZozDelegate** field, Vo2ZozDelegate* handler)
{
    SwapEventField(field, [handler](Vo2ZozDelegate* current) { return DelegateRemove(current, handler); });
}

Vo2ZozArray* DelegateGetInvocationList(Vo2ZozDelegate* d)
{
    if (d == nullptr)
        return nullptr;
    auto* multi = static_cast<Vo2ZozMulticastDelegate*>(d);
    // The && keeps delegates from being read on a plain Delegate, which has no such field. A null
    // list means d is its own single entry.
    bool isMulti = ClassIsSubclassOf(d->klass, corlib::MulticastDelegate(), false) && multi->delegates != nullptr;
    uintptr_t count = isMulti ? multi->delegates->maxLength : 1;
    Vo2ZozArray* list = ArrayNew(corlib::Delegate(), static_cast<intptr_t>(count));
    auto** items = reinterpret_cast<Vo2ZozDelegate**>(ArrayData(list));
    if (isMulti)
    {
        auto** entries = reinterpret_cast<Vo2ZozDelegate**>(ArrayData(multi->delegates));
        for (uintptr_t i = 0; i < count; ++i)
            items[i] = entries[i];
    }
    else
        items[0] = d;
    return list;
}
} // namespace vo
