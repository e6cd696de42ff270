// Script methods called by name, component searches for scripts and the
// object operations behind the scripting API, against the real core-module
// classes and small script classes of a test assembly. The natives are
// reached through the internal-call table, the way managed code reaches
// them.
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Coroutine.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingComponentQueries.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectBindings.h"
#include "Runtime/Mono/ScriptingObjectOperations.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace
{
using DorodEngine::Behaviour_o;
using DorodEngine::MonoBehaviour_o;
using DorodEngine::Object_o;

// What the script methods did, in order.
std::vector<std::string> g_MessageCalls;

// System.Collections.IEnumerator as a declared return type, and an
// enumerator that counts down, logging each step.
struct MessageEnumeratorRef_o : vo::Vo2ZozObject
{
    // No class is defined for this struct: vo_Class answers corlib's IEnumerator. A method whose
    // C++ return type is MessageEnumeratorRef_o* is therefore declared as returning the interface,
    // while the object it hands back is a Countdown_o.
    static vo::ClassInfo* vo_Class() { return vo::corlib::IEnumerator(); }
};
// Steps still to come. MoveNext reads it before lowering it, so a countdown started at n logs n
// first and ends with a tick at 0.
#define COUNTDOWN_FIELDS(FIELD, STATIC) FIELD(int32_t, remaining, vo::kFieldPrivate)
struct Countdown_o : vo::Vo2ZozObject
{
    VO_FIELDS(COUNTDOWN_FIELDS)
    VO_CLASS();
};
bool Countdown_MoveNext(Countdown_o* self)
{
    g_MessageCalls.push_back("tick " + std::to_string(self->remaining));
    // The comparison uses the value before the decrement. Starting from 1, the first call logs
    // "tick 1", returns true and leaves 0; the second logs "tick 0" and returns false. A countdown
    // of n therefore takes n + 1 calls to finish.
    return self->remaining-- > 0;
}
// Yields null at each step, so the value asks for no particular wait and the tests can judge
// progress by the logged ticks alone.
vo::Vo2ZozObject* Countdown_get_Current(Countdown_o*)
{
    return nullptr;
}
// Does nothing, because no test rewinds a countdown. It is here so that the class has a method for
// each member of IEnumerator.
void Countdown_Reset(Countdown_o*) {}
void Countdown_Hook(vo::ClassInfo* k)
{
    // The class info is given a pointer to this array, so the array has to outlive the call. A
    // plain local would leave k->interfaces dangling once the hook returned.
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = vo::corlib::IEnumerator();
    k->interfaces = s_Interfaces;
    // Has to match the length of the array above, since the class info has no other way to know
    // where the list ends.
    k->interfaceCount = 1;
}
// The first argument of each entry is the managed name that look-ups use, the second the C++
// function behind it. The methods are virtual because they are reached through the IEnumerator
// interface.
#define COUNTDOWN_METHODS(METHOD)                                                    \
    METHOD(MoveNext, Countdown_MoveNext, vo::kMethodPublic | vo::kMethodVirtual)     \
    METHOD(get_Current, Countdown_get_Current, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(Reset, Countdown_Reset, vo::kMethodPublic | vo::kMethodVirtual)
// The hook in the last argument is what makes this class an IEnumerator. The class's own lists
// hold just its fields and methods, not the interfaces it implements.
VO_DEFINE_CLASS(Countdown_o, vo::NoStatics, "MessageTests.dll", "MessageTests", "Countdown", vo::ObjectParent,
                vo::kClassPublic, COUNTDOWN_FIELDS, COUNTDOWN_METHODS, &Countdown_Hook)
MessageEnumeratorRef_o* NewCountdown(int32_t steps)
{
    Countdown_o* countdown = static_cast<Countdown_o*>(vo::ObjectNewChecked(Countdown_o::vo_Class()));
    countdown->remaining = steps;
    // The two structs are siblings with no inheritance between them, so static_cast is not
    // possible. The cast changes the declared C++ type only: the object keeps Countdown's class,
    // and code that inspects it at run time still sees Countdown.
    return reinterpret_cast<MessageEnumeratorRef_o*>(countdown);
}

// Tells the receivers of one test apart in the log. AddScript sets it, and Tagged puts it in front
// of each entry, so two scripts answering the same message leave "1.OnPing" and "2.OnPing".
#define RECEIVER_FIELDS(FIELD, STATIC) FIELD(int32_t, tag, vo::kFieldPublic)
// The main script class of these tests. Its methods differ in parameter type and in what they do
// to the caller, and each leaves an entry in g_MessageCalls, so a test checks dispatch, order and
// argument conversion by comparing that list.
struct Receiver_o : MonoBehaviour_o
{
    VO_FIELDS(RECEIVER_FIELDS)
    VO_CLASS();
};

std::string Tagged(Receiver_o* self, const std::string& what)
{
    // A receiver with tag 7 and the text "TakeInt -4" gives "7.TakeInt -4". The tag is read from
    // the managed object, so self must be a Receiver or a class derived from it.
    return std::to_string(self->tag) + "." + what;
}
std::string Number(double value)
{
    char text[64];
    // %g drops trailing zeros, so 3.0 is logged as "3" and 2.5 as "2.5". std::to_string would give
    // "3.000000", and the expected strings would have to carry those digits.
    snprintf(text, sizeof(text), "%g", value);
    return text;
}

void Receiver_OnPing(Receiver_o* self)
{
    g_MessageCalls.push_back(Tagged(self, "OnPing"));
}
void Receiver_TakeFloat(Receiver_o* self, float value)
{
    g_MessageCalls.push_back(Tagged(self, "TakeFloat " + Number(value)));
}
void Receiver_TakeInt(Receiver_o* self, int32_t value)
{
    g_MessageCalls.push_back(Tagged(self, "TakeInt " + std::to_string(value)));
}
void Receiver_TakeDouble(Receiver_o* self, double value)
{
    g_MessageCalls.push_back(Tagged(self, "TakeDouble " + Number(value)));
}
void Receiver_TakeString(Receiver_o* self, vo::Vo2ZozString* value)
{
    // The converted string is a temporary that lives until the end of the full expression. Copying
    // its characters into a std::string in the same statement is what keeps c_str() valid.
    g_MessageCalls.push_back(Tagged(self, "TakeString " + std::string(ScriptingStringToCppString(value).c_str())));
}
void Receiver_TakeObject(Receiver_o* self, vo::Vo2ZozObject* value)
{
    // Logs the class of the argument, not its value, which shows that a boxed int arrives still
    // boxed as "Int32" and a string as "String".
    g_MessageCalls.push_back(Tagged(self, std::string("TakeObject ") + (value != nullptr ? value->klass->name : "null")));
}
// The parameter type is an engine base class. A wrapper of a derived class such as LoudReceiver is
// accepted for it, while a String is not and goes to the fallback.
void Receiver_TakeBehaviour(Receiver_o* self, Behaviour_o* value)
{
    g_MessageCalls.push_back(Tagged(self, std::string("TakeBehaviour ") + (value != nullptr ? value->klass->name : "null")));
}
// Exists for the case of one argument offered to a method that needs two. That call has to be
// refused, so an entry from this method in the log is itself a sign of failure.
void Receiver_TakeTwo(Receiver_o* self, int32_t, int32_t)
{
    g_MessageCalls.push_back(Tagged(self, "TakeTwo"));
}
void Receiver_Throw(Receiver_o* self)
{
    // Logged before raising, so that a test could see that the method was entered. Nothing may
    // follow the raise and still be expected to run.
    g_MessageCalls.push_back(Tagged(self, "Throw"));
    vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "thrown by a script"));
}
// Removes the receiver's own game object in the middle of a delivery. The tag is read before the
// destruction, and neither behaviour nor its game object is touched afterwards, because both are
// gone when DestroyObjectHighLevel returns.
void Receiver_DestroyMyGameObject(Receiver_o* self)
{
    g_MessageCalls.push_back(Tagged(self, "DestroyMyGameObject"));
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(GetCachedPtrFromScriptingWrapper(self));
    DestroyObjectHighLevel(behaviour->GetGameObjectPtr());
}
// Returns an enumerator, so a caller that handles results starts a coroutine with it. With 3 steps
// the log reads "Spin" and then "tick 3" once the first MoveNext has run.
MessageEnumeratorRef_o* Receiver_Spin(Receiver_o* self, int32_t steps)
{
    g_MessageCalls.push_back(Tagged(self, "Spin"));
    return NewCountdown(steps);
}
// Has no self, so its entry carries no tag. It separates the look-ups: FindInstanceMethod and the
// method cache pass it over, CallMethodIfAvailable and InvokeDelayed accept it by name.
void Receiver_StaticPing()
{
    g_MessageCalls.push_back("StaticPing");
}
// The names in the first column are the strings that the tests send. StaticPing is the one entry
// with kMethodStatic; without that flag it would be found as an instance method and the tests of
// that rule would fail.
#define RECEIVER_METHODS(METHOD)                                                 \
    METHOD(OnPing, Receiver_OnPing, vo::kMethodPublic)                           \
    METHOD(TakeFloat, Receiver_TakeFloat, vo::kMethodPublic)                     \
    METHOD(TakeInt, Receiver_TakeInt, vo::kMethodPublic)                         \
    METHOD(TakeDouble, Receiver_TakeDouble, vo::kMethodPublic)                   \
    METHOD(TakeString, Receiver_TakeString, vo::kMethodPublic)                   \
    METHOD(TakeObject, Receiver_TakeObject, vo::kMethodPublic)                   \
    METHOD(TakeBehaviour, Receiver_TakeBehaviour, vo::kMethodPublic)             \
    METHOD(TakeTwo, Receiver_TakeTwo, vo::kMethodPublic)                         \
    METHOD(Throw, Receiver_Throw, vo::kMethodPublic)                             \
    METHOD(DestroyMyGameObject, Receiver_DestroyMyGameObject, vo::kMethodPublic) \
    METHOD(Spin, Receiver_Spin, vo::kMethodPublic)                               \
    METHOD(StaticPing, Receiver_StaticPing, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(Receiver_o, vo::NoStatics, "MessageTests.dll", "MessageTests", "Receiver", MonoBehaviour_o,
                vo::kClassPublic, RECEIVER_FIELDS, RECEIVER_METHODS, nullptr)

// A derived script: its own OnPing hides the base's, the rest is inherited.
struct LoudReceiver_o : Receiver_o
{
    // Adds no fields, so tag is the inherited one and AddScript can set it through a Receiver_o
    // pointer.
    VO_CLASS();
};
// Takes Receiver_o* because the tag is all it needs. The distinct text "LoudOnPing" shows which of
// the two OnPing methods a look-up chose.
void LoudReceiver_OnPing(Receiver_o* self)
{
    g_MessageCalls.push_back(Tagged(self, "LoudOnPing"));
}
// OnPing is declared without kMethodVirtual, here and in the base. The derived method wins because
// a look-up by name starts at the object's own class and moves up to its bases, not through a
// virtual call.
#define LOUD_METHODS(METHOD) METHOD(OnPing, LoudReceiver_OnPing, vo::kMethodPublic)
VO_DEFINE_CLASS(LoudReceiver_o, vo::NoStatics, "MessageTests.dll", "MessageTests", "LoudReceiver", Receiver_o,
                vo::kClassPublic, VO_NO_FIELDS, LOUD_METHODS, nullptr)

// A script without any of the methods above.
struct Silent_o : MonoBehaviour_o
{
    // The negative case for dispatch: a look-up on it records a miss in the method cache,
    // SendMessage passes over it, and its message mask is 0.
    VO_CLASS();
};
VO_DEFINE_CLASS(Silent_o, vo::NoStatics, "MessageTests.dll", "MessageTests", "Silent", MonoBehaviour_o,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

// An interface, a script implementing it, and a plain managed class.
void Describe_Stub(vo::Vo2ZozObject*) {}
// An entry needs a C++ function even when the method is abstract, so Describe_Stub fills that
// place. Scripts that implement the interface supply their own Describe.
#define IMARKED_METHODS(METHOD) METHOD(Describe, Describe_Stub, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodAbstract)
struct IMarked_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
VO_DEFINE_CLASS(IMarked_o, vo::NoStatics, "MessageTests.dll", "MessageTests", "IMarked", vo::NoParent,
                vo::kClassPublic | vo::kClassInterface | vo::kClassAbstract, VO_NO_FIELDS, IMARKED_METHODS, nullptr)
struct Marked_o : MonoBehaviour_o
{
    // The one script in these tests that implements IMarked. A search by the interface must find
    // it even though no base class of it is called IMarked.
    VO_CLASS();
};
void Marked_Describe(Marked_o*) {}
void Marked_Hook(vo::ClassInfo* k)
{
    // Static for the same reason as in Countdown_Hook: the class info holds the pointer. The
    // initialiser runs on the first call, which also fetches IMarked's class before the list is
    // attached.
    static vo::ClassInfo* s_Interfaces[] = {IMarked_o::vo_Class()};
    k->interfaces = s_Interfaces;
    k->interfaceCount = 1;
}
#define MARKED_METHODS(METHOD) METHOD(Describe, Marked_Describe, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Marked_o, vo::NoStatics, "MessageTests.dll", "MessageTests", "Marked", MonoBehaviour_o,
                vo::kClassPublic, VO_NO_FIELDS, MARKED_METHODS, &Marked_Hook)
struct Plain_o : vo::Vo2ZozObject
{
    // Does not derive from the engine's Object. Component searches for it find nothing, while
    // AddComponentFromScript and FindObjectsOfTypeForScripts refuse it with a log entry. It also
    // serves as an arbitrary managed object for the contact builder.
    VO_CLASS();
};
VO_DEFINE_CLASS(Plain_o, vo::NoStatics, "MessageTests.dll", "MessageTests", "Plain", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

// A script that listens to engine messages.
struct Listener_o : MonoBehaviour_o
{
    // Its handlers cover the ways in which an engine message carries data: a bool, a float,
    // nothing, a native object turned into its wrapper, and a managed object passed through.
    VO_CLASS();
};
void Listener_OnApplicationPause(Listener_o*, bool paused)
{
    g_MessageCalls.push_back(std::string("OnApplicationPause ") + (paused ? "true" : "false"));
}
void Listener_OnJointBreak(Listener_o*, float force)
{
    g_MessageCalls.push_back("OnJointBreak " + Number(force));
}
void Listener_OnPreRender(Listener_o*)
{
    g_MessageCalls.push_back("OnPreRender");
}
// Declares no parameter although the message carries collision data. The delivery has to call it
// regardless and drop the value.
void Listener_OnCollisionEnter(Listener_o*)
{
    g_MessageCalls.push_back("OnCollisionEnter");
}
// The message holds a native object while the handler receives its managed wrapper. Going from the
// wrapper back to the native object and logging the name shows that the right object was passed.
void Listener_OnParticleCollision(Listener_o*, Object_o* other)
{
    Object* target = other != nullptr ? GetCachedPtrFromScriptingWrapper(other) : nullptr;
    g_MessageCalls.push_back(std::string("OnParticleCollision ") + (target != nullptr ? target->GetName() : "null"));
}
// The parameter type is a script class of these tests, which gives the delivery a declared class
// to check the object against. Logging the class shows that a derived instance is accepted.
void Listener_OnControllerColliderHit(Listener_o*, Receiver_o* hit)
{
    g_MessageCalls.push_back(std::string("OnControllerColliderHit ") + (hit != nullptr ? hit->klass->name : "null"));
}
// Returns an enumerator from an engine message handler. The countdown of 1 returns true on its
// first step, so the coroutine is still listed when the test looks for it.
MessageEnumeratorRef_o* Listener_OnBecameVisible(Listener_o*)
{
    g_MessageCalls.push_back("OnBecameVisible");
    return NewCountdown(1);
}
// There is no OnBecameInvisible here, and a test relies on that for a message that the script
// cannot handle. Adding it would break that expectation.
#define LISTENER_METHODS(METHOD)                                                       \
    METHOD(OnBecameVisible, Listener_OnBecameVisible, vo::kMethodPublic)               \
    METHOD(OnApplicationPause, Listener_OnApplicationPause, vo::kMethodPublic)         \
    METHOD(OnJointBreak, Listener_OnJointBreak, vo::kMethodPublic)                     \
    METHOD(OnPreRender, Listener_OnPreRender, vo::kMethodPublic)                       \
    METHOD(OnCollisionEnter, Listener_OnCollisionEnter, vo::kMethodPublic)             \
    METHOD(OnParticleCollision, Listener_OnParticleCollision, vo::kMethodPublic)       \
    METHOD(OnControllerColliderHit, Listener_OnControllerColliderHit, vo::kMethodPublic)
VO_DEFINE_CLASS(Listener_o, vo::NoStatics, "MessageTests.dll", "MessageTests", "Listener", MonoBehaviour_o,
                vo::kClassPublic, VO_NO_FIELDS, LISTENER_METHODS, nullptr)

// A script whose collision handlers take the contact (as a System.Object:
// the physics modules' contact classes are not in these tests).
struct ContactListener_o : MonoBehaviour_o
{
    VO_CLASS();
};
void RecordContact(const char* message, vo::Vo2ZozObject* contact)
{
    // The contact's content is not examined: " contact" or " null" after the message name is
    // enough to show whether a builder ran for that message.
    g_MessageCalls.push_back(std::string(message) + (contact != nullptr ? " contact" : " null"));
}
void ContactListener_OnCollisionEnter(ContactListener_o*, vo::Vo2ZozObject* contact)
{
    RecordContact("OnCollisionEnter", contact);
}
void ContactListener_OnCollisionEnter2D(ContactListener_o*, vo::Vo2ZozObject* contact)
{
    RecordContact("OnCollisionEnter2D", contact);
}
#define CONTACT_LISTENER_METHODS(METHOD)                                          \
    METHOD(OnCollisionEnter, ContactListener_OnCollisionEnter, vo::kMethodPublic) \
    METHOD(OnCollisionEnter2D, ContactListener_OnCollisionEnter2D, vo::kMethodPublic)
VO_DEFINE_CLASS(ContactListener_o, vo::NoStatics, "MessageTests.dll", "MessageTests", "ContactListener",
                MonoBehaviour_o, vo::kClassPublic, VO_NO_FIELDS, CONTACT_LISTENER_METHODS, nullptr)
#undef CONTACT_LISTENER_METHODS

// Script assets, with and without a namespace.
struct MessageSettings_o : DorodEngine::ScriptableObject_o
{
    // Registered under the managed name "Settings" within a namespace, not under the struct's
    // name. The warning for objects made with new uses both forms: "MessageTests.Settings" first,
    // then "new Settings".
    VO_CLASS();
};
VO_DEFINE_CLASS(MessageSettings_o, vo::NoStatics, "MessageTests.dll", "MessageTests", "Settings",
                DorodEngine::ScriptableObject_o, vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)
struct Bare_o : DorodEngine::ScriptableObject_o
{
    // Its namespace is empty, so the same warning must print "Bare" with no dot in front of it.
    VO_CLASS();
};
VO_DEFINE_CLASS(Bare_o, vo::NoStatics, "MessageTests.dll", "", "Bare", DorodEngine::ScriptableObject_o,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

// A managed class named like an engine component.
struct MessageCameraWrapper_o : Behaviour_o
{
    // What matters is the managed name given below. AddComponentFromScript has to find the
    // engine's Camera type by that name, although this class belongs to the test assembly.
    VO_CLASS();
};
VO_DEFINE_CLASS(MessageCameraWrapper_o, vo::NoStatics, "MessageTests.dll", "MessageTests", "Camera", Behaviour_o,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

// Stands in for the managed reflection fallback of SetupCoroutine.
void Fallback_InvokeMember(vo::Vo2ZozObject* target, vo::Vo2ZozString* name, vo::Vo2ZozObject* argument)
{
    // The entry names the method that could not be called directly and the class of the argument:
    // "7.InvokeMember TakeString Int32". The target has to be a Receiver for the tag to be
    // readable, and argument must not be null.
    g_MessageCalls.push_back(Tagged(static_cast<Receiver_o*>(target), "InvokeMember " +
                                                                   std::string(ScriptingStringToCppString(name).c_str()) +
                                                                   " " + argument->klass->name));
}
struct Fallback_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// Static, with the object to call passed as the first argument, the method's name as the second
// and the unconverted argument as the third. The C++ function has to keep that order.
#define FALLBACK_METHODS(METHOD) METHOD(InvokeMember, Fallback_InvokeMember, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(Fallback_o, vo::NoStatics, "MessageTests.dll", "MessageTests", "Fallback", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, FALLBACK_METHODS, nullptr)

using managedtesting::Raised;
using managedtesting::Utf8;

// Finds a native by its managed name and casts it to the signature that the caller writes out.
// Nothing checks that signature, so a change to a native's parameters has to be repeated by hand
// at its uses here.
template <class Fn> Fn MessageNative(const char* name)
{
    const void* fn = ScriptingResolveInternalCall(name);
    // Not fatal: a name that is not registered is reported with the failure, and the function then
    // returns a null pointer.
    EXPECT_NE(nullptr, fn) << name;
    return reinterpret_cast<Fn>(const_cast<void*>(fn));
}

// Boxing copies the value into a managed object, so passing the address of the parameter is
// enough. The other Box helpers work the same way and differ in the corlib class, which is what
// argument conversion looks at.
vo::Vo2ZozObject* BoxInt(int32_t value)
{
    return vo::Box(vo::corlib::Int32(), &value);
}
vo::Vo2ZozObject* BoxFloat(float value)
{
    return vo::Box(vo::corlib::Single(), &value);
}
vo::Vo2ZozObject* BoxDouble(double value)
{
    return vo::Box(vo::corlib::Double(), &value);
}
// Int64 is the boxed number that the delivery does not convert to an int, even for a small value
// such as 5.
vo::Vo2ZozObject* BoxLong(int64_t value)
{
    return vo::Box(vo::corlib::Int64(), &value);
}
vo::Vo2ZozObject* MessageStr(const char* text)
{
    // The cast lets a string stand in tables and calls next to boxed values. The object's class
    // remains String.
    return reinterpret_cast<vo::Vo2ZozObject*>(ScriptingStringNew(text));
}
ScriptingObjectPtr TypeObject(vo::ClassInfo* klass)
{
    // Natives take a System.Type object where managed code would write typeof, not the class info
    // itself.
    return ScriptingClassGetSystemType(klass);
}

// A mono manager over the engine's assemblies, a time manager whose clock
// the tests set, and a delayed-call manager.
class ScriptMessagesTest : public ::testing::Test
{
protected:
    // Runs once for the fixture's suite, since starting a manager and registering natives is
    // shared work. The tests therefore share its state and have to undo what they change in it.
    static void SetUpTestSuite()
    {
        // The test classes form a game assembly of their own, so that script
        // assets resolve them by name.
        s_Manager = StartMonoManagerForTests("MessageTests.dll", &RegisterTestAssembly);
        ASSERT_NE(nullptr, s_Manager);
        // Fills the internal-call table from which MessageNative resolves names, so it has to come
        // before a test asks for a native.
        RegisterInternalCalls_ScriptingObjects();
        // The managed coroutine handle's finaliser releases its record
        // through a native of its own.
        RegisterInternalCalls_Coroutine();
        // Done last, after the natives are in place, and undone first in the teardown.
        InstallScriptComponentHooks();
    }
    static ScriptingAssemblyPtr RegisterTestAssembly()
    {
        // A new test class has to be added to this list as well as defined, or it is not
        // registered with the assembly.
        for (vo::ClassInfo* k : {Receiver_o::vo_Class(), LoudReceiver_o::vo_Class(), Silent_o::vo_Class(),
                                 IMarked_o::vo_Class(), Marked_o::vo_Class(), Plain_o::vo_Class(),
                                 Fallback_o::vo_Class(), MessageCameraWrapper_o::vo_Class(), Listener_o::vo_Class(),
                                 MessageSettings_o::vo_Class(), Bare_o::vo_Class(), Countdown_o::vo_Class(),
                                 ContactListener_o::vo_Class()})
            vo::RegisterClass(k);
        // One class's image is enough as the result, because the classes in the list are defined
        // with the same "MessageTests.dll".
        return Receiver_o::vo_Class()->image;
    }
    static void TearDownTestSuite()
    {
        // The reverse of the set-up: the hooks go while the manager they were installed beside is
        // still running.
        RemoveScriptComponentHooks();
        StopMonoManagerForTests(s_Manager);
    }

    // Saves the global state that a test may disturb, then installs fresh managers, so that a test
    // starts at time 0 with no delayed calls whatever ran before it.
    void SetUp() override
    {
        g_MessageCalls.clear();
        m_WasFatal = GetScriptingExceptionsFatal();
        // With fatal exceptions switched off, an exception thrown by a script can be handed back
        // or logged, which is what the tests look at. The old setting is kept for the teardown.
        SetScriptingExceptionsFatal(false);
        // The managers in place before the test are remembered, not destroyed, so TearDown can put
        // them back.
        m_OldTime = GetGameManager(kTimeManager);
        m_OldCalls = GetGameManager(kDelayedCallManager);
        m_Time = Make<TimeManager>();
        m_Calls = Make<DelayedCallManager>();
        m_Objects.clear();
        ASSERT_TRUE(SetGameManager(kTimeManager, m_Time));
        ASSERT_TRUE(SetGameManager(kDelayedCallManager, m_Calls));
        // Has to follow the creation of the time manager, which SetNow writes to.
        SetNow(0.0, 1);
    }
    void TearDown() override
    {
        DestroySingleObject(m_Calls);
        DestroySingleObject(m_Time);
        // The list holds instance IDs because tests often destroy their objects themselves. An ID
        // that is no longer registered is passed over, which also covers a child that has gone
        // with its parent; a list of pointers would dangle here.
        for (InstanceID id : m_GameObjects)
            if (Object* o = FindObjectInRegistry(id))
                DestroyObjectHighLevel(o);
        // Comes after the game objects are gone, so the previous managers are not in place while
        // this test's objects are being destroyed.
        SetGameManager(kTimeManager, m_OldTime);
        SetGameManager(kDelayedCallManager, m_OldCalls);
        SetScriptingExceptionsFatal(m_WasFatal);
    }

    // For native objects that belong to no game object, such as the managers. The caller owns the
    // result and destroys it with DestroySingleObject.
    template <class T> T* Make()
    {
        return static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    }
    GameObject& NewGameObject(const char* name, GameObject* parent = nullptr)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        // Recorded before anything else can go wrong, so the object is cleaned up even when the
        // test stops early. The returned reference is valid only until the object is destroyed,
        // and tests that destroy it take its ID beforehand.
        m_GameObjects.push_back(go.GetInstanceID());
        if (parent != nullptr)
            go.QueryTransform()->SetParent(parent->QueryTransform());
        return go;
    }
    // A script component of klass on go, bound to its class (which creates
    // its managed instance).
    MonoBehaviour* AddScript(GameObject& go, vo::ClassInfo* klass, int32_t tag = 0)
    {
        // Filled in when the component rules refuse the script, and printed with the failure
        // below.
        core::string error;
        MonoBehaviour* behaviour =
            static_cast<MonoBehaviour*>(AddComponentByType(go, TypeOf<MonoBehaviour>(), klass, &error));
        EXPECT_NE(nullptr, behaviour) << error.c_str();
        if (behaviour == nullptr)
            return nullptr;
        // The component has to come back with its managed instance already bound, because the
        // tests call methods on that instance and read the tag from it.
        ScriptingObjectPtr instance = GetLiveScriptInstance(*behaviour);
        EXPECT_NE(nullptr, instance);
        // The class check guards the cast: tag exists only in Receiver and the classes derived
        // from it, and writing it to a Silent or Listener instance would reach beyond that
        // object's fields. For those classes the tag argument is ignored.
        if (instance != nullptr && ScriptingClassHasParent(klass, Receiver_o::vo_Class()))
            static_cast<Receiver_o*>(instance)->tag = tag;
        return behaviour;
    }
    // A script component without a script.
    MonoBehaviour* Bare(GameObject& go)
    {
        // Skips the component rules and names no script class, so GetLiveScriptInstance answers
        // null for the result.
        return static_cast<MonoBehaviour*>(AddComponentWithoutChecks(go, TypeOf<MonoBehaviour>()));
    }
    // Moves the fixed, frame and current time together, so a delayed call falls due at the same
    // moment whichever pass runs it. The frame number is separate and tests raise it along with
    // the time.
    void SetNow(double time, int32_t frame)
    {
        m_Time->SetFixedTime(time);
        m_Time->SetFrameTime(time);
        m_Time->SetCurTime(time);
        m_Time->SetFrameCount(frame);
    }
    // Asks by ID because a pointer to a destroyed object could not be followed to find out.
    bool Alive(InstanceID id) { return FindObjectInRegistry(id) != nullptr; }

    // Shared by the suite; StopMonoManagerForTests takes it back in the teardown.
    static MonoManager* s_Manager;
    bool m_WasFatal = true;
    GameManager* m_OldTime = nullptr;
    GameManager* m_OldCalls = nullptr;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    std::vector<Object*> m_Objects;
    // IDs of the game objects to destroy in TearDown. A test that obtains an object some other
    // way, such as by cloning, adds the ID itself.
    std::vector<InstanceID> m_GameObjects;
};
MonoManager* ScriptMessagesTest::s_Manager = nullptr;

// The expected form of g_MessageCalls. A list of two or more entries needs parentheres around it
// inside EXPECT_EQ, because the preprocessor would otherwise split the macro's arguments at the
// commas between the braces.
typedef std::vector<std::string> Calls;

// Searches the registered messages by name, so the tests depend neither on message IDs nor on the
// variables that hold the messages.
const MessageIdentifier& MessageNamed(const char* name)
{
    for (const MessageIdentifier* message : MessageIdentifier::GetRegisteredMessages())
        if (message != nullptr && std::string(message->messageName) == name)
            return *message;
    ADD_FAILURE() << "no message " << name;
    // The function has to return a reference even after a failed search, so it needs an object
    // that outlives the call. The failure has already been recorded, and the test carries on to
    // its end.
    static MessageIdentifier s_None("None", 0, nullptr, nullptr, nullptr);
    return s_None;
}


// ---------------------------------------------------------------------------
// The method cache

TEST_F(ScriptMessagesTest, MethodCacheFindsTheMostDerivedMethodAndRemembersMisses)
{
    // Starts from an empty map, so entries left by earlier tests cannot lead to a rehash during
    // the counting.
    LazyMethodCache::Clear();
    ScriptingMethodPtr loud = LazyMethodCache::FindMethod(LoudReceiver_o::vo_Class(), "OnPing");
    ASSERT_NE(nullptr, loud);
    // The class of the method found tells the two OnPing methods apart: the derived class's own
    // must win over the one it hides.
    EXPECT_EQ(LoudReceiver_o::vo_Class(), loud->klass);
    ScriptingMethodPtr inherited = LazyMethodCache::FindMethod(LoudReceiver_o::vo_Class(), "TakeInt");
    ASSERT_NE(nullptr, inherited);
    // TakeInt is declared on the base only, so the look-up has to go up from LoudReceiver and
    // return the base's method.
    EXPECT_EQ(Receiver_o::vo_Class(), inherited->klass);
    // Static methods are no instance methods.
    EXPECT_EQ(nullptr, LazyMethodCache::FindMethod(Receiver_o::vo_Class(), "StaticPing"));

    // A miss is an entry too: asked twice, one entry.
    const size_t before = LazyMethodCache::GetEntryCount();
    // The first call adds an entry holding null and the second is answered by it, which is why the
    // count rises by one and not by two.
    EXPECT_EQ(nullptr, LazyMethodCache::FindMethod(Silent_o::vo_Class(), "NoSuchMethod"));
    EXPECT_EQ(nullptr, LazyMethodCache::FindMethod(Silent_o::vo_Class(), "NoSuchMethod"));
    EXPECT_EQ(before + 1, LazyMethodCache::GetEntryCount());
    // Neither a null class nor a null name can form a key, so both are answered before the map is
    // touched and the count stays the same.
    EXPECT_EQ(nullptr, LazyMethodCache::FindMethod(nullptr, "OnPing"));
    EXPECT_EQ(nullptr, LazyMethodCache::FindMethod(Silent_o::vo_Class(), nullptr));
    EXPECT_EQ(before + 1, LazyMethodCache::GetEntryCount());

    LazyMethodCache::Clear();
    EXPECT_EQ(0u, LazyMethodCache::GetEntryCount());
    // Clear goes back to the starting size of 32 buckets, whereas Destroy leaves 0.
    EXPECT_EQ(32u, LazyMethodCache::GetBucketCount());
}

TEST_F(ScriptMessagesTest, MethodCacheGrowsBeforeItPassesHalfFull)
{
    // Worked out from the growth rule: an insert that would bring the entries
    // above half the buckets grows to the smallest power of two (at least
    // 32) that keeps them below half.
    LazyMethodCache::Clear();
    struct Step
    {
        size_t entries;
        size_t buckets;
    };
    // The pairs sit on both sides of each limit. 16 entries are exactly half of 32 and do not grow
    // the map; the 17th would pass half, and 64 is the smallest size that keeps 17 below half. In
    // the same way 33 leads to 128 and 65 to 256.
    const Step steps[] = {{1, 32}, {16, 32}, {17, 64}, {32, 64}, {33, 128}, {64, 128}, {65, 256}};
    size_t made = 0;
    for (const Step& step : steps)
    {
        // made carries over from one step to the next, so a step adds just the difference: one
        // look-up from 16 to 17, fifteen from 17 to 32. Receiver has no methods with these names,
        // so the entries are misses. The exact counts also need the names' hashes to differ, as
        // equal hashes on one class share an entry.
        for (; made < step.entries; ++made)
            LazyMethodCache::FindMethod(Receiver_o::vo_Class(), ("Name" + std::to_string(made)).c_str());
        EXPECT_EQ(step.entries, LazyMethodCache::GetEntryCount());
        EXPECT_EQ(step.buckets, LazyMethodCache::GetBucketCount()) << step.entries << " entries";
    }
    // Every entry is still found after the rehashes, without a new entry.
    for (size_t i = 0; i < made; ++i)
        LazyMethodCache::FindMethod(Receiver_o::vo_Class(), ("Name" + std::to_string(i)).c_str());
    EXPECT_EQ(made, LazyMethodCache::GetEntryCount());
    // A method that does exist is still found in the grown map. It comes after the last count
    // because it adds an entry of its own.
    EXPECT_NE(nullptr, LazyMethodCache::FindMethod(Receiver_o::vo_Class(), "OnPing"));
    LazyMethodCache::Clear();
}

TEST_F(ScriptMessagesTest, MethodCacheIsEmptiedWhenANewDomainIsLoaded)
{
    // Create is what connects Clear to the domain-loaded event. A map made on demand by FindMethod
    // alone would not be emptied by the Invoke below.
    LazyMethodCache::Create();
    LazyMethodCache::FindMethod(Receiver_o::vo_Class(), "OnPing");
    // Makes sure that there is something to remove, or the zero that follows would prove nothing.
    ASSERT_LT(0u, LazyMethodCache::GetEntryCount());
    GetManagedDomainLoadedCallbacks().Invoke();
    EXPECT_EQ(0u, LazyMethodCache::GetEntryCount());
    LazyMethodCache::Destroy();
    // 0 buckets means that the map itself is gone; a map that was merely cleared would still
    // report 32.
    EXPECT_EQ(0u, LazyMethodCache::GetBucketCount());
    // Used again without Create, it makes its map on demand.
    EXPECT_NE(nullptr, LazyMethodCache::FindMethod(Receiver_o::vo_Class(), "OnPing"));
}

// ---------------------------------------------------------------------------
// Calling one method with an optional argument

TEST_F(ScriptMessagesTest, ArgumentsAreConvertedOrLeftToTheReflectionFallback)
{
    GameObject& go = NewGameObject("Target");
    MonoBehaviour* behaviour = AddScript(go, Receiver_o::vo_Class(), 7);
    // A component without a script, so it has no wrapper yet and the test can bind one of its own
    // choosing to it.
    Behaviour* otherBehaviour = Bare(go);
    ScriptingObjectPtr behaviourWrapper = ScriptingObjectNew(LoudReceiver_o::vo_Class());
    // Ties a LoudReceiver instance to the plain behaviour, which gives TakeBehaviour an argument
    // whose managed class derives from Behaviour.
    ConnectScriptingWrapper(behaviourWrapper, otherBehaviour);

    vo::ClassInfo* klass = Receiver_o::vo_Class();
    CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingMethodPtr oldFallback = core.setupCoroutineInvokeMember;
    // Puts a method that logs where the reflection fallback is looked up. An argument that cannot
    // be converted then shows up as an "InvokeMember" entry, so the table can tell a direct call
    // from a handed-over one.
    core.setupCoroutineInvokeMember = ScriptingClassFindMethod(Fallback_o::vo_Class(), "InvokeMember");

    struct Case
    {
        const char* method;
        vo::Vo2ZozObject* argument;
        const char* expected;
    };
    // Each row is one call: method, boxed argument, expected log entry. The leading 7 is the
    // receiver's tag. OnPing takes no parameter, so its argument is dropped.
    const Case cases[] = {
        {"OnPing", BoxInt(3), "7.OnPing"},
        {"TakeInt", BoxInt(-4), "7.TakeInt -4"},
        {"TakeFloat", BoxFloat(2.5f), "7.TakeFloat 2.5"},
        {"TakeFloat", BoxInt(3), "7.TakeFloat 3"},
        {"TakeFloat", BoxDouble(0.25), "7.TakeFloat 0.25"},
        {"TakeDouble", BoxFloat(1.5f), "7.TakeDouble 1.5"},
        {"TakeDouble", BoxInt(9), "7.TakeDouble 9"},
        // Toward zero; out of range saturates, NaN gives 0.
        {"TakeInt", BoxDouble(2.9), "7.TakeInt 2"},
        {"TakeInt", BoxFloat(-2.9f), "7.TakeInt -2"},
        {"TakeInt", BoxDouble(1e20), "7.TakeInt 2147483647"},
        {"TakeInt", BoxDouble(-1e20), "7.TakeInt -2147483648"},
        {"TakeInt", BoxDouble(std::numeric_limits<double>::quiet_NaN()), "7.TakeInt 0"},
        {"TakeString", MessageStr("hello"), "7.TakeString hello"},
        {"TakeObject", MessageStr("x"), "7.TakeObject String"},
        {"TakeObject", BoxInt(1), "7.TakeObject Int32"},
        {"TakeBehaviour", behaviourWrapper, "7.TakeBehaviour LoudReceiver"},
        // No conversion: the managed side gets the call by name.
        {"TakeString", BoxInt(5), "7.InvokeMember TakeString Int32"},
        {"TakeFloat", MessageStr("1"), "7.InvokeMember TakeFloat String"},
        {"TakeBehaviour", MessageStr("1"), "7.InvokeMember TakeBehaviour String"},
        {"TakeInt", BoxLong(5), "7.InvokeMember TakeInt Int64"},
    };
    for (const Case& c : cases)
    {
        // Cleared for each row, so the comparison below also catches a method that is called twice
        // or both directly and through the fallback.
        g_MessageCalls.clear();
        ScriptingExceptionPtr exception = nullptr;
        behaviour->InvokeWithOptionalArgument(ScriptingClassFindMethod(klass, c.method), c.argument, &exception);
        EXPECT_EQ(nullptr, exception) << c.method;
        EXPECT_EQ(Calls{c.expected}, g_MessageCalls) << c.method << " with " << c.argument->klass->name;
    }
    // The table of core classes outlives this test, so the previous fallback has to go back in.
    core.setupCoroutineInvokeMember = oldFallback;
}

TEST_F(ScriptMessagesTest, MissingAndSurplusParametersAreLoggedAndNothingIsCalled)
{
    GameObject& go = NewGameObject("Target");
    MonoBehaviour* behaviour = AddScript(go, Receiver_o::vo_Class(), 1);
    vo::ClassInfo* klass = Receiver_o::vo_Class();
    LogCapture log;
    ScriptingExceptionPtr exception = nullptr;
    // A null argument counts as no argument here, so a method that needs one is refused and the
    // message says "with no parameters".
    behaviour->InvokeWithOptionalArgument(ScriptingClassFindMethod(klass, "TakeInt"), nullptr, &exception);
    behaviour->InvokeWithOptionalArgument(ScriptingClassFindMethod(klass, "TakeTwo"), BoxInt(1), &exception);
    // A refusal has to come before any script code runs; a call with a made-up value would have
    // left an entry.
    EXPECT_TRUE(g_MessageCalls.empty());
    const std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ("Failed to call function TakeInt of class Receiver\nCalling function TakeInt with no parameters but the "
              "function requires 1.",
              entries[0].message);
    EXPECT_EQ("Failed to call function TakeTwo of class Receiver\nCalling function TakeTwo with 1 parameter but the "
              "function requires 2.",
              entries[1].message);
    for (const CapturedLogEntry& e : entries)
    {
        EXPECT_EQ(LogType_Error, e.type);
        // The entry carries the behaviour's instance ID, which ties the message to the component
        // that caused it.
        EXPECT_EQ(behaviour->GetInstanceID(), e.instanceID);
    }
}

TEST_F(ScriptMessagesTest, AnExceptionComesBackToTheCallerOrIsLogged)
{
    GameObject& go = NewGameObject("Target");
    MonoBehaviour* behaviour = AddScript(go, Receiver_o::vo_Class(), 1);
    ScriptingMethodPtr thrower = ScriptingClassFindMethod(Receiver_o::vo_Class(), "Throw");
    {
        LogCapture log;
        ScriptingExceptionPtr exception = nullptr;
        behaviour->InvokeWithOptionalArgument(thrower, nullptr, &exception);
        // When the caller supplies an exception slot the exception goes there and nothing is
        // logged, which leaves it to the caller to report it. Logging it as well would report it
        // twice.
        ASSERT_NE(nullptr, exception);
        EXPECT_EQ("thrown by a script", Utf8(exception->message));
        EXPECT_EQ(0u, log.Count());
    }
    LogCapture log;
    // InvokeAndStartCoroutine has no exception slot, so it has to log the exception itself. It
    // returns null because the method produced no enumerator.
    EXPECT_EQ(nullptr, behaviour->InvokeAndStartCoroutine(thrower, nullptr));
    EXPECT_TRUE(log.Contains(LogType_Exception, "thrown by a script"));
}

TEST_F(ScriptMessagesTest, CallMethodIfAvailableTakesParameterlessMethodsOnly)
{
    GameObject& go = NewGameObject("Target");
    MonoBehaviour* behaviour = AddScript(go, LoudReceiver_o::vo_Class(), 2);
    // The instance is a LoudReceiver, so the name finds the derived OnPing and the log shows
    // "2.LoudOnPing".
    EXPECT_TRUE(behaviour->CallMethodIfAvailable("OnPing"));
    EXPECT_TRUE(behaviour->CallMethodIfAvailable("StaticPing"));
    // TakeInt exists but needs a parameter. The answer is the same false as for a missing method,
    // and neither leaves a call in the log.
    EXPECT_FALSE(behaviour->CallMethodIfAvailable("TakeInt"));
    EXPECT_FALSE(behaviour->CallMethodIfAvailable("Missing"));
    EXPECT_EQ((Calls{"2.LoudOnPing", "StaticPing"}), g_MessageCalls);
    // Unlike CallMethodIfAvailable, this look-up does not consider the number of parameters, so
    // the method with two is found.
    EXPECT_NE(nullptr, behaviour->FindInstanceMethod("TakeTwo"));
    EXPECT_EQ(nullptr, behaviour->FindInstanceMethod("StaticPing"));

    // Without its managed instance a behaviour finds and calls nothing.
    MonoBehaviour* bare = Bare(go);
    EXPECT_FALSE(bare->CallMethodIfAvailable("OnPing"));
    EXPECT_EQ(nullptr, bare->FindInstanceMethod("OnPing"));
}

// ---------------------------------------------------------------------------
// Engine messages

TEST_F(ScriptMessagesTest, EngineMessagesReachScriptsWithTheirValue)
{
    GameObject& go = NewGameObject("Listening");
    GameObject& other = NewGameObject("Other");
    MonoBehaviour* listener = AddScript(go, Listener_o::vo_Class());
    // The listener was added after the object was made, so the mask is brought up to date before
    // anything is sent. OnCollisionEnter is a message that uses the mask, and a stale one could
    // hold it back.
    go.UpdateMessageMask();

    MessageData pause;
    // The data carries its type next to the value. The delivery goes by that type when it turns
    // the value into an argument for the handler.
    pause.SetData<bool>(true, &NonObjectTypes::s_Bool);
    go.SendMessageAny(MessageNamed("OnApplicationPause"), &pause);
    MessageData force;
    force.SetData(2.5f, &NonObjectTypes::s_Float);
    go.SendMessageAny(MessageNamed("OnJointBreak"), &force);
    MessageData particle;
    // Passes a native pointer typed as a GameObject. The handler has to receive the managed
    // wrapper of that same object, which it shows by logging the name "Other".
    particle.SetData<Object*>(&other, TypeOf<GameObject>());
    go.SendMessageAny(MessageNamed("OnParticleCollision"), &particle);
    // Declared without its parameter: called all the same.
    MessageData collision;
    collision.SetData<void*>(nullptr, &NonObjectTypes::s_Collision);
    go.SendMessageAny(MessageNamed("OnCollisionEnter"), &collision);
    // A message without a value is sent with null data.
    go.SendMessageAny(MessageNamed("OnPreRender"), nullptr);
    EXPECT_EQ((Calls{"OnApplicationPause true", "OnJointBreak 2.5", "OnParticleCollision Other", "OnCollisionEnter",
                     "OnPreRender"}),
              g_MessageCalls);

    // Disabled: a message marked not for disabled behaviours is not
    // delivered, the others are.
    g_MessageCalls.clear();
    // Disables the component only; its game object stays active. OnPreRender is then withheld
    // while OnApplicationPause still arrives, so the rule belongs to the message and not to the
    // script as a whole.
    listener->SetEnabled(false);
    go.SendMessageAny(MessageNamed("OnPreRender"), nullptr);
    go.SendMessageAny(MessageNamed("OnApplicationPause"), &pause);
    EXPECT_EQ(Calls{"OnApplicationPause true"}, g_MessageCalls);
    listener->SetEnabled(true);

    const MessageIdentifier& preRender = MessageNamed("OnPreRender");
    const MessageIdentifier& visible = MessageNamed("OnBecameInvisible");
    EXPECT_TRUE(MonoBehaviour::CanHandleMessage(listener, preRender.messageID, nullptr));
    // The variable holds OnBecameInvisible. The listener has a handler for becoming visible but
    // none for this one, so the answer is false.
    EXPECT_FALSE(MonoBehaviour::CanHandleMessage(listener, visible.messageID, nullptr));
    // The object passed is a game object and not a script component, so there is no script class
    // to search for a handler.
    EXPECT_FALSE(MonoBehaviour::CanHandleMessage(&other, preRender.messageID, nullptr));
}

TEST_F(ScriptMessagesTest, TheMessageMaskHasTheMaskedMessagesTheScriptHandles)
{
    GameObject& go = NewGameObject("Listening");
    MonoBehaviour* listener = AddScript(go, Listener_o::vo_Class());
    const MessageIdentifier& collision = MessageNamed("OnCollisionEnter");
    // The premise of the test: if this message did not use the mask, the bit expected below would
    // mean nothing.
    ASSERT_TRUE(collision.HasOption(MessageIdentifier::kUseMessageMask));
    // A message's bit is its ID modulo 32; an ID of 37, for example, would give bit 5, or the
    // value 32. Equality with one bit also shows that the listener's other handlers add no further
    // bits.
    EXPECT_EQ(1u << (collision.messageID % 32), listener->GetMessageMask());
    EXPECT_EQ(0u, AddScript(go, Silent_o::vo_Class())->GetMessageMask());
    // A component without a script has no class to look for handlers in, so its mask is 0 as well.
    EXPECT_EQ(0u, Bare(go)->GetMessageMask());
}

TEST_F(ScriptMessagesTest, AControllerHitOfTheWrongClassIsRefused)
{
    GameObject& go = NewGameObject("Listening");
    MonoBehaviour* listener = AddScript(go, Listener_o::vo_Class());
    const MessageIdentifier& hit = MessageNamed("OnControllerColliderHit");
    MessageData data;
    // The type is taken from the message itself, so the data passes as the kind of value this
    // message expects and only the object's class is wrong.
    data.type = hit.parameterType;
    data.SetScriptingObjectData(ScriptingObjectNew(Silent_o::vo_Class()));
    LogCapture log;
    // Calls the delivery callback directly, without the game object's own filtering, so the
    // refusal can come from nowhere but the check of the argument's class.
    MonoBehaviour::DeliverMessage(listener, hit.messageID, &data);
    EXPECT_TRUE(g_MessageCalls.empty());
    EXPECT_EQ(1u, log.Count(LogType_Error, "OnControllerColliderHit couldn't be called because the expected parameter "
                                           "Receiver doesn't match Silent."));
    // LoudReceiver derives from the declared parameter type Receiver, so the same message now gets
    // through. The check accepts subclasses and not just the exact class.
    data.SetScriptingObjectData(ScriptingObjectNew(LoudReceiver_o::vo_Class()));
    MonoBehaviour::DeliverMessage(listener, hit.messageID, &data);
    EXPECT_EQ(Calls{"OnControllerColliderHit LoudReceiver"}, g_MessageCalls);
}

// A collision message's contact comes from the builder its physics module
// installed (3D and 2D apart), which gets the message's data; without one
// the handler is called with null.
ScriptingObjectPtr g_BuiltContact = nullptr;
// The data most recently given to the builder, kept as an address so that a test can tell which of
// two messages it came from. It is compared and not followed.
MessageData* g_ContactData = nullptr;
ScriptingObjectPtr BuildTestContact(MessageData& data)
{
    // Does not read the payload, which is why the tests can send collision data that holds a null
    // pointer.
    g_ContactData = &data;
    return g_BuiltContact;
}

TEST_F(ScriptMessagesTest, CollisionContactsComeFromTheInstalledBuilders)
{
    GameObject& go = NewGameObject("Touching");
    AddScript(go, ContactListener_o::vo_Class());
    go.UpdateMessageMask();
    MessageData collision;
    collision.SetData<void*>(nullptr, &NonObjectTypes::s_Collision);
    MessageData collision2D;
    collision2D.SetData<void*>(nullptr, &NonObjectTypes::s_Collision2D);
    // Sends the 3D message first and the 2D one second. When both builders are installed,
    // g_ContactData ends up pointing at the 2D message.
    auto sendBoth = [&] {
        go.SendMessageAny(MessageNamed("OnCollisionEnter"), &collision);
        go.SendMessageAny(MessageNamed("OnCollisionEnter2D"), &collision2D);
    };

    sendBoth();
    // No builder is installed yet, so both handlers are called with null. Having no builder does
    // not suppress the message.
    EXPECT_EQ((Calls{"OnCollisionEnter null", "OnCollisionEnter2D null"}), g_MessageCalls);

    // Only the 2D module is there: the 3D message still gets null.
    g_MessageCalls.clear();
    // Any managed object will do as the contact, since the handlers take a System.Object and just
    // report whether they got one.
    g_BuiltContact = ScriptingObjectNew(Plain_o::vo_Class());
    SetScriptCollision2DArgumentBuilder(&BuildTestContact);
    sendBoth();
    EXPECT_EQ((Calls{"OnCollisionEnter null", "OnCollisionEnter2D contact"}), g_MessageCalls);
    // The builder receives the very data object that was sent and not a copy, so a physics module
    // can read the message's own contents.
    EXPECT_EQ(&collision2D, g_ContactData);

    g_MessageCalls.clear();
    SetScriptCollisionArgumentBuilder(&BuildTestContact);
    sendBoth();
    EXPECT_EQ((Calls{"OnCollisionEnter contact", "OnCollisionEnter2D contact"}), g_MessageCalls);
    // The builders are global and outlast this test. Left installed, they would hand a contact to
    // later collision messages.
    SetScriptCollisionArgumentBuilder(nullptr);
    SetScriptCollision2DArgumentBuilder(nullptr);
    g_BuiltContact = nullptr;
}

// ---------------------------------------------------------------------------
// SendMessage, BroadcastMessage, SendMessageUpwards

TEST_F(ScriptMessagesTest, SendMessageReachesEveryScriptWithTheMethodEnabledOrNot)
{
    GameObject& go = NewGameObject("Target");
    AddScript(go, Receiver_o::vo_Class(), 1);
    AddScript(go, Silent_o::vo_Class());
    MonoBehaviour* disabled = AddScript(go, LoudReceiver_o::vo_Class(), 2);
    // Disabled before the call, and yet expected to answer: SendMessage goes by whether the object
    // is active, not by whether a component is enabled.
    disabled->SetEnabled(false);
    Bare(go); // no script

    LogCapture log;
    EXPECT_TRUE(SendScriptingMessageToGameObject(go, "OnPing", nullptr));
    // The order is that of the components on the object. Silent and the component without a script
    // lie in between and after, and neither interrupts the walk.
    EXPECT_EQ((Calls{"1.OnPing", "2.LoudOnPing"}), g_MessageCalls);
    g_MessageCalls.clear();
    // The overload that takes a core::string. The boxed int is converted to a float for each
    // receiver separately, so both log "TakeFloat 4".
    EXPECT_TRUE(SendScriptingMessage(go, core::string("TakeFloat"), BoxInt(4)));
    EXPECT_EQ((Calls{"1.TakeFloat 4", "2.TakeFloat 4"}), g_MessageCalls);
    // Missing receivers are not reported, whatever the options say.
    EXPECT_FALSE(SendScriptingMessageToGameObject(go, "NobodyHasThis", nullptr, 1));
    EXPECT_FALSE(SendScriptingMessageToGameObject(go, nullptr, nullptr));
    // Covers the two failed sends above: neither a name without receivers nor a null name leaves
    // an entry in the log.
    EXPECT_EQ(0u, log.Count());

    // The binding answers the same.
    auto sendMessage = MessageNative<ScriptingBool (*)(ScriptingObjectPtr, ScriptingStringPtr, ScriptingObjectPtr, int32_t)>(
        "DorodEngine.GameObject::SendMessage");
    g_MessageCalls.clear();
    // The native takes a wrapper and a managed string, and answers with a ScriptingBool, hence the
    // comparison with 1.
    EXPECT_EQ(1, sendMessage(GetOrCreateScriptingWrapper(&go), ScriptingStringNew("OnPing"), nullptr, 0));
    EXPECT_EQ(2u, g_MessageCalls.size());
    EXPECT_EQ("System.NullReferenceException: ",
              Raised([&] { sendMessage(nullptr, ScriptingStringNew("OnPing"), nullptr, 0); }));
}

TEST_F(ScriptMessagesTest, AnEnumeratorResultStartsACoroutine)
{
    GameObject& go = NewGameObject("Target");
    MonoBehaviour* receiver = AddScript(go, Receiver_o::vo_Class(), 1);
    MonoBehaviour* listener = AddScript(go, Listener_o::vo_Class());
    EXPECT_TRUE(SendScriptingMessageToGameObject(go, "Spin", BoxInt(3)));
    // The first step runs at once; the rest waits for its frames.
    EXPECT_EQ((Calls{"1.Spin", "tick 3"}), g_MessageCalls);
    EXPECT_FALSE(receiver->GetCoroutineList().IsEmpty());

    g_MessageCalls.clear();
    go.SendMessageAny(MessageNamed("OnBecameVisible"), nullptr);
    EXPECT_EQ((Calls{"OnBecameVisible", "tick 1"}), g_MessageCalls);
    EXPECT_FALSE(listener->GetCoroutineList().IsEmpty());

    // StartCoroutine by name passes its argument the same way.
    g_MessageCalls.clear();
    // The float 2.0 is converted to the int parameter just as SendMessage would do it, so the
    // countdown begins at 2.
    ScriptingObjectPtr handle = receiver->StartCoroutineByName("Spin", BoxFloat(2.0f));
    EXPECT_NE(nullptr, handle);
    EXPECT_EQ((Calls{"1.Spin", "tick 2"}), g_MessageCalls);
    // The countdowns are still unfinished. Stopping them here keeps them from being left waiting
    // when the fixture takes its managers away.
    receiver->StopAllCoroutines();
    listener->StopAllCoroutines();
    // What the managed handle's finaliser does.
    if (handle != nullptr)
        static_cast<DorodEngine::Coroutine_o*>(handle)->Finalize();
}

TEST_F(ScriptMessagesTest, AnInactiveObjectReceivesNothing)
{
    GameObject& go = NewGameObject("Target");
    AddScript(go, Receiver_o::vo_Class(), 1);
    // Switches the game object off and leaves the script enabled. That is the opposite of a
    // disabled script on an active object, which does receive messages.
    go.Deactivate(0);
    EXPECT_FALSE(SendScriptingMessageToGameObject(go, "OnPing", nullptr));
    EXPECT_TRUE(g_MessageCalls.empty());
}

TEST_F(ScriptMessagesTest, AScriptDestroyingItsGameObjectStopsTheDelivery)
{
    GameObject& go = NewGameObject("Target");
    // Taken now because go refers to a destroyed object after the send, and the check below needs
    // some way to name it.
    const InstanceID id = go.GetInstanceID();
    AddScript(go, Receiver_o::vo_Class(), 1);
    // The second receiver shows whether the delivery went on too far: it would log an entry with
    // tag 2.
    AddScript(go, Receiver_o::vo_Class(), 2);
    // True, because the first script did receive the call, even though the object no longer exists
    // when the function returns.
    EXPECT_TRUE(SendScriptingMessageToGameObject(go, "DestroyMyGameObject", nullptr));
    EXPECT_EQ(Calls{"1.DestroyMyGameObject"}, g_MessageCalls);
    EXPECT_FALSE(Alive(id));
}

TEST_F(ScriptMessagesTest, SendMessageDuringAwakeWarnsAndStillDelivers)
{
    GameObject& go = NewGameObject("Target");
    AddScript(go, Receiver_o::vo_Class(), 1);
    LogCapture log;
    // Returns the previous restrictions, which are put back right after the send so that they do
    // not apply to the rest of the suite.
    const uint32_t old = SetExecutionRestrictions(kDisallowSendMessage);
    EXPECT_TRUE(SendScriptingMessageToGameObject(go, "OnPing", nullptr));
    SetExecutionRestrictions(old);
    EXPECT_EQ(1u, log.Count(LogType_Warning, "SendMessage cannot be called during Awake, CheckConsistency, or "
                                             "OnValidate."));
    EXPECT_EQ(Calls{"1.OnPing"}, g_MessageCalls);
}

TEST_F(ScriptMessagesTest, BroadcastAndUpwardsWalkTheHierarchyInOrder)
{
    GameObject& root = NewGameObject("Root");
    GameObject& a = NewGameObject("A", &root);
    GameObject& a1 = NewGameObject("A1", &a);
    GameObject& b = NewGameObject("B", &root);
    // Belongs to no part of the tree under Root. Its tag 99 must not appear in any of the lists.
    GameObject& other = NewGameObject("Other");
    AddScript(root, Receiver_o::vo_Class(), 0);
    AddScript(a, Receiver_o::vo_Class(), 1);
    AddScript(a1, Receiver_o::vo_Class(), 11);
    AddScript(b, Receiver_o::vo_Class(), 2);
    AddScript(other, Receiver_o::vo_Class(), 99);

    EXPECT_TRUE(BroadcastScriptingMessage(root, "OnPing", nullptr));
    // Depth first means that A's child comes before A's sibling: 0, 1, 11, 2. A walk level by
    // level would give 0, 1, 2, 11.
    EXPECT_EQ((Calls{"0.OnPing", "1.OnPing", "11.OnPing", "2.OnPing"}), g_MessageCalls);
    g_MessageCalls.clear();
    EXPECT_TRUE(SendScriptingMessageUpwards(a1, "TakeInt", BoxInt(5)));
    // Starts at the object itself and goes through its parents to the root. B is not on that path,
    // so its tag 2 is missing.
    EXPECT_EQ((Calls{"11.TakeInt 5", "1.TakeInt 5", "0.TakeInt 5"}), g_MessageCalls);

    // A child that destroys itself does not stop its siblings; its own
    // children go with it.
    g_MessageCalls.clear();
    const InstanceID aID = a.GetInstanceID();
    EXPECT_TRUE(BroadcastScriptingMessage(a, "DestroyMyGameObject", nullptr));
    // A1 has the same method but logs nothing: its parent was destroyed during its own call,
    // before its children were taken.
    EXPECT_EQ(Calls{"1.DestroyMyGameObject"}, g_MessageCalls);
    EXPECT_FALSE(Alive(aID));
    g_MessageCalls.clear();
    EXPECT_FALSE(BroadcastScriptingMessage(root, "Nothing", nullptr));
    EXPECT_TRUE(BroadcastScriptingMessage(root, "OnPing", nullptr));
    // With A and A1 gone, what is left of the tree answers in the same order as before.
    EXPECT_EQ((Calls{"0.OnPing", "2.OnPing"}), g_MessageCalls);
}

// ---------------------------------------------------------------------------
// Invoke and InvokeRepeating

TEST_F(ScriptMessagesTest, InvokeRunsOnceWhenItsTimeComesAndRepeatingRunsUntilCancelled)
{
    GameObject& go = NewGameObject("Target");
    MonoBehaviour* behaviour = AddScript(go, Receiver_o::vo_Class(), 3);
    // The first number is the delay and the second the repeat interval; an interval of 0 means
    // that the call is made once.
    behaviour->InvokeDelayed("OnPing", 1.0f, 0.0f);
    EXPECT_TRUE(behaviour->IsInvoking("OnPing"));
    EXPECT_FALSE(behaviour->IsInvoking("OnPin"));
    SetNow(0.5, 2);
    m_Calls->Update(DelayedCallFramePass);
    EXPECT_TRUE(g_MessageCalls.empty());
    SetNow(1.0, 3);
    // The call was made at time 0 with a delay of 1, so it is due when the clock reads exactly
    // 1.0.
    m_Calls->Update(DelayedCallFramePass);
    EXPECT_EQ(Calls{"3.OnPing"}, g_MessageCalls);
    // A call that does not repeat leaves the queue once it has run, so the name is no longer
    // pending.
    EXPECT_FALSE(behaviour->IsInvoking("OnPing"));

    g_MessageCalls.clear();
    behaviour->InvokeDelayed("OnPing", 0.0f, 0.5f);
    // Due at 11.0, which this test never reaches. It stays pending so that the checks can show
    // that cancelling one name leaves another alone.
    behaviour->InvokeDelayed("StaticPing", 10.0f, 0.0f);
    // The clock goes 1.0, 1.5, 2.0 in frames 4, 5 and 6. The first call is due at once and the
    // next ones 0.5 apart, so each turn of the loop runs OnPing exactly once.
    for (int frame = 0; frame < 3; ++frame)
    {
        SetNow(1.0 + 0.5 * frame, 4 + frame);
        // The fixed pass runs them too; one of the two passes takes each.
        m_Calls->Update(frame % 2 == 0 ? DelayedCallFramePass : DelayedCallFixedPass);
    }
    EXPECT_EQ((Calls{"3.OnPing", "3.OnPing", "3.OnPing"}), g_MessageCalls);
    // Exact names only.
    behaviour->CancelInvoke("OnPin");
    EXPECT_TRUE(behaviour->IsInvoking("OnPing"));
    behaviour->CancelInvoke("OnPing");
    EXPECT_FALSE(behaviour->IsInvoking("OnPing"));
    EXPECT_TRUE(behaviour->IsInvoking("StaticPing"));
    // A null name asks whether anything at all is pending. StaticPing still is.
    EXPECT_TRUE(behaviour->IsInvoking(nullptr));
    g_MessageCalls.clear();
    SetNow(3.0, 10);
    m_Calls->Update(DelayedCallFramePass);
    // At 3.0 the cancelled repetition would have been due again, and StaticPing is not due yet, so
    // the log stays empty.
    EXPECT_TRUE(g_MessageCalls.empty());
    behaviour->CancelAllInvokes();
    EXPECT_FALSE(behaviour->IsInvoking(nullptr));
}

TEST_F(ScriptMessagesTest, InvokeWithDelayZeroRunsInTheNextPassOnce)
{
    GameObject& go = NewGameObject("Target");
    MonoBehaviour* behaviour = AddScript(go, Receiver_o::vo_Class(), 4);
    auto invoke = MessageNative<void (*)(ScriptingObjectPtr, ScriptingStringPtr, float)>("DorodEngine.MonoBehaviour::Invoke");
    invoke(GetLiveScriptInstance(*behaviour), ScriptingStringNew("OnPing"), 0.0f);
    m_Calls->Update(DelayedCallFramePass);
    m_Calls->Update(DelayedCallFramePass);
    // Two passes and one entry: a delay of zero neither repeats nor stays in the queue after the
    // pass that ran it.
    EXPECT_EQ(Calls{"4.OnPing"}, g_MessageCalls);
}

TEST_F(ScriptMessagesTest, InvokeRefusesATinyRepeatRateAndDropsCallsOfDestroyedBehaviours)
{
    GameObject& go = NewGameObject("Target");
    MonoBehaviour* behaviour = AddScript(go, Receiver_o::vo_Class(), 5);
    auto repeating = MessageNative<void (*)(ScriptingObjectPtr, ScriptingStringPtr, float, float)>(
        "DorodEngine.MonoBehaviour::InvokeRepeating");
    ScriptingObjectPtr self = GetLiveScriptInstance(*behaviour);
    // The limit itself is refused, since the rate has to be larger. NaN compares false with any
    // number, so a test of the form "rate <= limit" would let it through; it must be refused as
    // well.
    for (float rate : {0.00001f, -1.0f, 0.000001f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ("DorodEngine.DorodException: Invoke repeat rate has to be larger than 0.00001F)",
                  Raised([&] { repeating(self, ScriptingStringNew("OnPing"), 0.0f, rate); }))
            << rate;
    // A refused rate must raise before anything is queued.
    EXPECT_FALSE(behaviour->IsInvoking(nullptr));

    // Left in the queue when the behaviour is destroyed below, so the next pass meets a call whose
    // target is gone.
    repeating(self, ScriptingStringNew("OnPing"), 0.0f, 1.0f);
    // A method that is not there is quietly not called.
    repeating(self, ScriptingStringNew("NotThere"), 0.0f, 1.0f);
    // Destroys the component alone. The managed instance in self still exists but no longer has a
    // native object, which is what the last check uses.
    DestroyObjectHighLevel(behaviour);
    m_Calls->Update(DelayedCallFramePass);
    EXPECT_TRUE(g_MessageCalls.empty());
    // The calls have been removed from the queue and not merely skipped. A repeating call that was
    // only skipped would come up again in each later pass.
    EXPECT_TRUE(m_Calls->GetEntries().empty());
    EXPECT_EQ("System.NullReferenceException: ",
              Raised([&] { repeating(self, ScriptingStringNew("OnPing"), 0.0f, 1.0f); }));
}

// ---------------------------------------------------------------------------
// Component searches

class ComponentSearchTest : public ScriptMessagesTest
{
protected:
    // root (Receiver 0, Marked)
    //   inactive (own flag off; LoudReceiver 1)
    //     below (LoudReceiver 2)
    //   active (Receiver 3)
    void SetUp() override
    {
        // Has to come first: it resets the shared state and installs the managers before any
        // objects are made.
        ScriptMessagesTest::SetUp();
        m_Root = &NewGameObject("Root");
        m_Inactive = &NewGameObject("Inactive", m_Root);
        m_Below = &NewGameObject("Below", m_Inactive);
        m_Active = &NewGameObject("Active", m_Root);
        m_RootScript = AddScript(*m_Root, Receiver_o::vo_Class(), 0);
        m_Marked = AddScript(*m_Root, Marked_o::vo_Class());
        m_InactiveScript = AddScript(*m_Inactive, LoudReceiver_o::vo_Class(), 1);
        m_BelowScript = AddScript(*m_Below, LoudReceiver_o::vo_Class(), 2);
        m_ActiveScript = AddScript(*m_Active, Receiver_o::vo_Class(), 3);
        // Done last, once the scripts below have been added. Below keeps its own active flag and
        // is inactive only because of its parent, which is the distinction the searches have to
        // respect.
        m_Inactive->Deactivate(0);
    }

    ScriptingObjectPtr Search(GameObject* start, vo::ClassInfo* klass, bool recursive, bool firstOnly,
                              bool includeInactive, int direction, ScriptingObjectPtr list = nullptr)
    {
        // Gathers the arguments of a search. A direction of 0 goes down through the children and 1
        // goes up through the parents. With firstOnly the result is one component or null, with a
        // list it is null and the list is filled, and otherwise it is an array.
        ScriptingGetComponentsArgs args;
        args.gameObject = start;
        args.systemType = TypeObject(klass);
        args.recursive = recursive;
        args.firstOnly = firstOnly;
        args.includeInactive = includeInactive;
        args.direction = direction;
        // Gives the array the searched class as its element class, which a test checks.
        args.useSearchTypeAsArrayReturnType = true;
        args.resultList = list;
        return GetComponentsImplementation(args);
    }
    std::vector<Object*> Found(ScriptingObjectPtr array)
    {
        // Turns the wrappers in a result array back into native objects, so that a result can be
        // compared with the fixture's pointers, order included. Not for firstOnly results, which
        // are a single component.
        std::vector<Object*> found;
        ScriptingArrayPtr a = reinterpret_cast<ScriptingArrayPtr>(array);
        for (size_t i = 0; i < ScriptingArrayLength(a); ++i)
            found.push_back(GetCachedPtrFromScriptingWrapper(ScriptingArrayGetRef(a, i)));
        return found;
    }

    // These pointers do not own anything: NewGameObject recorded the objects, and the base class's
    // TearDown destroys them together with their scripts.
    GameObject* m_Root = nullptr;
    GameObject* m_Inactive = nullptr;
    GameObject* m_Below = nullptr;
    GameObject* m_Active = nullptr;
    MonoBehaviour* m_RootScript = nullptr;
    MonoBehaviour* m_Marked = nullptr;
    MonoBehaviour* m_InactiveScript = nullptr;
    MonoBehaviour* m_BelowScript = nullptr;
    MonoBehaviour* m_ActiveScript = nullptr;
};

typedef std::vector<Object*> Objects;

TEST_F(ComponentSearchTest, SearchKindsFollowTheManagedClass)
{
    EXPECT_EQ(kComponentSearchEngineClass, ClassifyComponentSearch(Behaviour_o::vo_Class()));
    EXPECT_EQ(kComponentSearchScriptClass, ClassifyComponentSearch(Receiver_o::vo_Class()));
    EXPECT_EQ(kComponentSearchInterface, ClassifyComponentSearch(IMarked_o::vo_Class()));

    // An engine class: the transform first, then every behaviour.
    Objects all = Found(Search(m_Root, DorodEngine::Component_o::vo_Class(), false, false, false, 0));
    // Not recursive, so just the root's own components appear, in the order in which they were
    // added: the transform came with the object.
    EXPECT_EQ((Objects{m_Root->QueryTransform(), m_RootScript, m_Marked}), all);
    // A script class matches itself and its subclasses only.
    // Depth first in child order.
    EXPECT_EQ((Objects{m_RootScript, m_InactiveScript, m_BelowScript, m_ActiveScript}),
              Found(Search(m_Root, Receiver_o::vo_Class(), true, false, true, 0)));
    EXPECT_EQ((Objects{m_InactiveScript, m_BelowScript}),
              Found(Search(m_Root, LoudReceiver_o::vo_Class(), true, false, true, 0)));
    // An interface matches the scripts implementing it.
    EXPECT_EQ(Objects{m_Marked}, Found(Search(m_Root, IMarked_o::vo_Class(), true, false, true, 0)));
    // A plain managed class finds nothing.
    EXPECT_TRUE(Found(Search(m_Root, Plain_o::vo_Class(), true, false, true, 0)).empty());
    // With firstOnly there is no array to leave empty, so a search without a match gives null.
    EXPECT_EQ(nullptr, Search(m_Root, Plain_o::vo_Class(), true, true, true, 0));
    // The array's element class.
    ScriptingObjectPtr array = Search(m_Root, Receiver_o::vo_Class(), false, false, true, 0);
    EXPECT_EQ(Receiver_o::vo_Class(), array->klass->elementClass);
}

TEST_F(ComponentSearchTest, ChildrenAndParentsHonourTheActivityRules)
{
    // Children without inactive ones: the inactive child and all below it
    // are skipped.
    EXPECT_EQ((Objects{m_RootScript, m_ActiveScript}),
              Found(Search(m_Root, Receiver_o::vo_Class(), true, false, false, 0)));
    // The start object is searched even when it is inactive.
    EXPECT_EQ(m_InactiveScript, GetCachedPtrFromScriptingWrapper(
                                    Search(m_Inactive, Receiver_o::vo_Class(), true, true, false, 0)));
    // First only, depth first in child order.
    EXPECT_EQ(m_InactiveScript, GetCachedPtrFromScriptingWrapper(
                                    Search(m_Root, LoudReceiver_o::vo_Class(), true, true, true, 0)));

    // Parents: the inactive start object is skipped, its active parent is not.
    EXPECT_EQ(m_RootScript, GetCachedPtrFromScriptingWrapper(
                                Search(m_Below, Receiver_o::vo_Class(), true, true, false, 1)));
    // The same search as before with inactive objects allowed: now the start object qualifies and,
    // being first on the way up, is the answer.
    EXPECT_EQ(m_BelowScript, GetCachedPtrFromScriptingWrapper(
                                 Search(m_Below, Receiver_o::vo_Class(), true, true, true, 1)));
    // Upwards the order is that of the walk, from the start object to the root, which is the
    // reverse of the order down the tree.
    EXPECT_EQ((Objects{m_BelowScript, m_InactiveScript, m_RootScript}),
              Found(Search(m_Below, Receiver_o::vo_Class(), true, false, true, 1)));
    // Not recursive: the object alone, whatever its state.
    EXPECT_EQ(Objects{m_BelowScript}, Found(Search(m_Below, Receiver_o::vo_Class(), false, false, false, 1)));

    // The bindings pass their flags: GetComponentInParent searches active
    // objects only, GetComponentInChildren takes the flag.
    auto inParent = MessageNative<ScriptingObjectPtr (*)(ScriptingObjectPtr, ScriptingObjectPtr)>(
        "DorodEngine.GameObject::GetComponentInParent");
    auto inChildren = MessageNative<ScriptingObjectPtr (*)(ScriptingObjectPtr, ScriptingObjectPtr, ScriptingBool)>(
        "DorodEngine.GameObject::GetComponentInChildren");
    EXPECT_EQ(m_RootScript, GetCachedPtrFromScriptingWrapper(
                                inParent(GetOrCreateScriptingWrapper(m_Below), TypeObject(Receiver_o::vo_Class()))));
    // Both LoudReceiver scripts sit on inactive objects, so with the flag at 0 nothing qualifies,
    // although Root itself is active.
    EXPECT_EQ(nullptr, inChildren(GetOrCreateScriptingWrapper(m_Root), TypeObject(LoudReceiver_o::vo_Class()), 0));
    EXPECT_EQ(m_InactiveScript,
              GetCachedPtrFromScriptingWrapper(inChildren(GetOrCreateScriptingWrapper(m_Root),
                                                          TypeObject(LoudReceiver_o::vo_Class()), 1)));
}

TEST_F(ComponentSearchTest, ResultListsKeepALargeEnoughArrayAndCountTheirVersion)
{
    typedef vo::List<vo::Vo2ZozObject*> List;
    // The list is created for Receiver elements but handled through a list of plain object
    // references, which has the same layout for any reference type.
    List* list = reinterpret_cast<List*>(vo::ObjectNewChecked(vo::ListClassGet(Receiver_o::vo_Class())));
    // Six entries give the list a backing array with more room than the two matches need.
    for (int i = 0; i < 6; ++i)
        list->Add(nullptr);
    vo::Array<vo::Vo2ZozObject*>* items = list->_items;
    const int32_t version = list->_version;
    EXPECT_EQ(nullptr, Search(m_Root, Receiver_o::vo_Class(), true, false, false, 0,
                              reinterpret_cast<ScriptingObjectPtr>(list)));
    // The same array object is still in use, so a large enough array is filled in place and
    // nothing is allocated for it.
    EXPECT_EQ(items, list->_items);
    // The size becomes the number of matches, not the six entries the list had before.
    EXPECT_EQ(2, list->_size);
    // The version rises once for the whole fill. Managed enumerators compare it to notice that
    // their list was changed while they were running.
    EXPECT_EQ(version + 1, list->_version);
    EXPECT_EQ(m_RootScript, GetCachedPtrFromScriptingWrapper(list->_items->Data()[0]));
    EXPECT_EQ(m_ActiveScript, GetCachedPtrFromScriptingWrapper(list->_items->Data()[1]));

    // A short array is replaced by one of exactly the number of matches.
    List* shortList = reinterpret_cast<List*>(vo::ObjectNewChecked(vo::ListClassGet(Receiver_o::vo_Class())));
    Search(m_Root, Receiver_o::vo_Class(), true, false, true, 0, reinterpret_cast<ScriptingObjectPtr>(shortList));
    ASSERT_NE(nullptr, shortList->_items);
    // Four scripts match when inactive objects count, and the new array has exactly four places,
    // without the spare room that adding one by one would leave.
    EXPECT_EQ(4u, shortList->_items->maxLength);
    EXPECT_EQ(4, shortList->_size);
    EXPECT_EQ(1, shortList->_version);

    // The list binding of Component: all matches on the component's object.
    auto forList = MessageNative<void (*)(ScriptingObjectPtr, ScriptingObjectPtr, ScriptingObjectPtr)>(
        "DorodEngine.Component::GetComponentsForListInternal");
    // The component given is Marked, so the search covers the root object: its Receiver and Marked
    // itself, both of which derive from MonoBehaviour.
    forList(GetLiveScriptInstance(*m_Marked), TypeObject(DorodEngine::MonoBehaviour_o::vo_Class()),
            reinterpret_cast<ScriptingObjectPtr>(list));
    EXPECT_EQ(2, list->_size);
    EXPECT_EQ(m_Marked, GetCachedPtrFromScriptingWrapper(list->_items->Data()[1]));
}

TEST_F(ComponentSearchTest, BadTypesAndListsRaise)
{
    ScriptingGetComponentsArgs args;
    args.gameObject = m_Root;
    // systemType has not been set yet, so this is the search with a null type.
    EXPECT_EQ("System.ArgumentException: Type cannot be null.", Raised([&] { GetComponentsImplementation(args); }));
    args.systemType = TypeObject(Receiver_o::vo_Class());
    // A string is a valid managed object without being a List, so the class of the result list is
    // checked before anything is written to it.
    args.resultList = MessageStr("not a list");
    EXPECT_EQ("System.ArgumentException: The result list of a component search has to be a List.",
              Raised([&] { GetComponentsImplementation(args); }));
    auto getComponent = MessageNative<ScriptingObjectPtr (*)(ScriptingObjectPtr, ScriptingObjectPtr)>(
        "DorodEngine.GameObject::GetComponent");
    EXPECT_EQ("System.ArgumentException: Type cannot be null.",
              Raised([&] { getComponent(GetOrCreateScriptingWrapper(m_Root), nullptr); }));
    EXPECT_EQ("System.NullReferenceException: ",
              Raised([&] { getComponent(nullptr, TypeObject(Receiver_o::vo_Class())); }));
}

TEST_F(ComponentSearchTest, FastPathWritesTheCallersSlot)
{
    auto fastPath = MessageNative<ScriptingObjectPtr (*)(ScriptingObjectPtr, ScriptingObjectPtr, void*)>(
        "DorodEngine.GameObject::GetComponentFastPath");
    auto componentFastPath = MessageNative<ScriptingObjectPtr (*)(ScriptingObjectPtr, ScriptingObjectPtr, void*)>(
        "DorodEngine.Component::GetComponentFastPath");
    // The natives get the address just behind the result slot and write to the place before it.
    // That is why &slot[1] is passed and slot[0] is checked. The old string in slot[0] shows that
    // the slot really is overwritten.
    ScriptingObjectPtr slot[2] = {MessageStr("stale"), nullptr};
    // An engine class and a script class.
    ScriptingObjectPtr transform =
        fastPath(GetOrCreateScriptingWrapper(m_Root), TypeObject(DorodEngine::Component_o::vo_Class()), &slot[1]);
    // The transform is the first component of the object, so a search for the base class Component
    // ends there.
    EXPECT_EQ(m_Root->QueryTransform(), GetCachedPtrFromScriptingWrapper(transform));
    EXPECT_EQ(transform, slot[0]);
    ScriptingObjectPtr marked =
        componentFastPath(GetLiveScriptInstance(*m_RootScript), TypeObject(IMarked_o::vo_Class()), &slot[1]);
    // The search by interface returns the very managed instance that the script already has, not a
    // new wrapper.
    EXPECT_EQ(GetLiveScriptInstance(*m_Marked), marked);
    EXPECT_EQ(marked, slot[0]);
    // A dead receiver clears the slot, then raises.
    EXPECT_EQ("System.NullReferenceException: ",
              Raised([&] { fastPath(nullptr, TypeObject(Receiver_o::vo_Class()), &slot[1]); }));
    // The slot held the result of the previous call. Had it not been cleared, a caller that
    // catches the exception would find that old component in it.
    EXPECT_EQ(nullptr, slot[0]);
    // The inner function answers null for a null type, where the GetComponent binding raises an
    // exception.
    EXPECT_EQ(nullptr, GetComponentFastPath(m_Root, nullptr));
}

TEST_F(ComponentSearchTest, RememberedClassKindsFollowTheManagersPairing)
{
    const Objects transformAndScripts{m_Root->QueryTransform(), m_RootScript, m_Marked};
    const Objects scriptsOnly{m_RootScript, m_Marked};
    auto components = [&] {
        return Found(Search(m_Root, DorodEngine::Component_o::vo_Class(), false, false, true, 0));
    };
    // These two checks also make the running manager's answer the remembered one, so the swap
    // below really tests whether it is dropped.
    ASSERT_EQ(kComponentSearchEngineClass, ClassifyComponentSearch(DorodEngine::Component_o::vo_Class()));
    ASSERT_EQ(transformAndScripts, components());
    // Taken while the running manager is still in place, so the calls under the other manager do
    // not have to create a wrapper first.
    ScriptingObjectPtr rootWrapper = GetOrCreateScriptingWrapper(m_Root);

    // Another manager whose tables are still empty pairs no class: Component
    // is then a managed class that only scripts derive from.
    GameManager* running = static_cast<GameManager*>(GetGameManager(kMonoManager));
    MonoManager* other = Make<MonoManager>();
    ASSERT_NE(nullptr, other);
    ASSERT_TRUE(SetGameManager(kMonoManager, other));
    EXPECT_EQ(kComponentSearchScriptClass, ClassifyComponentSearch(DorodEngine::Component_o::vo_Class()));
    // Treated as a script class, Component matches managed instances that derive from it. The
    // transform has no script, so it drops out of the result.
    EXPECT_EQ(scriptsOnly, components());
    ScriptingObjectPtr slot[2] = {nullptr, nullptr};
    auto fastPath = MessageNative<ScriptingObjectPtr (*)(ScriptingObjectPtr, ScriptingObjectPtr, void*)>(
        "DorodEngine.GameObject::GetComponentFastPath");
    EXPECT_EQ(GetLiveScriptInstance(*m_RootScript),
              fastPath(rootWrapper, TypeObject(DorodEngine::Component_o::vo_Class()), &slot[1]));

    // The same manager pairing the classes after all: the remembered kind
    // is dropped.
    other->RebuildNativeTypeClasses();
    // The manager is still the same object, so comparing managers would not be enough to notice
    // this change: rebuilding the table has to drop the remembered kind too.
    EXPECT_EQ(kComponentSearchEngineClass, ClassifyComponentSearch(DorodEngine::Component_o::vo_Class()));
    EXPECT_EQ(transformAndScripts, components());

    // The running manager goes back before the other one is destroyed, so the registry does not
    // point at a destroyed manager in between.
    SetGameManager(kMonoManager, running);
    DestroySingleObject(other);
    EXPECT_EQ(kComponentSearchEngineClass, ClassifyComponentSearch(DorodEngine::Component_o::vo_Class()));
    EXPECT_EQ(transformAndScripts, components());
}

// ---------------------------------------------------------------------------
// Object operations

TEST_F(ScriptMessagesTest, DestroyWithoutDelayStopsBehavioursOfTheObjectAndItsChildrenOnly)
{
    GameObject& root = NewGameObject("Root");
    GameObject& child = NewGameObject("Child", &root);
    GameObject& grandchild = NewGameObject("Grandchild", &child);
    MonoBehaviour* rootScript = AddScript(root, Receiver_o::vo_Class());
    MonoBehaviour* childScript = AddScript(child, Receiver_o::vo_Class());
    MonoBehaviour* grandchildScript = AddScript(grandchild, Receiver_o::vo_Class());
    // Taken before the destruction, so the objects can still be asked about after their pointers
    // have become invalid.
    const InstanceID ids[] = {root.GetInstanceID(), child.GetInstanceID(), grandchild.GetInstanceID()};

    auto destroy = MessageNative<void (*)(ScriptingObjectPtr, float)>("DorodEngine.Object::Destroy");
    destroy(GetOrCreateScriptingWrapper(&root), 0.0f);
    // A destroy without delay takes effect in the next pass, but the behaviours are switched off
    // at once so that they do not run in the meantime. This goes one level down: the object and
    // its direct children, not the grandchild.
    EXPECT_FALSE(rootScript->GetEnabled());
    EXPECT_FALSE(childScript->GetEnabled());
    EXPECT_TRUE(grandchildScript->GetEnabled());
    for (InstanceID id : ids)
        EXPECT_TRUE(Alive(id));
    // The pass carries out the destruction, and here the whole hierarchy goes, the grandchild
    // included.
    m_Calls->Update(DelayedCallFramePass);
    for (InstanceID id : ids)
        EXPECT_FALSE(Alive(id));
    // Null passes instance ID 0, which destroys nothing.
    destroy(nullptr, 0.0f);
}

TEST_F(ScriptMessagesTest, DestroyAfterADelayWaitsForItsTimeAndRefusesProtectedObjects)
{
    GameObject& go = NewGameObject("Target");
    MonoBehaviour* script = AddScript(go, Receiver_o::vo_Class());
    DestroyObjectDelayed(script->GetInstanceID(), 2.0f);
    // With a real delay the script keeps running until its time comes, unlike with a delay of
    // zero.
    EXPECT_TRUE(script->GetEnabled());
    SetNow(1.0, 2);
    m_Calls->Update(DelayedCallFramePass);
    EXPECT_TRUE(Alive(script->GetInstanceID()));
    SetNow(2.0, 3);
    // Read before the pass below, which destroys the script and leaves the pointer unusable.
    const InstanceID scriptID = script->GetInstanceID();
    m_Calls->Update(DelayedCallFramePass);
    EXPECT_FALSE(Alive(scriptID));
    // The ID given was that of the component, so its game object stays.
    EXPECT_TRUE(Alive(go.GetInstanceID()));

    // An object with this flag set may not be destroyed. The flag is taken off again at the end of
    // the test, so that TearDown finds an ordinary object.
    go.SetHideFlags(64);
    LogCapture log;
    DestroyObjectDelayed(go.GetInstanceID(), 0.0f);
    EXPECT_EQ(1u, log.Count(LogType_Error, "Destroying object \"Target\" is not allowed at this time."));
    // The refusal comes when the destruction is asked for, so nothing is queued that a later pass
    // would have to refuse again.
    EXPECT_TRUE(m_Calls->GetEntries().empty());
    go.SetHideFlags(0);
}

TEST_F(ScriptMessagesTest, DestroyImmediateDestroysNowAndNeverAnAsset)
{
    GameObject& go = NewGameObject("Target");
    const InstanceID id = go.GetInstanceID();
    auto destroyImmediate =
        MessageNative<void (*)(ScriptingObjectPtr, ScriptingBool)>("DorodEngine.Object::DestroyImmediate");
    destroyImmediate(GetOrCreateScriptingWrapper(&go), 1);
    // Gone without a pass of the delayed calls, which is the difference from Destroy.
    EXPECT_FALSE(Alive(id));
    destroyImmediate(nullptr, 0);
}

TEST_F(ScriptMessagesTest, FindObjectsOfTypeSkipsInactiveAndHiddenObjects)
{
    GameObject& shown = NewGameObject("Shown");
    GameObject& inactive = NewGameObject("Inactive");
    GameObject& hidden = NewGameObject("Hidden");
    MonoBehaviour* a = AddScript(shown, Receiver_o::vo_Class(), 1);
    MonoBehaviour* b = AddScript(shown, LoudReceiver_o::vo_Class(), 2);
    AddScript(shown, Silent_o::vo_Class());
    AddScript(inactive, Receiver_o::vo_Class(), 3);
    AddScript(hidden, Receiver_o::vo_Class(), 4);
    GameObject& asset = NewGameObject("Asset");
    MonoBehaviour* assetScript = AddScript(asset, Receiver_o::vo_Class(), 5);
    inactive.Deactivate(0);
    // With this hide flag the object is passed over by the search although it is active.
    hidden.SetHideFlags(4);
    // As if part of a loaded file.
    asset.SetPersistentFlag(true);
    assetScript->SetPersistentFlag(true);

    ScriptingArrayPtr found = FindObjectsOfTypeForScripts(TypeObject(Receiver_o::vo_Class()), 1);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(Receiver_o::vo_Class(), reinterpret_cast<ScriptingObjectPtr>(found)->klass->elementClass);
    // By ascending instance ID: run-time IDs count down, so the later one
    // comes first.
    ASSERT_LT(b->GetInstanceID(), a->GetInstanceID());
    // Out of five Receiver scripts, the two on the shown object are left; the others belong to the
    // inactive, the hidden and the persistent object.
    ASSERT_EQ(2u, ScriptingArrayLength(found));
    EXPECT_EQ(b, GetCachedPtrFromScriptingWrapper(ScriptingArrayGetRef(found, 0)));
    EXPECT_EQ(a, GetCachedPtrFromScriptingWrapper(ScriptingArrayGetRef(found, 1)));
    hidden.SetHideFlags(0);
    EXPECT_EQ(1u, ScriptingArrayLength(FindObjectsOfTypeForScripts(TypeObject(Silent_o::vo_Class()), 1)));

    LogCapture log;
    // An asset is never destroyed from a script.
    MessageNative<void (*)(ScriptingObjectPtr, ScriptingBool)>("DorodEngine.Object::DestroyImmediate")(
        GetLiveScriptInstance(*assetScript), 1);
    EXPECT_TRUE(Alive(assetScript->GetInstanceID()));
    EXPECT_EQ(1u, log.Count(LogType_Error, "Destroying assets is not permitted to avoid data loss."));
    // Both flags are cleared again so that the objects can be destroyed in TearDown like any
    // others.
    asset.SetPersistentFlag(false);
    assetScript->SetPersistentFlag(false);
    log.Clear();
    // A null type and a type outside the engine's Object each give a null array, not an empty one,
    // with a log entry of their own.
    EXPECT_EQ(nullptr, FindObjectsOfTypeForScripts(nullptr, 1));
    EXPECT_EQ(nullptr, FindObjectsOfTypeForScripts(TypeObject(Plain_o::vo_Class()), 1));
    EXPECT_EQ(1u, log.Count(LogType_Error, "FindAllObjectsOfType: Invalid Type"));
    EXPECT_EQ(1u, log.Count(LogType_Error,
                            "FindAllObjectsOfType: The type has to be derived from DorodEngine.Object. Type is Plain."));
}

TEST_F(ScriptMessagesTest, AddComponentFromScriptRefusesWhatItCannotAdd)
{
    GameObject& go = NewGameObject("Target");
    LogCapture log;
    EXPECT_EQ(nullptr, AddComponentFromScript(go, nullptr));
    EXPECT_EQ(nullptr, AddComponentFromScript(go, TypeObject(MonoBehaviour_o::vo_Class())));
    EXPECT_EQ(nullptr, AddComponentFromScript(go, TypeObject(Plain_o::vo_Class())));
    const std::vector<CapturedLogEntry> entries = log.Entries();
    // One entry per refusal, in the order of the calls, so the entries can be checked by position.
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ(LogType_Warning, entries[0].type);
    EXPECT_EQ("AddComponent asking for invalid type", entries[0].message);
    EXPECT_EQ(LogType_Error, entries[1].type);
    EXPECT_EQ("AddComponent with MonoBehaviour is not allowed. Create a class that derives from MonoBehaviour and add "
              "it instead.",
              entries[1].message);
    EXPECT_EQ(LogType_Warning, entries[2].type);
    EXPECT_EQ("AddComponent asking for \"Plain\" which is not a Dorod engine type.", entries[2].message);
    for (const CapturedLogEntry& e : entries)
        EXPECT_EQ(go.GetInstanceID(), e.instanceID);
    // The count of 1 is the transform: none of the refused calls left a component behind.
    EXPECT_EQ(1, go.GetComponentCount());

    // An engine class by the name of its managed class; the component rules'
    // refusal is a plain log entry.
    log.Clear();
    ScriptingObjectPtr camera = AddComponentFromScript(go, TypeObject(MessageCameraWrapper_o::vo_Class()));
    ASSERT_NE(nullptr, camera);
    Object* added = GetCachedPtrFromScriptingWrapper(camera);
    ASSERT_NE(nullptr, added);
    // The native type is the engine's Camera, found by the managed class's name, although that
    // class comes from the test assembly.
    EXPECT_STREQ("Camera", added->GetType()->className);
    EXPECT_EQ(nullptr, AddComponentFromScript(go, TypeObject(Behaviour_o::vo_Class())));
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ(LogType_Log, log.Entries()[0].type);
    EXPECT_TRUE(log.Contains(LogType_Log, "Can't add component 'Behaviour'"));
    EXPECT_EQ(go.GetInstanceID(), log.Entries()[0].instanceID);
}

TEST_F(ScriptMessagesTest, DontDestroyOnLoadMovesTheRootOfAComponentsObject)
{
    GameObject& root = NewGameObject("Keeper");
    GameObject& child = NewGameObject("Child", &root);
    MonoBehaviour* script = AddScript(root, Receiver_o::vo_Class());
    auto keep = MessageNative<void (*)(ScriptingObjectPtr)>("DorodEngine.Object::DontDestroyOnLoad");
    LogCapture log;
    keep(GetOrCreateScriptingWrapper(&child));
    EXPECT_EQ(1u, log.Count(LogType_Warning,
                            "DontDestroyOnLoad only work for root GameObjects or components on root GameObjects."));
    // A component is accepted in place of its game object; what moves to the other scene is the
    // object's root transform.
    keep(GetLiveScriptInstance(*script));
    EXPECT_EQ(GetRuntimeSceneManager().GetDontDestroyOnLoadScene(), root.QueryTransform()->GetScene());
    // Null and destroyed objects are nothing to keep.
    keep(nullptr);
    // The count is still one, so neither the component of a root object nor null added a warning.
    EXPECT_EQ(1u, log.Count());
}

TEST_F(ScriptMessagesTest, AddingAScriptClassWithoutAssetCreatesTheAsset)
{
    GameObject& go = NewGameObject("Target");
    // The premise: no asset for this class exists yet, so the one found at the end has to come
    // from the call below.
    ASSERT_EQ(nullptr, MonoScript::FindScriptByClass(s_Manager->m_Scripts, Silent_o::vo_Class()));
    ScriptingObjectPtr added = AddComponentFromScript(go, TypeObject(Silent_o::vo_Class()));
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(Silent_o::vo_Class(), added->klass);
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(GetCachedPtrFromScriptingWrapper(added));
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ(&go, behaviour->GetGameObjectPtr());
    MonoScript* script = MonoScript::FindScriptByClass(s_Manager->m_Scripts, Silent_o::vo_Class());
    ASSERT_NE(nullptr, script);
    // The component refers to its script by instance ID, so this shows that it uses the new asset
    // and not just that one was made.
    EXPECT_EQ(script->GetInstanceID(), behaviour->GetScriptInstanceID());
}

TEST_F(ScriptMessagesTest, ScriptableObjectsAreMadeByTypeOrByNewWithAWarning)
{
    auto createInstance = MessageNative<ScriptingObjectPtr (*)(ScriptingObjectPtr)>(
        "DorodEngine.ScriptableObject::CreateInstanceFromType");
    ScriptingObjectPtr settings = createInstance(TypeObject(MessageSettings_o::vo_Class()));
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(MessageSettings_o::vo_Class(), settings->klass);
    Object* native = GetCachedPtrFromScriptingWrapper(settings);
    ASSERT_NE(nullptr, native);
    // A script asset is backed by the same native type as a script component, just without a game
    // object.
    EXPECT_TRUE(native->Is<MonoBehaviour>());
    EXPECT_EQ(nullptr, createInstance(nullptr));
    // Found without a game object.
    ScriptingArrayPtr found = FindObjectsOfTypeForScripts(TypeObject(MessageSettings_o::vo_Class()), 1);
    ASSERT_EQ(1u, ScriptingArrayLength(found));
    EXPECT_EQ(settings, ScriptingArrayGetRef(found, 0));

    auto construct = MessageNative<void (*)(ScriptingObjectPtr)>("DorodEngine.ScriptableObject::Internal_CreateScriptableObject");
    LogCapture log;
    construct(settings); // already bound: nothing
    EXPECT_EQ(0u, log.Count());
    // Allocates the object without binding it to a native one, which is the state in which a
    // managed new reaches the constructor's native call.
    ScriptingObjectPtr made = ScriptingObjectNew(MessageSettings_o::vo_Class());
    construct(made);
    ScriptingObjectPtr bare = ScriptingObjectNew(Bare_o::vo_Class());
    construct(bare);
    EXPECT_EQ(1u, log.Count(LogType_Warning, "MessageTests.Settings must be instantiated using the "
                                             "ScriptableObject.CreateInstance method instead of new Settings."));
    EXPECT_EQ(1u, log.Count(LogType_Warning, "Bare must be instantiated using the ScriptableObject.CreateInstance "
                                             "method instead of new Bare."));
    // Still working instances, bound to engine objects.
    for (ScriptingObjectPtr object : {made, bare})
    {
        Object* bound = GetCachedPtrFromScriptingWrapper(object);
        ASSERT_NE(nullptr, bound);
        // The binding has to hold in both directions: from the managed object to the native one
        // and back again through its GC handle.
        EXPECT_EQ(object, GetLiveScriptInstance(*static_cast<MonoBehaviour*>(bound)));
    }
    // These have no game object and are not in m_GameObjects, so TearDown would not reach them.
    for (ScriptingObjectPtr object : {settings, made, bare})
        DestroySingleObject(GetCachedPtrFromScriptingWrapper(object));
}

TEST_F(ScriptMessagesTest, ScriptsCreateFindCloneAndDestroyHierarchies)
{
    auto create = MessageNative<void (*)(ScriptingObjectPtr, ScriptingStringPtr)>(
        "DorodEngine.GameObject::Internal_CreateGameObject");
    ScriptingObjectPtr unnamed = ScriptingObjectNew(Object_o::vo_Class());
    // A null name is allowed and gives the object the default name checked below.
    create(unnamed, nullptr);
    GameObject* made = static_cast<GameObject*>(GetCachedPtrFromScriptingWrapper(unnamed));
    ASSERT_NE(nullptr, made);
    // The object was made by the native and not by NewGameObject, so its ID has to be recorded by
    // hand for the clean-up.
    m_GameObjects.push_back(made->GetInstanceID());
    EXPECT_STREQ("New Game Object", made->GetName());
    EXPECT_EQ(1, made->GetComponentCount());
    EXPECT_NE(nullptr, made->QueryTransform());
    EXPECT_TRUE(made->IsActive());

    GameObject& root = NewGameObject("Ship");
    GameObject& gun = NewGameObject("Gun", &root);
    NewGameObject("Barrel", &gun);
    AddScript(root, Receiver_o::vo_Class(), 1);
    AddScript(gun, Receiver_o::vo_Class(), 2);

    auto find = MessageNative<ScriptingObjectPtr (*)(ScriptingStringPtr)>("DorodEngine.GameObject::Find");
    auto found = [&](const char* path) {
        return static_cast<GameObject*>(GetCachedPtrFromScriptingWrapper(find(ScriptingStringNew(path))));
    };
    EXPECT_EQ(&gun, found("Gun"));
    EXPECT_EQ(&gun, found("Ship/Gun"));
    EXPECT_EQ(&gun, found("/Ship/Gun"));
    // A leading slash ties the path to the roots. Gun lies below Ship, so it is found as "Gun" or
    // "/Ship/Gun" but not as "/Gun".
    EXPECT_EQ(nullptr, found("/Gun"));
    EXPECT_EQ(nullptr, found("/"));
    EXPECT_EQ(nullptr, found(""));
    EXPECT_EQ(nullptr, found("Ship/Nothing"));

    // Instantiate copies the whole hierarchy with its script components.
    auto clone = MessageNative<ScriptingObjectPtr (*)(ScriptingObjectPtr)>("DorodEngine.Object::Internal_CloneSingle");
    GameObject* copy = static_cast<GameObject*>(GetCachedPtrFromScriptingWrapper(clone(GetOrCreateScriptingWrapper(&root))));
    ASSERT_NE(nullptr, copy);
    m_GameObjects.push_back(copy->GetInstanceID());
    // The suffix is added to the top object of the copy alone; the copied child keeps the name
    // "Gun".
    EXPECT_STREQ("Ship(Clone)", copy->GetName());
    ASSERT_EQ(1, copy->QueryTransform()->GetChildrenCount());
    GameObject* copiedGun = copy->QueryTransform()->GetChild(0)->GetGameObjectPtr();
    EXPECT_STREQ("Gun", copiedGun->GetName());
    // Each copied script has a managed instance of its own.
    MonoBehaviour* copiedScript = copiedGun->QueryComponent<MonoBehaviour>();
    ASSERT_NE(nullptr, copiedScript);
    ScriptingObjectPtr copiedInstance = GetLiveScriptInstance(*copiedScript);
    ASSERT_NE(nullptr, copiedInstance);
    EXPECT_EQ(Receiver_o::vo_Class(), copiedInstance->klass);
    // If the copy shared the original's managed instance, calls and field changes on one would
    // show up on the other.
    EXPECT_NE(GetLiveScriptInstance(*gun.QueryComponent<MonoBehaviour>()), copiedInstance);
    EXPECT_TRUE(BroadcastScriptingMessage(*copy, "OnPing", nullptr));
    // Ship and Gun carry a script and Barrel does not, so a broadcast over the copy makes two
    // calls.
    EXPECT_EQ(2u, g_MessageCalls.size());
    EXPECT_EQ(1, copiedGun->QueryTransform()->GetChildrenCount());
    EXPECT_EQ("System.NullReferenceException: ", Raised([&] { clone(nullptr); }));

    // Destroy takes the copy and everything below it at the next pass.
    std::vector<InstanceID> copies = {copy->GetInstanceID(), copiedGun->GetInstanceID(),
                                      copiedGun->QueryTransform()->GetChild(0)->GetGameObjectPtr()->GetInstanceID()};
    // Goes by instance IDs taken just above, since the pointers to the copies are unusable after
    // the pass that follows.
    MessageNative<void (*)(ScriptingObjectPtr, float)>("DorodEngine.Object::Destroy")(GetOrCreateScriptingWrapper(copy), 0.0f);
    m_Calls->Update(DelayedCallFramePass);
    for (InstanceID id : copies)
        EXPECT_FALSE(Alive(id));
    // The copy had no ties back to its source: destroying it leaves the original hierarchy in
    // place.
    EXPECT_TRUE(Alive(root.GetInstanceID()));
    EXPECT_TRUE(Alive(gun.GetInstanceID()));
}
} // namespace

#undef COUNTDOWN_FIELDS
#undef COUNTDOWN_METHODS
#undef RECEIVER_FIELDS
#undef RECEIVER_METHODS
#undef LOUD_METHODS
#undef IMARKED_METHODS
#undef MARKED_METHODS
#undef LISTENER_METHODS
#undef FALLBACK_METHODS
