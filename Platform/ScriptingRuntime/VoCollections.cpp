// The class library's default equality (VoEqualityComparer.h), Stack`1 and
// HashSet`1.
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoHashSet.h"
#include "Platform/ScriptingRuntime/VoSequence.h"
#include "Platform/ScriptingRuntime/VoStack.h"

#include "Platform/ScriptingRuntime/Internal/VoInternal.h"
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace vo
{
namespace
{
// How instances of one class compare by default.
enum class EqualityKind : uint8_t
{
    kIdentity,
    kString,
    // Equals(object) and/or GetHashCode() from the class's metadata.
    kMethods,
    // A boxed value without an Equals of its own: class and bytes.
    kBoxedBytes,
    kBoxedSingle,
    kBoxedDouble,
};

// The cached answer to how one class compares and hashes. ResolveDefaultEquality builds one per
// class on first use, and ObjectEqualsDefault and ObjectHashDefault then switch on kind without
// searching the metadata again.
struct DefaultEquality
{
    EqualityKind kind;
    // Null when the class has none (then: identity, or bytes for a boxed
    // value).
    const MethodInfo* equals;
    // Looked up apart from equals, so kMethods may come with either pointer null. Both users have
    // to test the one they call.
    const MethodInfo* hash;
    // A boxed value's bytes.
    size_t valueBytes;
};

// Filters a lookup result down to an instance method that has compiled code. A static method or
// one without a code pointer counts as absent, so callers can call methodPointer once they have
// tested for null.
const MethodInfo* InstanceMethodWithCode(const MethodInfo* m)
{
    return m != nullptr && (m->flags & kMethodStatic) == 0 && m->methodPointer != nullptr ? m : nullptr;
}

// Returns the class's record, creating and publishing it on the first call. Racing threads may
// each build one, but a single record wins the exchange and the others are deleted. The published
// record is never freed here, so the returned pointer can be kept.
const DefaultEquality* ResolveDefaultEquality(ClassInfo* k)
{
    // Acquire pairs with the release half of the exchange below: a thread that sees the pointer
    // also sees the filled-in fields.
    const void* known = k->defaultEquality.load(std::memory_order_acquire);
    if (known != nullptr)
        return static_cast<const DefaultEquality*>(known);
    auto* d = new DefaultEquality{EqualityKind::kIdentity, nullptr, nullptr, 0};
    // Strings are settled before any method lookup, since they compare by text directly.
    if (k == corlib::String())
        d->kind = EqualityKind::kString;
    else
    {
        // One array serves both lookups: the count 1 asks for Equals(object), the count 0 for
        // GetHashCode without parameters.
        const TypeInfo* objectParameter[] = {TypeOf<Vo2ZozObject*>(), nullptr};
        d->equals = InstanceMethodWithCode(ClassGetMethodWithTypes(k, "Equals", objectParameter, 1, TypeOf<bool>()));
        d->hash = InstanceMethodWithCode(ClassGetMethodWithTypes(k, "GetHashCode", objectParameter, 0, TypeOf<int32_t>()));
        if (k->valueType)
        {
            d->valueBytes = static_cast<size_t>(ClassArrayElementSize(k));
            uint8_t kind = k->byvalType.kind;
            // An enum is treated as an integer whatever its byvalType says, so it ends in the byte
            // comparison unless it has methods. valueBytes still comes from the enum class itself.
            if (k->enumType)
                kind = kTypeI4;
            // Methods take precedence over the float and byte kinds, and one of the two is enough.
            if (d->equals != nullptr || d->hash != nullptr)
                d->kind = EqualityKind::kMethods;
            else if (kind == kTypeR4)
                d->kind = EqualityKind::kBoxedSingle;
            else if (kind == kTypeR8)
                d->kind = EqualityKind::kBoxedDouble;
            else
                d->kind = EqualityKind::kBoxedBytes;
        }
        else if (d->equals != nullptr || d->hash != nullptr)
            d->kind = EqualityKind::kMethods;
    }
    // On failure the exchange stores the winner's pointer here, which is what gets returned after
    // the delete.
    const void* expected = nullptr;
    if (!k->defaultEquality.compare_exchange_strong(expected, d, std::memory_order_acq_rel))
    {
        // Another thread resolved it first: the same answer.
        delete d;
        return static_cast<const DefaultEquality*>(expected);
    }
    return d;
}

// A class's own methods of a value type take its data.
void* ReceiverFor(Vo2ZozObject* self, const MethodInfo* m)
{
    // The choice goes by the class that declares the method, not by the object's class: a method
    // declared on a reference class gets the boxed object itself.
    return m->klass->valueType ? Unbox(self) : static_cast<void*>(self);
}

// Hashes the address, so the value holds for as long as the object stays where it is. The low 3
// bits are dropped and the bits from 35 up are folded in: address 0x1000 gives 0x200. Widening to
// 64 bits keeps the shift by 35 defined where pointers have 32 bits.
int32_t IdentityHash(const Vo2ZozObject* a)
{
    auto bits = reinterpret_cast<uintptr_t>(a);
    return static_cast<int32_t>(bits >> 3) ^ static_cast<int32_t>(static_cast<uint64_t>(bits) >> 35);
}

// Goes through the typed comparer so that boxed and unboxed floats get the same answer. Comparing
// bytes would tell 0.0 and -0.0 apart.
template <class F> bool BoxedFloatEquals(Vo2ZozObject* a, Vo2ZozObject* b)
{
    if (b->klass != a->klass)
        return false;
    F x;
    F y;
    std::memcpy(&x, Unbox(a), sizeof(F));
    std::memcpy(&y, Unbox(b), sizeof(F));
    return EqualityComparer<F>::Equals(x, y);
}

// The hash partner of BoxedFloatEquals; both have to use the same comparer, or equal values could
// hash differently.
template <class F> int32_t BoxedFloatHash(Vo2ZozObject* a)
{
    F x;
    std::memcpy(&x, Unbox(a), sizeof(F));
    return EqualityComparer<F>::GetHashCode(x);
}

// Indexed by HiddenBlockClass. An entry is null until its class is noted, so before that a real
// class matches nothing there.
std::atomic<ClassInfo*> s_HiddenBlockClasses[3];

void HashSet_Hook(ClassInfo* k)
{
    internal::NoteHiddenBlockClass(internal::HiddenBlockClass::kHashSet, k);
}
} // namespace

void internal::NoteHiddenBlockClass(HiddenBlockClass which, ClassInfo* klass)
{
    s_HiddenBlockClasses[static_cast<int>(which)].store(klass, std::memory_order_release);
}

bool internal::ClassHasHiddenBlock(ClassInfo* klass)
{
    for (const std::atomic<ClassInfo*>& k : s_HiddenBlockClasses)
        if (k.load(std::memory_order_acquire) == klass)
            return true;
    return false;
}

// Returns the block pointer that an instance of a noted class keeps in its own field, which may
// itself be null. An object of any other class gives null, so null does not tell the two cases
// apart.
const void* internal::HiddenBlockOf(Vo2ZozObject* object)
{
    ClassInfo* k = object->klass;
    if (k == s_HiddenBlockClasses[static_cast<int>(HiddenBlockClass::kHashSet)].load(std::memory_order_acquire))
        return static_cast<HashSetBase_o*>(object)->_entries;
    if (k == s_HiddenBlockClasses[static_cast<int>(HiddenBlockClass::kLazySequence)].load(std::memory_order_acquire))
        return static_cast<LazySequence_o*>(object)->arguments;
    if (k == s_HiddenBlockClasses[static_cast<int>(HiddenBlockClass::kSequenceEnumerator)].load(std::memory_order_acquire))
        return static_cast<SequenceEnumerator_o*>(object)->frame;
    return nullptr;
}

VO_DEFINE_CLASS(StackBase_o, NoStatics, "mscorlib.dll", "System.Collections.Generic", "Stack`1", ObjectParent,
                kClassPublic | kClassSerializable, VO_STACK_FIELDS, VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(HashSetBase_o, NoStatics, "mscorlib.dll", "System.Collections.Generic", "HashSet`1", ObjectParent,
                kClassPublic | kClassSerializable, VO_HASHSET_FIELDS, VO_NO_METHODS, &HashSet_Hook)

void internal::RegisterCollectionClasses()
{
    RegisterClass(StackBase_o::vo_Class());
    RegisterClass(HashSetBase_o::vo_Class());
    RegisterClass(LazySequence_o::vo_Class());
    RegisterClass(SequenceEnumerator_o::vo_Class());
}

void RaiseStackEmpty()
{
    Raise(CreateException(corlib::InvalidOperationException(), "Stack empty."));
}

// Mixes in one byte at a time, xor first and then multiply. The arithmetic is unsigned so that
// overflow wraps instead of being undefined. Size 0 returns the start value.
int32_t BytesHash(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 16777619u;
    return static_cast<int32_t>(h);
}

// Both objects must be non-null, since b's class is read as well. The class of a picks the rule.
// For kIdentity the result is false even when a and b are the same object, so that case has to be
// decided before the call.
bool ObjectEqualsDefault(Vo2ZozObject* a, Vo2ZozObject* b)
{
    const DefaultEquality* d = ResolveDefaultEquality(a->klass);
    switch (d->kind)
    {
    case EqualityKind::kString:
        return b->klass == a->klass && StringTextEquals(static_cast<Vo2ZozString*>(a), static_cast<Vo2ZozString*>(b));
    case EqualityKind::kMethods:
        // The class's own Equals receives b unchecked, so it has to deal with an object of another
        // class itself.
        if (d->equals != nullptr)
            return reinterpret_cast<bool (*)(void*, Vo2ZozObject*)>(d->equals->methodPointer)(ReceiverFor(a, d->equals),
                                                                                             b);
        // The class has a GetHashCode but no Equals: a boxed value falls back to class and bytes,
        // a reference to identity.
        if (a->klass->valueType)
            return b->klass == a->klass && std::memcmp(Unbox(a), Unbox(b), d->valueBytes) == 0;
        return false;
    case EqualityKind::kBoxedBytes:
        return b->klass == a->klass && std::memcmp(Unbox(a), Unbox(b), d->valueBytes) == 0;
    case EqualityKind::kBoxedSingle:
        return BoxedFloatEquals<float>(a, b);
    case EqualityKind::kBoxedDouble:
        return BoxedFloatEquals<double>(a, b);
    case EqualityKind::kIdentity:
        break;
    }
    return false;
}

// Must stay in step with ObjectEqualsDefault: each kind hashes the same data that it compares, so
// that equal objects land in the same bucket.
int32_t ObjectHashDefault(Vo2ZozObject* a)
{
    const DefaultEquality* d = ResolveDefaultEquality(a->klass);
    switch (d->kind)
    {
    case EqualityKind::kString:
        return StringHashOf(static_cast<Vo2ZozString*>(a));
    case EqualityKind::kMethods:
        if (d->hash != nullptr)
            return reinterpret_cast<int32_t (*)(void*)>(d->hash->methodPointer)(ReceiverFor(a, d->hash));
        // The class has an Equals but no GetHashCode, so the hash comes from the bytes or the
        // address, whatever that Equals considers equal.
        if (a->klass->valueType)
            return BytesHash(Unbox(a), d->valueBytes);
        return IdentityHash(a);
    case EqualityKind::kBoxedBytes:
        return BytesHash(Unbox(a), d->valueBytes);
    case EqualityKind::kBoxedSingle:
        return BoxedFloatHash<float>(a);
    case EqualityKind::kBoxedDouble:
        return BoxedFloatHash<double>(a);
    case EqualityKind::kIdentity:
        break;
    }
    return IdentityHash(a);
}
} // namespace vo
