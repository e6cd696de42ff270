/*
 * Supplies the pool's construction, its counts and the making of new elements, while Get and
 * Release are inline in the header. Get comes here only when the stack is empty; the new element
 * is counted once and then moves between its holders and the stack. One body serves every element
 * type, so the type to create is read from the pool object's class at run time.
 */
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
        // An exception from the constructor comes back through this variable and is raised again
        // for the caller of Get. ObjectPool1_NewElement increments the count only after this
        // function returns, so a failed element is not counted.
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
    // With 5 objects made and 2 on the stack, 3 are active. An object that its holder drops
    // without releasing stays in this number.
    return m_CountAll - get_countInactive();
}

int32_t ObjectPool1_o::get_countInactive()
{
    return m_Stack->Count();
}

vo::Vo2ZozObject* ObjectPool1_NewElement(ObjectPool1_o* pool)
{
    vo::Vo2ZozObject* element = NewPooledElement(pool);
    ++pool->m_CountAll;
    return element;
}

void ObjectPool1_LogSecondRelease()
{
    Debug::LogError(VO_LITERAL("Trying to release an object to the pool that is already released to it; "
                               "the second release is ignored."));
}

ObjectPool1_o* ObjectPool1_New(vo::ClassInfo* elementClass, DorodAction1_o* actionOnGet,
                               DorodAction1_o* actionOnRelease)
{
    vo::ClassInfo* klass = vo::GenericClassGet(ObjectPool1_o::vo_Class(), elementClass);
    auto* pool = static_cast<ObjectPool1_o*>(vo::ObjectNewChecked(vo::NullCheck(klass)));
    // The constructor creates m_Stack, which Get, Release and the counts use without a null check,
    // so it must run before the pool is returned.
    vo::ConstructorThunk<&ObjectPool1_o::Constructor>::Call(pool, actionOnGet, actionOnRelease);
    return pool;
}
} // namespace DorodEngine::UI
