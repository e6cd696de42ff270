// What the runtime's own sources share and nothing else may use.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

#include <mutex>
#include <vector>

namespace vo
{
namespace internal
{
// Starts the collector once (idempotent, any thread that comes first; the
// runtime's Initialize does it on the main thread).
void EnsureCollector();
// Memory that the collector never frees: scanned (a root) or atomic.
void* AllocateUncollectable(size_t size);
void* AllocateUncollectableAtomic(size_t size);
void FreeUncollectable(void* p);
// The lock under which metadata is built and looked up (recursive: building
// one class builds others on the same thread). Closed generic classes are
// made under it too.
std::recursive_mutex& MetadataMutex();
// Builds the vtable and interface offsets of a class record made at run time
// (a closed generic class) from its methods, parent, interfaces and
// method-implementation table. Under the metadata lock; the parent's tables
// are built.
void BuildClassTables(ClassInfo* klass);
// Every built class, in build order (for the liveness walk over statics).
void NoteBuiltClass(ClassInfo* klass);
std::vector<ClassInfo*> GetBuiltClasses();
// Calls fn on the target of every strong handle.
void ForEachStrongHandleTarget(void (*fn)(Vo2ZozObject* object, void* userData), void* userData);
// A copy of text that lives as long as the process.
const char* PermanentString(const char* text);
// The enumerator class of coroutine bodies once it is built (null before),
// and the frame of one of its objects (null once the body is over): the
// liveness walk reads the frame's references, which no field describes.
ClassInfo* CoroutineEnumeratorClassIfBuilt();
const void* CoroutineEnumeratorFrame(Vo2ZozObject* enumerator);
// The class-library objects whose references sit in a block of scanned
// memory outside their fields: a HashSet`1's entries, a lazy sequence's
// kept arguments, a sequence enumerator's frame. Each class notes itself
// while it is built; the liveness walk asks without building anything.
enum class HiddenBlockClass : uint8_t
{
    kHashSet,
    kLazySequence,
    kSequenceEnumerator,
};
void NoteHiddenBlockClass(HiddenBlockClass which, ClassInfo* klass);
bool ClassHasHiddenBlock(ClassInfo* klass);
// The block of such an object (null when it has none yet).
const void* HiddenBlockOf(Vo2ZozObject* object);
// Registers Stack`1, HashSet`1 and the lazy sequence classes
// by name (the class library's start-up).
void RegisterCollectionClasses();
} // namespace internal
} // namespace vo
