// The scripting runtime interface: the one place where engine code meets the
// VO2ZOZ scripting runtime. Every operation forwards to one operation of the
// runtime (Platform/ScriptingRuntime). Unless stated, a null input is not
// allowed. Callable from the main thread and from attached threads.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <cstdint>

// Start-up and shutdown of the runtime under the bridge: starts the runtime
// on the calling (main) thread, installs the GC handle back end of the
// object model and the domain's unhandled-exception handler. Idempotent.
void InitializeScriptingRuntime();
void ShutdownScriptingRuntime();

// Domain, threads and memory.
ScriptingDomainPtr ScriptingDomainGet();
ScriptingThreadPtr ScriptingThreadCurrent();
bool ScriptingIsThreadAttached();
ScriptingThreadPtr ScriptingThreadAttach(ScriptingDomainPtr domain);
void ScriptingThreadDetach(ScriptingThreadPtr thread);
// On the main thread nothing; elsewhere attaches the calling thread unless it
// is attached already.
void AttachScriptingThread(ScriptingDomainPtr domain);
// Leaves the thread attached (it stays attached until it ends; the runtime
// unregisters it from the collector then).
void DetachScriptingThread();
void ScriptingGCCollect();
// Releases memory that the runtime handed out (ScriptingTypeGetName).
void ScriptingFree(void* memory);

// The liveness walk (defined beside ScriptingLiveness.h, in the hooks library
// below the object model, whose unused-asset collection runs it).
typedef vo::LivenessCallback ScriptingLivenessCallback;
typedef vo::WorldCallback ScriptingWorldCallback;
typedef vo::LivenessState* ScriptingLivenessState;
ScriptingLivenessState ScriptingLivenessBegin(ScriptingClassPtr filter, int maxCount,
                                              ScriptingLivenessCallback callback, void* userData,
                                              ScriptingWorldCallback onStopWorld,
                                              ScriptingWorldCallback onStartWorld);
void ScriptingLivenessFromRoot(ScriptingLivenessState state);
void ScriptingLivenessFromStatics(ScriptingLivenessState state);
void ScriptingLivenessFromObject(ScriptingLivenessState state, ScriptingObjectPtr root);
typedef vo::LivenessHandleFilter ScriptingLivenessHandleFilter;
void ScriptingLivenessFromStrongHandles(ScriptingLivenessState state, ScriptingLivenessHandleFilter skip,
                                        void* userData);
void ScriptingLivenessEnd(ScriptingLivenessState state);

// Strings.
ScriptingStringPtr ScriptingStringNew(const char* utf8);
ScriptingStringPtr ScriptingStringNewLength(const char* utf8, size_t byteCount);
int32_t ScriptingStringGetLength(ScriptingStringPtr string);
const uint16_t* ScriptingStringGetChars(ScriptingStringPtr string);
// The text as UTF-8; null gives an empty string. Up to 499 UTF-16 units the
// conversion buffer is on the stack, above it in temporary memory.
core::string ScriptingStringToCppString(ScriptingStringPtr string);

// Arrays.
ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, size_t elementSize, size_t length);
// An array whose every element the caller writes before scripts see it:
// elements without references are not cleared first.
ScriptingArrayPtr ScriptingArrayNewForOverwrite(ScriptingClassPtr elementClass, size_t elementSize, size_t length);
ScriptingClassPtr ScriptingArrayClassGet(ScriptingClassPtr elementClass, int rank);
size_t ScriptingArrayLength(ScriptingArrayPtr array);
int32_t ScriptingClassArrayElementSize(ScriptingClassPtr elementClass);
int32_t ScriptingArrayClassElementSize(ScriptingClassPtr arrayClass);
inline void* ScriptingArrayElementAddress(ScriptingArrayPtr array, size_t index, size_t elementSize)
{
    return reinterpret_cast<char*>(array) + vo::kArrayElementsOffset + index * elementSize;
}
void ScriptingArraySetRef(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr object);
ScriptingObjectPtr ScriptingArrayGetRef(ScriptingArrayPtr array, size_t index);

// Classes.
ScriptingClassPtr ScriptingClassFromName(ScriptingAssemblyPtr assembly, const char* namespaze, const char* name);
const char* ScriptingClassGetName(ScriptingClassPtr klass);
const char* ScriptingClassGetNamespace(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassGetDeclaringType(ScriptingClassPtr klass);
ScriptingAssemblyPtr ScriptingClassGetAssembly(ScriptingClassPtr klass);
const char* ScriptingClassGetAssemblyName(ScriptingClassPtr klass);
ScriptingAssemblyPtr ScriptingGetCorlibAssembly();
// An assembly of the domain by file name, null when it is not loaded.
ScriptingAssemblyPtr ScriptingAssemblyGet(const char* fileName);
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base);
bool ScriptingClassHasParent(ScriptingClassPtr klass, ScriptingClassPtr base);
bool ScriptingClassIsValueType(ScriptingClassPtr klass);
bool ScriptingClassIsEnum(ScriptingClassPtr klass);
bool ScriptingClassIsInterface(ScriptingClassPtr klass);
bool ScriptingClassIsAbstract(ScriptingClassPtr klass);
bool ScriptingClassIsGenericDefinition(ScriptingClassPtr klass);
bool ScriptingClassIsGenericInstance(ScriptingClassPtr klass);
uint32_t ScriptingClassGetFlags(ScriptingClassPtr klass);
uint32_t ScriptingClassGetInstanceSize(ScriptingClassPtr klass);
ScriptingTypePtr ScriptingClassGetEnumBaseType(ScriptingClassPtr enumClass);
ScriptingTypePtr ScriptingClassGetType(ScriptingClassPtr klass);
ScriptingObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassFromSystemType(ScriptingObjectPtr systemType);
ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type);
ScriptingClassPtr ScriptingTypeGetClassOrElementClass(ScriptingTypePtr type);
int ScriptingTypeGetKind(ScriptingTypePtr type);
// Released by the caller with ScriptingFree.
char* ScriptingTypeGetName(ScriptingTypePtr type);
bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass);
void ScriptingClassGetMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& out);
void ScriptingClassGetFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& out);
void ScriptingClassGetNestedTypes(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& out);
ScriptingFieldPtr ScriptingClassGetField(ScriptingClassPtr klass, const char* name);
bool ScriptingClassIsCorlibList(ScriptingClassPtr klass);
bool ScriptingClassIsCorlibDictionary(ScriptingClassPtr klass);
ScriptingFieldPtr ScriptingListGetItemsField(ScriptingClassPtr klass);

// Methods and fields.
const char* ScriptingMethodGetName(ScriptingMethodPtr method);
ScriptingClassPtr ScriptingMethodGetClass(ScriptingMethodPtr method);
ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method);
int ScriptingMethodGetParameterCount(ScriptingMethodPtr method);
ScriptingTypePtr ScriptingMethodGetParameterType(ScriptingMethodPtr method, int index);
bool ScriptingMethodIsInstance(ScriptingMethodPtr method);
bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass);
ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method);

// Search flags of the method search by name.
enum ScriptingMethodSearchFlags
{
    kScriptingMethodInstanceOnly = 1,
    kScriptingMethodStaticOnly = 2,
    kScriptingMethodNoParameters = 4,
    kScriptingMethodThisClassOnly = 8,
};
ScriptingMethodPtr ScriptingClassFindMethod(ScriptingClassPtr klass, const char* name);
// The method found (null for none); isInstance, when given, receives whether
// it is an instance method.
ScriptingMethodPtr ScriptingClassFindMethodWithFlags(ScriptingClassPtr klass, const char* name, int parameterCount,
                                                     int searchFlags, bool* isInstance = nullptr);
ScriptingMethodPtr ScriptingClassFindMethodInHierarchy(ScriptingClassPtr klass, const char* name, int searchFlags);
ScriptingMethodPtr ScriptingClassFindMethodBelow(const char* name, ScriptingClassPtr start, ScriptingClassPtr stop);
ScriptingClassPtr ScriptingClassSkipGenericDefinitions(ScriptingClassPtr klass, ScriptingClassPtr stop);
const char* ScriptingFieldGetName(ScriptingFieldPtr field);
uint32_t ScriptingFieldGetFlags(ScriptingFieldPtr field);
ScriptingClassPtr ScriptingFieldGetParent(ScriptingFieldPtr field);
int32_t ScriptingFieldGetOffset(ScriptingFieldPtr field);
ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field);
bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass);
core::string ScriptingUnsupportedEnumMessage(ScriptingFieldPtr field);

// Objects.
ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass);
ScriptingObjectPtr ScriptingObjectNewWithDefaultConstructor(ScriptingClassPtr klass, ScriptingExceptionPtr* exception);
void ScriptingObjectRunDefaultConstructor(ScriptingObjectPtr object);
ScriptingObjectPtr ScriptingObjectNewAndConstruct(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object);
void* ScriptingObjectUnbox(ScriptingObjectPtr boxed);

// Internal calls: registers a native under its internal-call name.
void ScriptingRegisterInternalCall(const char* name, const void* fn);
// A class by assembly file name, namespace and name, null when either is
// missing: the mono manager's lookup (Runtime/Mono/MonoManager.h).
ScriptingClassPtr ScriptingFindClassInAssembly(const char* assemblyFileName, const char* namespaze,
                                               const char* name);
