#include "Managed/UI/Utility/ObjectPool.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"

namespace DorodEngine::UI
{
void ObjectPool1_Hook(vo::ClassInfo* klass)
{
    support::MakeGenericDefinition(klass, "ObjectPool`1");
}

namespace
{
// new T() for the pool's element class: the object, then its parameterless
// constructor when the class has one.
vo::Vo2ZozObject* NewPooledElement(ObjectPool1_o* pool)
{
    vo::ClassInfo* closed = vo::ClassFindGenericInstanceOf(pool->klass, ObjectPool1_o::vo_Class());
    if (closed == nullptr)
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(),
                                      "an open generic pool cannot make objects"));
    vo::ClassInfo* elementClass = closed->genericArguments[0];
    vo::Vo2ZozObject* element = vo::ObjectNewChecked(elementClass);
    if (const vo::MethodInfo* ctor = vo::ClassGetMethod(elementClass, ".ctor", 0))
    {
        vo::Vo2ZozObject* exception = nullptr;
        vo::RuntimeInvoke(ctor, element, nullptr, &exception);
        if (exception != nullptr)
            vo::RaiseObject(exception);
    }
    return element;
}
} // namespace

void ObjectPool1_o::Constructor(DorodAction1_o* actionOnGet, DorodAction1_o* actionOnRelease)
{
    m_Stack = PooledObjectStack::New();
    m_ActionOnGet = actionOnGet;
    m_ActionOnRelease = actionOnRelease;
}

int32_t ObjectPool1_o::get_countAll()
{
    return m_CountAll;
}

int32_t ObjectPool1_o::get_countActive()
{
    return m_CountAll - get_countInactive();
}

int32_t ObjectPool1_o::get_countInactive()
{
    return m_Stack->Count();
}

vo::Vo2ZozObject* ObjectPool1_o::Get()
{
    vo::Vo2ZozObject* element;
    if (m_Stack->Count() == 0)
    {
        element = NewPooledElement(this);
        ++m_CountAll;
    }
    else
    {
        const int32_t top = m_Stack->Count() - 1;
        element = m_Stack->At(top);
        m_Stack->RemoveAt(top);
    }
    if (m_ActionOnGet != nullptr)
    {
        void* slots[1] = {element};
        m_ActionOnGet->InvokeWithSlots(slots);
    }
    return element;
}

void ObjectPool1_o::Release(vo::Vo2ZozObject* element)
{
    const int32_t count = m_Stack->Count();
    if (count > 0 && m_Stack->At(count - 1) == element)
    {
        // Already waiting on top: a second release in a row. Taking it again
        // would let two later gets hand out this one object.
        Debug::LogError(VO_LITERAL("Trying to release an object to the pool that is already released to it; "
                                   "the second release is ignored."));
        return;
    }
    if (m_ActionOnRelease != nullptr)
    {
        void* slots[1] = {element};
        m_ActionOnRelease->InvokeWithSlots(slots);
    }
    m_Stack->Add(element);
}

ObjectPool1_o* ObjectPool1_New(vo::ClassInfo* elementClass, DorodAction1_o* actionOnGet,
                               DorodAction1_o* actionOnRelease)
{
    vo::ClassInfo* klass = vo::GenericClassGet(ObjectPool1_o::vo_Class(), elementClass);
    auto* pool = static_cast<ObjectPool1_o*>(vo::ObjectNewChecked(vo::NullCheck(klass)));
    vo::ConstructorThunk<&ObjectPool1_o::Constructor>::Call(pool, actionOnGet, actionOnRelease);
    return pool;
}
} // namespace DorodEngine::UI
