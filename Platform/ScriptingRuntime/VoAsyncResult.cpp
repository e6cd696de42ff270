/*
 * Implements begin and end invocation of delegates and defines the three managed classes it needs.
 * DelegateBeginInvoke finds the delegate type's Invoke, turns the boxed arguments into the
 * pointers an invoker takes, runs the delegate and records the outcome in a new AsyncResult.
 * DelegateEndInvoke later hands that outcome out once, using the delegate stored in the record to
 * check that the two belong together. The tables at the end bind these functions to managed method
 * names.
 */
#include "Platform/ScriptingRuntime/VoAsyncResult.h"

#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

#include <cstring>

namespace vo
{
namespace
{
constexpr const char* kAsyncCorlib = "mscorlib.dll";

// Supplies the parent class to VO_DEFINE_CLASS, which takes a type with a vo_Class function rather
// than a class record.
struct AsyncMulticastDelegateParent
{
    static ClassInfo* vo_Class() { return corlib::MulticastDelegate(); }
};

void AsyncCallback__ctor(AsyncCallback_o* self, Vo2ZozObject* target, void* method)
{
    const auto* m = static_cast<const MethodInfo*>(method);
    NullCheck(self)->target = target;
    self->method = m;
    self->methodPtr = m != nullptr ? m->methodPointer : nullptr;
}

// The interface's abstract members still need a function in its method table; reaching one of
// these stubs raises NotSupportedException.
[[noreturn]] void RaiseInterfaceStub()
{
    Raise(CreateException(corlib::NotSupportedException(), "IAsyncResult members are implemented by AsyncResult"));
}
Vo2ZozObject* IAsyncResult_ObjectStub(Vo2ZozObject*)
{
    RaiseInterfaceStub();
}
bool IAsyncResult_BoolStub(Vo2ZozObject*)
{
    RaiseInterfaceStub();
}

void AsyncResult_Hook(ClassInfo* klass)
{
    // Static, so the array outlives this call.
    static ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = IAsyncResult_o::vo_Class();
    SetClassInterfaces(klass, s_Interfaces, 1);
}

// The delegate type's own Invoke: its parameters say which arguments come
// boxed.
const MethodInfo* DelegateInvokeMethod(ClassInfo* klass)
{
    // Searches from the class itself towards its bases, so the most derived instance Invoke wins.
    // Only the name is compared; the caller checks the parameter count.
    for (ClassInfo* k = klass; k != nullptr; k = k->parent)
        for (uint16_t i = 0; i < k->methodCount; ++i)
            if (std::strcmp(k->methods[i].name, "Invoke") == 0 && (k->methods[i].flags & kMethodStatic) == 0)
                return &k->methods[i];
    return nullptr;
}

// Size of the argument array on the stack in DelegateBeginInvoke: 16 arguments pass, 17 raise
// ArgumentException even if the delegate declares 17.
constexpr int kMaxAsyncArguments = 16;
} // namespace

void AsyncCallback_Invoke(AsyncCallback_o* self, Vo2ZozObject* result)
{
    // A reference argument is passed as the object pointer itself, not as the address of a
    // variable holding it.
    void* args[1] = {result};
    DelegateInvoke(NullCheck(self), args);
}

Vo2ZozObject* AsyncResult_get_AsyncState(AsyncResult_o* self)
{
    return NullCheck(self)->async_state;
}

bool AsyncResult_get_IsCompleted(AsyncResult_o* self)
{
    return NullCheck(self)->completed != 0;
}

bool AsyncResult_get_CompletedSynchronously(AsyncResult_o* self)
{
    // Same flag as IsCompleted, because the delegate has no other way to complete than inside
    // DelegateBeginInvoke.
    return NullCheck(self)->completed != 0;
}

Vo2ZozObject* AsyncResult_get_AsyncDelegate(AsyncResult_o* self)
{
    return NullCheck(self)->async_delegate;
}

AsyncResult_o* DelegateBeginInvoke(Vo2ZozDelegate* d, Vo2ZozObject* const* boxedArgs, int count,
                                   AsyncCallback_o* callback, Vo2ZozObject* state)
{
    NullCheck(d);
    const MethodInfo* invoke = DelegateInvokeMethod(d->klass);
    if (invoke == nullptr || invoke->parameterCount != count || count > kMaxAsyncArguments)
        Raise(CreateException(corlib::ArgumentException(), "the arguments do not match the delegate's parameters"));
    void* args[kMaxAsyncArguments] = {};
    for (int i = 0; i < count; ++i)
    {
        const TypeInfo* parameter = invoke->parameters[i];
        // By-reference parameters are passed on as given, even when their class is a value type.
        if (parameter->klass->valueType && !parameter->byRef)
        {
            // The class must match exactly, with no widening: a boxed Int16 for an Int32 parameter
            // is refused.
            if (boxedArgs[i] == nullptr || boxedArgs[i]->klass != parameter->klass)
                Raise(CreateException(corlib::ArgumentException(), "a value argument is not boxed as its parameter"));
            // Points into the box, not at a copy, so the box must stay alive during the call.
            args[i] = Unbox(boxedArgs[i]);
        }
        else
            args[i] = boxedArgs[i];
    }
    // Allocated before the delegate runs, so running out of memory here raises before the delegate
    // has had any effect.
    auto* result = static_cast<AsyncResult_o*>(ObjectNewChecked(AsyncResult_o::vo_Class()));
    result->async_state = state;
    result->async_delegate = d;
    try
    {
        result->return_value = DelegateInvoke(d, count != 0 ? args : nullptr);
    }
    catch (const ManagedException& raised)
    {
        // Only managed exceptions are kept for EndInvoke; any other C++ exception leaves this
        // function at once.
        result->exception = raised.GetException();
    }
    // Set before the callback runs, so the callback sees a completed result and may call EndInvoke
    // itself.
    result->completed = 1;
    if (callback != nullptr)
        AsyncCallback_Invoke(callback, result);
    return result;
}

Vo2ZozObject* DelegateEndInvoke(Vo2ZozDelegate* d, AsyncResult_o* result)
{
    if (result == nullptr)
        Raise(CreateArgumentNullException("result"));
    // Compares identity: another delegate object with the same target and method is refused.
    if (result->async_delegate != d)
        Raise(CreateException(corlib::InvalidOperationException(),
                              "The IAsyncResult object provided does not match this delegate."));
    if (result->endinvoke_called != 0)
        Raise(CreateException(corlib::InvalidOperationException(),
                              "EndInvoke can only be called once for each asynchronous operation."));
    // Marked before the kept exception is raised, so a failed call is used up too: the first
    // EndInvoke raises the delegate's exception, the second InvalidOperationException.
    result->endinvoke_called = 1;
    if (result->exception != nullptr)
        RaiseObject(result->exception);
    return result->return_value;
}

#define ASYNCCALLBACK_METHODS(METHOD)                                      \
    METHOD(.ctor, AsyncCallback__ctor, kMethodPublic | kMethodSpecialName) \
    METHOD(Invoke, AsyncCallback_Invoke, kMethodPublic | kMethodVirtual)
VO_DEFINE_CLASS(AsyncCallback_o, NoStatics, kAsyncCorlib, "System", "AsyncCallback", AsyncMulticastDelegateParent,
                kClassPublic | kClassSealed, VO_NO_FIELDS, ASYNCCALLBACK_METHODS, nullptr)

constexpr uint16_t kAsyncAbstractMember = kMethodPublic | kMethodVirtual | kMethodAbstract | kMethodNewSlot | kMethodSpecialName;
#define IASYNCRESULT_METHODS(METHOD)                                              \
    METHOD(get_AsyncState, IAsyncResult_ObjectStub, kAsyncAbstractMember)         \
    METHOD(get_IsCompleted, IAsyncResult_BoolStub, kAsyncAbstractMember)          \
    METHOD(get_CompletedSynchronously, IAsyncResult_BoolStub, kAsyncAbstractMember)
VO_DEFINE_CLASS(IAsyncResult_o, NoStatics, kAsyncCorlib, "System", "IAsyncResult", NoParent,
                kClassPublic | kClassInterface | kClassAbstract, VO_NO_FIELDS, IASYNCRESULT_METHODS, nullptr)

constexpr uint16_t kAsyncResultMember = kMethodPublic | kMethodVirtual | kMethodSpecialName;
// The first three names match the members of IAsyncResult; get_AsyncDelegate exists on AsyncResult
// alone.
#define ASYNCRESULT_METHODS(METHOD)                                                        \
    METHOD(get_AsyncState, AsyncResult_get_AsyncState, kAsyncResultMember)                 \
    METHOD(get_IsCompleted, AsyncResult_get_IsCompleted, kAsyncResultMember)               \
    METHOD(get_CompletedSynchronously, AsyncResult_get_CompletedSynchronously, kAsyncResultMember) \
    METHOD(get_AsyncDelegate, AsyncResult_get_AsyncDelegate, kAsyncResultMember)
VO_DEFINE_CLASS(AsyncResult_o, NoStatics, kAsyncCorlib, "System.Runtime.Remoting.Messaging", "AsyncResult",
                ObjectParent, kClassPublic, VO_ASYNCRESULT_FIELDS, ASYNCRESULT_METHODS, &AsyncResult_Hook)

void RegisterAsyncResultClasses()
{
    // AsyncResult's hook fetches the interface class itself, so linking the two does not depend on
    // this order.
    RegisterClass(AsyncCallback_o::vo_Class());
    RegisterClass(IAsyncResult_o::vo_Class());
    RegisterClass(AsyncResult_o::vo_Class());
}
} // namespace vo
