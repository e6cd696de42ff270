// Managed exceptions as C++ exceptions, their construction and the checks of
// compiled code.
#include "Platform/ScriptingRuntime/VoException.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"

#include <string>

namespace vo
{
const char* const kNullReferenceMessage = "Object reference not set to an instance of an object.";
const char* const kIndexOutOfRangeMessage = "Index was outside the bounds of the array.";
const char* const kArrayTypeMismatchMessage = "Attempted to access an element as a type incompatible with the array.";

// GetException reads the object back through this handle, so the pointer itself is never stored in
// the C++ exception.
ManagedException::ManagedException(Vo2ZozException* exception)
    : m_Handle(GCHandleNew(exception, kGCHandleKindStrong))
{
}

// Each copy takes a strong handle of its own. Copying the handle number instead would make two
// destructors free the same handle, and the first to run would cut the surviving copy off from its
// object.
ManagedException::ManagedException(const ManagedException& other)
    : m_Handle(GCHandleNew(other.GetException(), kGCHandleKindStrong))
{
}

ManagedException::~ManagedException()
{
    GCHandleFree(m_Handle);
}

Vo2ZozException* ManagedException::GetException() const
{
    return static_cast<Vo2ZozException*>(GCHandleGetTarget(m_Handle));
}

void Raise(Vo2ZozException* exception)
{
    // The substitution comes before the throw, so a null argument still reaches the catcher as a
    // NullReferenceException object.
    if (exception == nullptr)
        exception = CreateException(corlib::NullReferenceException(), kNullReferenceMessage);
    throw ManagedException(exception);
}

// Accepts a reference of any class and checks it before the unchecked downcast that Raise needs.
// Null skips the class check, because there is no klass to read, and is left to Raise to replace.
void RaiseObject(Vo2ZozObject* exception)
{
    if (exception != nullptr && !ClassIsSubclassOf(exception->klass, corlib::Exception(), false))
        RaiseInvalidCastException(exception->klass, corlib::Exception());
    Raise(static_cast<Vo2ZozException*>(exception));
}

Vo2ZozException* CreateException(ClassInfo* klass, const char* message)
{
    Vo2ZozException* e = static_cast<Vo2ZozException*>(ObjectNewChecked(klass));
    // A null message leaves the field null rather than holding an empty string.
    e->message = message != nullptr ? StringNew(message) : nullptr;
    return e;
}

Vo2ZozException* CreateExceptionByName(ImageInfo* image, const char* namespaze, const char* name, const char* message)
{
    ClassInfo* klass = ClassFromName(image != nullptr ? image : GetCorlibImage(), namespaze, name);
    // A class that is found but does not derive from System.Exception is replaced too, since
    // CreateException writes to the message field of the exception layout. Callers therefore
    // always get an object that can be raised.
    if (klass == nullptr || !ClassIsSubclassOf(klass, corlib::Exception(), false))
        klass = corlib::Exception();
    return CreateException(klass, message);
}

Vo2ZozException* CreateArgumentNullException(const char* parameterName)
{
    std::string message = "Value cannot be null.";
    // A null or empty name adds no second line. For "path" the text becomes "Value cannot be
    // null.", a line break, then "Parameter name: path".
    if (parameterName != nullptr && parameterName[0] != '\0')
        message += std::string("\nParameter name: ") + parameterName;
    auto* e = static_cast<Vo2ZozArgumentException*>(
        CreateException(corlib::ArgumentNullException(), message.c_str()));
    // Only a null name leaves paramName null; an empty one is stored as an empty string, although
    // the message above omits it.
    e->paramName = parameterName != nullptr ? StringNew(parameterName) : nullptr;
    return e;
}

void RaiseNullReferenceException()
{
    Raise(CreateException(corlib::NullReferenceException(), kNullReferenceMessage));
}

void RaiseIndexOutOfRangeException()
{
    Raise(CreateException(corlib::IndexOutOfRangeException(), kIndexOutOfRangeMessage));
}

void RaiseInvalidCastException(ClassInfo* from, ClassInfo* to)
{
    std::string message = std::string("Unable to cast object of type '") + ClassGetFullName(from) + "' to type '" +
                          ClassGetFullName(to) + "'.";
    Raise(CreateException(corlib::InvalidCastException(), message.c_str()));
}

void RaiseArrayTypeMismatchException()
{
    Raise(CreateException(corlib::ArrayTypeMismatchException(), kArrayTypeMismatchMessage));
}

void RaiseExecutionEngineException(const char* message)
{
    Raise(CreateException(corlib::ExecutionEngineException(), message));
}

void RaiseMissingMethodException(const char* message)
{
    Raise(CreateException(corlib::MissingMethodException(), message));
}

Vo2ZozObject* IsInst(Vo2ZozObject* object, ClassInfo* klass)
{
    if (object == nullptr)
        return nullptr;
    // The target class goes first and the object's own class second; swapping them would reverse
    // the test.
    return ClassIsAssignableFrom(klass, object->klass) ? object : nullptr;
}

Vo2ZozObject* CastClass(Vo2ZozObject* object, ClassInfo* klass)
{
    // Null has to be let through explicitly, because IsInst answers null both for a null object
    // and for a failed test. Past this line the object is non-null, so its klass can be read for
    // the message.
    if (object == nullptr || IsInst(object, klass) != nullptr)
        return object;
    RaiseInvalidCastException(object->klass, klass);
}

void ArrayStoreCheck(Vo2ZozArray* array, Vo2ZozObject* value)
{
    NullCheck(array);
    // The test uses the element class of the array object itself, not the static type at the call
    // site. A string[] handled as an object[] accepts a string but raises for a boxed integer.
    // Null fits every array of references.
    if (value != nullptr && IsInst(value, array->klass->elementClass) == nullptr)
        RaiseArrayTypeMismatchException();
}

void* UnboxChecked(Vo2ZozObject* object, ClassInfo* klass)
{
    NullCheck(object);
    ClassInfo* actual = object->klass;
    bool same = actual == klass;
    // An enum unboxes as its underlying type and back.
    if (!same && actual->enumType && actual->elementClass == klass)
        same = true;
    // The reverse direction: a boxed int can be unboxed as an enum whose elementClass is int. Two
    // different enums over int match neither test and raise, because each is compared with the
    // other enum and not with int.
    if (!same && klass->enumType && klass->elementClass == actual)
        same = true;
    if (!same)
        RaiseInvalidCastException(actual, klass);
    return Unbox(object);
}
} // namespace vo
