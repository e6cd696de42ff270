// The class library core: the classes of mscorlib.dll that the runtime itself
// needs (objects, strings, primitive and value types, arrays, exceptions,
// delegates, System.Type, the generic list), built and registered by
// vo::Initialize.
#pragma once

#include "Platform/ScriptingRuntime/VoTypes.h"

namespace vo
{
namespace corlib
{
ClassInfo* Object();
ClassInfo* ValueType();
ClassInfo* Enum();
ClassInfo* String();
ClassInfo* Array();
ClassInfo* Void();
ClassInfo* Boolean();
ClassInfo* Char();
ClassInfo* SByte();
ClassInfo* Byte();
ClassInfo* Int16();
ClassInfo* UInt16();
ClassInfo* Int32();
ClassInfo* UInt32();
ClassInfo* Int64();
ClassInfo* UInt64();
ClassInfo* Single();
ClassInfo* Double();
ClassInfo* IntPtr();
ClassInfo* Type();
ClassInfo* Delegate();
ClassInfo* MulticastDelegate();
// A base to name in VO_CLASS definitions of delegate types.
struct MulticastDelegateBase
{
    static ClassInfo* vo_Class() { return MulticastDelegate(); }
};
ClassInfo* Attribute();

// The exception hierarchy in use.
ClassInfo* Exception();
ClassInfo* SystemException();
ClassInfo* ArgumentException();
ClassInfo* ArgumentNullException();
ClassInfo* ArgumentOutOfRangeException();
ClassInfo* NullReferenceException();
ClassInfo* IndexOutOfRangeException();
ClassInfo* InvalidCastException();
ClassInfo* InvalidOperationException();
ClassInfo* ObjectDisposedException();
ClassInfo* ArrayTypeMismatchException();
ClassInfo* NotSupportedException();
ClassInfo* NotImplementedException();
ClassInfo* OutOfMemoryException();
ClassInfo* ExecutionEngineException();
ClassInfo* MemberAccessException();
ClassInfo* MissingMemberException();
ClassInfo* MissingMethodException();
ClassInfo* OverflowException();
ClassInfo* SynchronizationLockException();
ClassInfo* FormatException();
ClassInfo* KeyNotFoundException();
// System.Text.StringBuilder (VoStringBuilder.h) and the one class of every
// System.Collections.Generic.Dictionary`2 (VoDictionary.h).
ClassInfo* StringBuilder();
ClassInfo* Dictionary();

// The collection interfaces (IEnumerator: MoveNext, get_Current, Reset;
// IEnumerable: GetEnumerator; IDisposable: Dispose; ICollection, IList,
// IDictionary), the non-generic collections the engine names (ArrayList,
// Hashtable: no members yet), DateTime and the two attributes the engine
// looks for.
ClassInfo* IDisposable();
ClassInfo* IEnumerator();
ClassInfo* IEnumerable();
ClassInfo* ICollection();
ClassInfo* IList();
ClassInfo* IDictionary();
// The generic collection interfaces, as definitions whose closings
// (GenericClassGetWithArguments) dispatch: IEnumerator`1 (get_Current
// returning T; it extends IDisposable and IEnumerator) and IEnumerable`1
// (GetEnumerator returning IEnumerator`1<T>; it extends IEnumerable).
// vo::IEnumerator1_o<T> and vo::IEnumerable1_o<T> (VoClassMacros.h) name
// their closings in INTERFACES and signatures.
ClassInfo* IEnumerator1();
ClassInfo* IEnumerable1();
ClassInfo* ArrayList();
ClassInfo* Hashtable();
ClassInfo* DateTime();
ClassInfo* AttributeUsageAttribute();
ClassInfo* FixedBufferAttribute();
// System.ObsoleteAttribute, and one made with its notice (for a class's
// attribute generator); its notice, null for another object.
ClassInfo* ObsoleteAttribute();
Vo2ZozObject* NewObsoleteAttribute(const char* message, bool error = false);
Vo2ZozString* ObsoleteAttributeMessage(Vo2ZozObject* attribute);

// Registers every class above in mscorlib.dll. Called by vo::Initialize.
void RegisterClasses();
} // namespace corlib
} // namespace vo
