// SkeletalAnimation.ExposedList`1: the runtime's growable list, whose backing
// array `items` and element count `Count` are public so that hot loops read
// items[i] for i < Count with no accessor, no version check and no
// allocation (Data() is the typed view of items). `version` counts the
// structural changes made through the list's own operations; writes straight
// into items leave it alone, so an enumeration survives them.
//
// C++ callers use the typed ExposedList<T> (T a managed reference, bool or a
// managed value record, copied whole). Every list created empty shares the
// one empty array of its element type. Argument errors: a negative index or
// count, or a range past Count, raises ArgumentOutOfRangeException (naming
// the parameter), a null source or predicate ArgumentNullException. Growth
// is computed in 64 bits: a list that would outgrow the largest array raises
// OverflowException and stays as it was. Threads: one thread at a time per
// list; the shared empty arrays are made once under a static's guard.
#pragma once

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoReflection.h"
#include "Platform/ScriptingRuntime/VoSort.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace SkeletalAnimation
{
// The class library's IDisposable, as INTERFACES names it.
struct ExposedListDisposable_o : vo::Vo2ZozObject
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::IDisposable(); }
};

struct ExposedList1Enumerator_o;

VO_MANAGED_GENERIC_CLASS(ExposedList1, "ExposedList`1", vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                         vo::kClassPublic,
    INTERFACES(vo::IEnumerable1_o<vo::TypeParam<0>*>, vo::IEnumerable_o),
    FIELD(Public, vo::Vo2ZozArray*, items),
    FIELD(Public, int32_t, Count),
    FIELD(Public, int32_t, version),
    // IEnumerable<T>.GetEnumerator: a heap copy of the value enumerator.
    METHOD_AS(Private | Virtual | Final | NewSlot, vo::IEnumerator1_o<vo::TypeParam<0>*>*, TypedGetEnumerator,
              GetEnumerator, ()),
    // IEnumerable.GetEnumerator: the same.
    EXPLICIT(vo::IEnumerable_o, vo::Vo2ZozObject*, GetEnumerator, (), UntypedGetEnumerator));

// The value enumerator on the heap, for the generic and untyped sequence
// interfaces (IEnumerator<T>, IEnumerator, IDisposable): a generic class over
// the list's element type. Its typed Current is the current element (the
// element type's default before the first step, the last element after the
// end); the untyped Current boxes a value element and raises
// InvalidOperationException before the first step, after the end and after
// Dispose. Steps raise ObjectDisposedException after Dispose and
// InvalidOperationException after a change through the list's own
// operations. The current element is held whole in a one-element array of
// the element type, so that a step copies it without allocating; over a
// value element type the typed Current is that type's own code
// (ExposedList<T> installs it, GenericClassSetOwnCode).
VO_MANAGED_GENERIC_CLASS(ExposedList1Enumerator, "Enumerator", vo::Object_o, kSkeletalAnimationAssembly,
                         "SkeletalAnimation", vo::kClassPublic | vo::kClassSealed,
    NESTED(ExposedList1_o, "Enumerator"),
    INTERFACES(vo::IEnumerator1_o<vo::TypeParam<0>*>, vo::IEnumerator_o, ExposedListDisposable_o),
    FIELD(Private, ExposedList1_o*, list),
    FIELD(Private, int32_t, next),
    FIELD(Private, int32_t, ver),
    FIELD(Private, vo::Vo2ZozArray*, current),
    METHOD(Public, bool, MoveNext, ()),
    PROPERTY(Public, vo::TypeParam<0>*, Current, get),
    EXPLICIT(vo::IEnumerator_o, vo::Vo2ZozObject*, get_Current, (), UntypedCurrent),
    METHOD(Public, void, Reset, ()),
    METHOD(Public, void, Dispose, ()),
    CPP(static ExposedList1Enumerator_o* Start(ExposedList1_o* list);));

// The typed Current of the heap enumerator over the value type T.
template <class T> T ExposedList1Enumerator_ValueCurrent(ExposedList1Enumerator_o* self)
{
    T value;
    std::memcpy(static_cast<void*>(&value), vo::ArrayData(self->current), sizeof(T));
    return value;
}

// The largest length of an array the list grows to.
constexpr int64_t kExposedListMaxLength = 0x7FFFFFC7;

// An ExposedList of elementClass with items = empty and Count 0.
ExposedList1_o* ExposedList1_Allocate(vo::ClassInfo* elementClass);
// The shared empty array of elementClass, made once and kept alive.
vo::Vo2ZozArray* ExposedList1_EmptyArray(vo::ClassInfo* elementClass);
[[noreturn]] void ExposedList1_RaiseOverflow();
[[noreturn]] void ExposedList1_RaiseDisposed();
[[noreturn]] void ExposedList1_RaiseNoCurrent();

template <class T> struct ExposedList : ExposedList1_o
{
    static_assert(std::is_trivially_copyable_v<T>, "elements are references, booleans or value records");
    using ItemArray = vo::Array<T>;

    static vo::ClassInfo* vo_Class() { return vo::GenericClassGet(ExposedList1_o::vo_Class(), vo::ClassOf<T>()); }
    // The heap enumerator's class over T, made once; over a value type with
    // its typed Current installed.
    static vo::ClassInfo* EnumeratorClass()
    {
        static vo::ClassInfo* const s_Class = [] {
            vo::ClassInfo* closed = vo::GenericClassGet(ExposedList1Enumerator_o::vo_Class(), vo::ClassOf<T>());
            if constexpr (!vo::kIsManagedRef<T>)
            {
                static const vo::MethodDesc s_Code[] = {
                    vo::MakeMethod<&ExposedList1Enumerator_ValueCurrent<T>, vo::kMethodPublic>("get_Current")};
                vo::GenericClassSetOwnCode(closed, s_Code, 1);
            }
            return closed;
        }();
        return s_Class;
    }
    static ItemArray* EmptyArray()
    {
        static ItemArray* const s_Empty = static_cast<ItemArray*>(ExposedList1_EmptyArray(vo::ClassOf<T>()));
        return s_Empty;
    }

    // new ExposedList<T>(): the shared empty array.
    static ExposedList* New()
    {
        auto* list = Allocate();
        list->items = EmptyArray();
        return list;
    }
    // new ExposedList<T>(capacity): exactly capacity slots; a negative one
    // raises ArgumentOutOfRangeException "capacity".
    static ExposedList* New(int32_t capacity)
    {
        if (capacity < 0)
            RaiseArgumentOutOfRange("capacity");
        auto* list = Allocate();
        list->items = capacity == 0 ? EmptyArray() : ItemArray::New(capacity);
        return list;
    }
    // new ExposedList<T>(collection) over another list (its count known):
    // items of exactly that count, copied in one block.
    static ExposedList* New(ExposedList* collection)
    {
        if (collection == nullptr)
            RaiseArgumentNull("collection");
        ExposedList* list = New(collection->Count);
        std::memcpy(static_cast<void*>(list->Data()), collection->Data(), sizeof(T) * static_cast<size_t>(collection->Count));
        list->Count = collection->Count;
        return list;
    }
    // new ExposedList<T>(array, size): adopts array as items, no copy. A
    // null array raises ArgumentNullException, a size outside 0..its length
    // ArgumentOutOfRangeException (hot loops read items[i] for i < Count
    // unchecked).
    static ExposedList* New(ItemArray* array, int32_t size)
    {
        if (array == nullptr)
            RaiseArgumentNull("array");
        if (size < 0 || static_cast<uintptr_t>(size) > array->maxLength)
            RaiseArgumentOutOfRange("size");
        auto* list = Allocate();
        list->items = array;
        list->Count = size;
        return list;
    }

    ItemArray* Items() const { return static_cast<ItemArray*>(items); }
    // The typed elements of items (for i < Count in hot loops).
    T* Data() const { return Items()->Data(); }
    T& operator[](int32_t i) const { return Data()[i]; }

    int32_t Capacity() const { return static_cast<int32_t>(items->maxLength); }
    // Resizes items to exactly value, keeping the first Count elements; a
    // value below Count raises ArgumentOutOfRangeException and changes nothing.
    void SetCapacity(int32_t value)
    {
        if (value < Count)
            RaiseArgumentOutOfRange("value");
        Resize(value);
    }
    // Makes room for n more: max(max(Capacity * 2, 4), Count + n) slots.
    void GrowIfNeeded(int32_t n)
    {
        const int64_t needed = static_cast<int64_t>(Count) + n;
        if (static_cast<int64_t>(items->maxLength) >= needed)
            return;
        if (needed > kExposedListMaxLength)
            ExposedList1_RaiseOverflow();
        int64_t doubled = static_cast<int64_t>(items->maxLength) * 2;
        if (doubled > kExposedListMaxLength)
            doubled = kExposedListMaxLength;
        int64_t capacity = doubled > 4 ? doubled : 4;
        if (needed > capacity)
            capacity = needed;
        Resize(static_cast<int32_t>(capacity));
    }
    void TrimExcess() { SetCapacity(Count); }

    void Add(T item)
    {
        if (static_cast<uintptr_t>(Count) == items->maxLength)
            GrowIfNeeded(1);
        Data()[Count++] = item;
        ++version;
    }
    void AddRange(ExposedList* source)
    {
        if (source == nullptr)
            RaiseArgumentNull("collection");
        AddBlock(source->Data(), source->Count);
    }
    void AddRange(ItemArray* source)
    {
        if (source == nullptr)
            RaiseArgumentNull("collection");
        AddBlock(source->Data(), static_cast<int32_t>(source->maxLength));
    }
    // Clear(true) resets every slot of items (the whole array, not only the
    // first Count); Clear(false) only sets Count to 0.
    void Clear(bool clearArray = true)
    {
        if (clearArray && items->maxLength > 0)
            std::memset(static_cast<void*>(Data()), 0, sizeof(T) * static_cast<size_t>(items->maxLength));
        Count = 0;
        ++version;
    }
    void Insert(int32_t index, T item)
    {
        if (static_cast<uint32_t>(index) > static_cast<uint32_t>(Count))
            RaiseArgumentOutOfRange("index");
        if (static_cast<uintptr_t>(Count) == items->maxLength)
            GrowIfNeeded(1);
        Shift(index, 1);
        Data()[index] = item;
        ++version;
    }
    // Inserts the first count elements of source; inserting the list into
    // itself copies a snapshot first.
    void InsertRange(int32_t index, ExposedList* source)
    {
        if (source == nullptr)
            RaiseArgumentNull("collection");
        if (static_cast<uint32_t>(index) > static_cast<uint32_t>(Count))
            RaiseArgumentOutOfRange("index");
        ExposedList* from = source == this ? New(this) : source;
        const int32_t n = from->Count;
        GrowIfNeeded(n);
        Shift(index, n);
        std::memcpy(static_cast<void*>(Data() + index), from->Data(), sizeof(T) * static_cast<size_t>(n));
        ++version;
    }
    void RemoveAt(int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(Count))
            RaiseArgumentOutOfRange("index");
        Shift(index, -1);
        std::memset(static_cast<void*>(Data() + Count), 0, sizeof(T));
        ++version;
    }
    void RemoveRange(int32_t index, int32_t count)
    {
        CheckRange(index, count);
        if (count == 0)
            return;
        Shift(index, -count);
        std::memset(static_cast<void*>(Data() + Count), 0, sizeof(T) * static_cast<size_t>(count));
        ++version;
    }
    bool Remove(const T& item)
    {
        const int32_t i = IndexOf(item);
        if (i < 0)
            return false;
        RemoveAt(i);
        return true;
    }
    // Keeps the elements match answers false for, in order; answers how many
    // went.
    template <class Match> int32_t RemoveAll(Match match)
    {
        T* data = Data();
        int32_t kept = 0;
        for (int32_t i = 0; i < Count; ++i)
            if (!match(data[i]))
                data[kept++] = data[i];
        const int32_t removed = Count - kept;
        if (removed == 0)
            return 0;
        std::memset(static_cast<void*>(data + kept), 0, sizeof(T) * static_cast<size_t>(removed));
        Count = kept;
        ++version;
        return removed;
    }

    int32_t IndexOf(const T& item) const { return IndexOf(item, 0, Count); }
    int32_t IndexOf(const T& item, int32_t index) const
    {
        CheckIndex(index);
        return IndexOf(item, index, Count - index);
    }
    int32_t IndexOf(const T& item, int32_t index, int32_t count) const
    {
        CheckRange(index, count);
        const T* data = Data();
        for (int32_t i = index; i < index + count; ++i)
            if (vo::EqualityComparer<T>::Equals(data[i], item))
                return i;
        return -1;
    }
    int32_t LastIndexOf(const T& item) const
    {
        const T* data = Data();
        for (int32_t i = Count - 1; i >= 0; --i)
            if (vo::EqualityComparer<T>::Equals(data[i], item))
                return i;
        return -1;
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    template <class Match> T Find(Match match) const
    {
        const int32_t i = FindIndex(match);
        return i < 0 ? T() : Data()[i];
    }
    template <class Match> T FindLast(Match match) const
    {
        const int32_t i = FindLastIndex(match);
        return i < 0 ? T() : Data()[i];
    }
    template <class Match> int32_t FindIndex(Match match) const { return FindIndex(0, Count, match); }
    template <class Match> int32_t FindIndex(int32_t index, int32_t count, Match match) const
    {
        CheckRange(index, count);
        const T* data = Data();
        for (int32_t i = index; i < index + count; ++i)
            if (match(data[i]))
                return i;
        return -1;
    }
    template <class Match> int32_t FindLastIndex(Match match) const
    {
        const T* data = Data();
        for (int32_t i = Count - 1; i >= 0; --i)
            if (match(data[i]))
                return i;
        return -1;
    }
    template <class Match> ExposedList* FindAll(Match match) const
    {
        ExposedList* found = New();
        for (int32_t i = 0; i < Count; ++i)
            if (match(Data()[i]))
                found->Add(Data()[i]);
        return found;
    }
    template <class Match> bool Exists(Match match) const { return FindIndex(match) >= 0; }
    template <class Match> bool TrueForAll(Match match) const
    {
        for (int32_t i = 0; i < Count; ++i)
            if (!match(Data()[i]))
                return false;
        return true;
    }
    template <class Action> void ForEach(Action action) const
    {
        for (int32_t i = 0; i < Count; ++i)
            action(Data()[i]);
    }
    // Sorts the valid range with compare (int32_t(const T&, const T&)).
    template <class Compare> void Sort(Compare compare)
    {
        if (Count > 1)
            vo::IntrospectiveSort(Data(), Count, compare);
        ++version;
    }
    void Reverse() { Reverse(0, Count); }
    void Reverse(int32_t index, int32_t count)
    {
        CheckRange(index, count);
        T* data = Data();
        for (int32_t i = index, j = index + count - 1; i < j; ++i, --j)
        {
            T t = data[i];
            data[i] = data[j];
            data[j] = t;
        }
        ++version;
    }
    // The index of item in the sorted valid range, or the complement of
    // where it would go.
    template <class Compare> int32_t BinarySearch(const T& item, Compare compare) const
    {
        int32_t lo = 0, hi = Count - 1;
        while (lo <= hi)
        {
            const int32_t mid = lo + ((hi - lo) >> 1);
            const int32_t order = compare(Data()[mid], item);
            if (order == 0)
                return mid;
            if (order < 0)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        return ~lo;
    }
    ExposedList* GetRange(int32_t index, int32_t count) const
    {
        CheckRange(index, count);
        ExposedList* range = New(count);
        std::memcpy(static_cast<void*>(range->Data()), Data() + index, sizeof(T) * static_cast<size_t>(count));
        range->Count = count;
        return range;
    }
    ItemArray* ToArray() const
    {
        ItemArray* array = ItemArray::New(Count);
        std::memcpy(static_cast<void*>(array->Data()), Data(), sizeof(T) * static_cast<size_t>(Count));
        return array;
    }
    // Copies the valid range into array from arrayIndex; ArgumentNullException
    // for a null array, ArgumentException when it does not fit.
    void CopyTo(ItemArray* array, int32_t arrayIndex = 0) const
    {
        if (array == nullptr)
            RaiseArgumentNull("array");
        if (arrayIndex < 0)
            RaiseArgumentOutOfRange("arrayIndex");
        if (static_cast<int64_t>(arrayIndex) + Count > static_cast<int64_t>(array->maxLength))
            RaiseArgument("Destination array was not long enough.");
        std::memmove(static_cast<void*>(array->Data() + arrayIndex), Data(), sizeof(T) * static_cast<size_t>(Count));
    }

    // The value enumerator: the list, the next index, the version at its
    // start and the current element. A step after Dispose raises
    // ObjectDisposedException, a step after a change through the list's own
    // operations InvalidOperationException; once finished it stays finished.
    struct Enumerator
    {
        ExposedList* list;
        int32_t next;
        int32_t ver;
        T current;

        bool MoveNext()
        {
            if (list == nullptr)
                ExposedList1_RaiseDisposed();
            if (ver != list->version)
                vo::RaiseEnumerationChanged();
            if (next < 0)
                return false;
            if (next < list->Count)
            {
                // Count is a public field: one set past items is a bounds error.
                current = list->Items()->At(static_cast<uintptr_t>(next++));
                return true;
            }
            next = -1;
            return false;
        }
        T Current() const { return current; }
        // The untyped Current: an error before the first step or after the end.
        T CheckedCurrent() const
        {
            if (list == nullptr || next <= 0)
                ExposedList1_RaiseNoCurrent();
            return current;
        }
        void Dispose() { list = nullptr; }
    };
    Enumerator GetEnumerator() { return Enumerator{this, 0, version, T()}; }

private:
    static ExposedList* Allocate()
    {
        if constexpr (!vo::kIsManagedRef<T>)
            (void)EnumeratorClass();
        return static_cast<ExposedList*>(ExposedList1_Allocate(vo::ClassOf<T>()));
    }
    void Resize(int32_t capacity)
    {
        if (static_cast<uintptr_t>(capacity) == items->maxLength)
            return;
        ItemArray* grown = capacity == 0 ? EmptyArray() : ItemArray::New(capacity);
        if (Count > 0)
            std::memcpy(static_cast<void*>(grown->Data()), Data(), sizeof(T) * static_cast<size_t>(Count));
        items = grown;
    }
    // Moves the tail from index by delta places (delta > 0 opens a gap, the
    // room already made; delta < 0 closes one) and adjusts Count.
    void Shift(int32_t index, int32_t delta)
    {
        T* data = Data();
        if (delta > 0)
            std::memmove(static_cast<void*>(data + index + delta), data + index,
                         sizeof(T) * static_cast<size_t>(Count - index));
        else
            std::memmove(static_cast<void*>(data + index), data + index - delta,
                         sizeof(T) * static_cast<size_t>(Count - index + delta));
        Count += delta;
    }
    void AddBlock(const T* source, int32_t n)
    {
        GrowIfNeeded(n);
        std::memmove(static_cast<void*>(Data() + Count), source, sizeof(T) * static_cast<size_t>(n));
        Count += n;
        ++version;
    }
    void CheckIndex(int32_t index) const
    {
        if (static_cast<uint32_t>(index) > static_cast<uint32_t>(Count))
            RaiseArgumentOutOfRange("index");
    }
    void CheckRange(int32_t index, int32_t count) const
    {
        if (index < 0)
            RaiseArgumentOutOfRange("index");
        if (count < 0)
            RaiseArgumentOutOfRange("count");
        if (static_cast<int64_t>(index) + count > Count)
            RaiseArgument("index and count do not denote a valid range of elements.");
    }
};
} // namespace SkeletalAnimation
