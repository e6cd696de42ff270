// Managed exceptions in native frames, and the checks that raise the standard
// ones.
//
// A managed exception travels through C++ frames as a ManagedException, which
// holds a strong GC handle to the exception object (the C++ exception's own
// storage is not scanned by the collector). Every invoker catches it into its
// exception out-parameter. Engine code between a raise and the catching
// invoker must be exception-safe (RAII only).
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace vo
{
class ManagedException
{
public:
    explicit ManagedException(Vo2ZozException* exception);
    ManagedException(const ManagedException& other);
    ManagedException& operator=(const ManagedException& other) = delete;
    ~ManagedException();

    Vo2ZozException* GetException() const;
    uint32_t GetHandle() const { return m_Handle; }

private:
    uint32_t m_Handle;
};

// Throws exception as a ManagedException (a null exception raises
// NullReferenceException, as the runtime's throw of null does).
[[noreturn]] void Raise(Vo2ZozException* exception);
[[noreturn]] void RaiseObject(Vo2ZozObject* exception);

// Builds an exception of the named class (looked up in image; System.Exception
// when the class is missing) with message (UTF-8, null for none).
Vo2ZozException* CreateExceptionByName(ImageInfo* image, const char* namespaze, const char* name,
                                       const char* message);
Vo2ZozException* CreateException(ClassInfo* klass, const char* message);
// System.ArgumentNullException for parameterName, with the runtime's message
// "Value cannot be null.\nParameter name: <name>".
Vo2ZozException* CreateArgumentNullException(const char* parameterName);

// The standard messages.
extern const char* const kNullReferenceMessage;      // "Object reference not set to an instance of an object."
extern const char* const kIndexOutOfRangeMessage;    // "Index was outside the bounds of the array."
extern const char* const kArrayTypeMismatchMessage;  // "Attempted to access an element as a type incompatible with the array."

[[noreturn]] void RaiseNullReferenceException();
[[noreturn]] void RaiseIndexOutOfRangeException();
// "Unable to cast object of type 'From' to type 'To'."
[[noreturn]] void RaiseInvalidCastException(ClassInfo* from, ClassInfo* to);
[[noreturn]] void RaiseArrayTypeMismatchException();
[[noreturn]] void RaiseExecutionEngineException(const char* message);
[[noreturn]] void RaiseMissingMethodException(const char* message);

// The explicit checks of compiled managed code.
template <class T> inline T* NullCheck(T* p)
{
    if (p == nullptr)
        RaiseNullReferenceException();
    return p;
}
inline void BoundsCheck(const Vo2ZozArray* array, uintptr_t index)
{
    if (index >= NullCheck(array)->maxLength)
        RaiseIndexOutOfRangeException();
}
// The "is"/"as" test: the object when it is an instance of klass, else null.
Vo2ZozObject* IsInst(Vo2ZozObject* object, ClassInfo* klass);
// The cast: null stays null; an object that is not an instance raises
// InvalidCastException.
Vo2ZozObject* CastClass(Vo2ZozObject* object, ClassInfo* klass);
// The check before storing value into an array of references.
void ArrayStoreCheck(Vo2ZozArray* array, Vo2ZozObject* value);
// Unboxing with its checks: the data address of a boxed klass.
void* UnboxChecked(Vo2ZozObject* object, ClassInfo* klass);
} // namespace vo
