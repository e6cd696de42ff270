// DorodEngine.UI.ObjectPool`1: reusable objects of a class type. Objects
// given back wait on a stack and are handed out again, newest first; an
// optional callback runs on every object handed out and one on every object
// given back. Shared code for every argument: the closed class names T, whose
// parameterless constructor makes a new object when the stack is empty.
//
// A release of the object that is already on top of the stack (the same
// object given back twice in a row) is logged as an error and refused: taking
// it would hand one object to two later holders.
//
// C++ callers use the typed ObjectPool<T> (T a managed reference type).
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

#include <cstdint>

namespace DorodEngine::UI
{
// The stack of objects given back: a list whose end is the top.
using PooledObjectStack = vo::List<vo::Vo2ZozObject*>;

void ObjectPool1_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(ObjectPool1, vo::Object_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    FIELD(Private | InitOnly, PooledObjectStack*, m_Stack),
    FIELD(Private | InitOnly, DorodAction1_o*, m_ActionOnGet),
    FIELD(Private | InitOnly, DorodAction1_o*, m_ActionOnRelease),
    // How many objects the pool has made; written only by the pool.
    FIELD(Private, int32_t, m_CountAll),
    CTOR(Public, (DorodAction1_o* actionOnGet, DorodAction1_o* actionOnRelease)),
    PROPERTY(Public, int32_t, countAll, get),
    // countAll minus countInactive.
    PROPERTY(Public, int32_t, countActive, get),
    // The objects on the stack.
    PROPERTY(Public, int32_t, countInactive, get),
    METHOD(Public, vo::Vo2ZozObject*, Get, ()),
    METHOD(Public, void, Release, (vo::Vo2ZozObject* element)),
    HOOK(ObjectPool1_Hook));

// A new element (new T()), counted.
vo::Vo2ZozObject* ObjectPool1_NewElement(ObjectPool1_o* pool);
void ObjectPool1_LogSecondRelease();

inline vo::Vo2ZozObject* ObjectPool1_o::Get()
{
    vo::Vo2ZozObject* element;
    if (m_Stack->_size == 0)
        element = ObjectPool1_NewElement(this);
    else
    {
        // Pop: the vacated slot keeps no reference.
        vo::Vo2ZozObject** slot = &m_Stack->_items->Data()[--m_Stack->_size];
        element = *slot;
        *slot = nullptr;
        ++m_Stack->_version;
    }
    if (m_ActionOnGet != nullptr)
        vo::InvokeDelegate<void(vo::Vo2ZozObject*)>(m_ActionOnGet, element);
    return element;
}

inline void ObjectPool1_o::Release(vo::Vo2ZozObject* element)
{
    const int32_t count = m_Stack->_size;
    if (count > 0 && m_Stack->_items->Data()[count - 1] == element)
    {
        // Already waiting on top: a second release in a row. Taking it again
        // would let two later gets hand out this one object.
        ObjectPool1_LogSecondRelease();
        return;
    }
    if (m_ActionOnRelease != nullptr)
        vo::InvokeDelegate<void(vo::Vo2ZozObject*)>(m_ActionOnRelease, element);
    m_Stack->Add(element);
}

// new ObjectPool<elementClass>(actionOnGet, actionOnRelease).
ObjectPool1_o* ObjectPool1_New(vo::ClassInfo* elementClass, DorodAction1_o* actionOnGet,
                               DorodAction1_o* actionOnRelease);

// The pool of objects of type T (a pointer to a managed class), typed.
template <class T> struct ObjectPool : ObjectPool1_o
{
    static_assert(vo::kIsManagedRef<T>, "pooled objects are of a class type");
    static ObjectPool* New(DorodAction1_o* actionOnGet = nullptr, DorodAction1_o* actionOnRelease = nullptr)
    {
        return static_cast<ObjectPool*>(ObjectPool1_New(vo::ClassOf<T>(), actionOnGet, actionOnRelease));
    }
    static vo::ClassInfo* vo_Class() { return vo::GenericClassGet(ObjectPool1_o::vo_Class(), vo::ClassOf<T>()); }
    T Get() { return static_cast<T>(ObjectPool1_o::Get()); }
    void Release(T element) { ObjectPool1_o::Release(element); }
};
} // namespace DorodEngine::UI
