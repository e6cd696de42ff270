// The exposed list: growth, clearing, argument checks, the enumerator's
// version rule and the growth overflow check; one list of references, one
// of booleans and one of 32-byte records.
#include "Managed/SkeletalAnimation/Core/ExposedList.h"

#include "Managed/SkeletalAnimation/Testing/SkeletonTestFixture.h"
#include "Platform/ScriptingRuntime/VoCall.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace SkeletalAnimation::Testing
{
namespace
{
// A 32-byte record copied whole, as the renderer's submesh arguments are.
VO_MANAGED_STRUCT(ListTestRecord, "SkeletalAnimationTests.dll", "SkeletalAnimation.Tests", vo::kClassPublic,
    FIELD(Public, int64_t, a),
    FIELD(Public, int64_t, b),
    FIELD(Public, int64_t, c),
    FIELD(Public, int64_t, d));
// The copy checks below rest on four int64_t fields without padding: 4 * 8 = 32 bytes.
static_assert(sizeof(ListTestRecord_v) == 32, "a 32-byte record");
} // namespace
} // namespace SkeletalAnimation::Testing
VO_DEFINE_TYPE(SkeletalAnimation::Testing::ListTestRecord_v);

namespace SkeletalAnimation::Testing
{
namespace
{
using Strings = ExposedList<vo::Vo2ZozString*>;

// Adds no state of its own, so each test builds the lists it needs; the name groups the tests as
// one suite.
class ExposedListTest : public SkeletonTest
{
};

TEST_F(ExposedListTest, GrowsToFourThenDoublesUnlessABulkAddNeedsMore)
{
    Strings* list = Strings::New();
    EXPECT_EQ(list->Capacity(), 0);
    // Compares pointers: a second fresh list must hand out the same array object, so an empty list
    // costs no array of its own.
    EXPECT_EQ(list->Items(), Strings::New()->Items()) << "lists made empty share one array";
    // Capacity after adds one to five. The first add goes from 0 to 4, the next three fill those
    // slots, and the fifth finds Count equal to the capacity and doubles it to 8.
    const int32_t expected[] = {4, 4, 4, 4, 8};
    for (int32_t capacity : expected)
    {
        list->Add(S("x"));
        EXPECT_EQ(list->Capacity(), capacity) << "after " << list->Count << " adds";
    }
    Strings* bulk = Strings::New();
    // Neither the first step to 4 nor a doubling of 0 would hold ten elements, so the need itself,
    // Count 0 + 10, becomes the capacity.
    bulk->GrowIfNeeded(10);
    EXPECT_EQ(bulk->Capacity(), 10);
    // Count is still 0, because GrowIfNeeded makes room without adding elements; 0 + 10 fits in
    // 10.
    bulk->GrowIfNeeded(10);
    EXPECT_EQ(bulk->Capacity(), 10) << "room enough: nothing happens";
}

// Six slots and five elements leave one slot beyond Count, which tells a clear of the whole array
// from a clear of the valid range.
TEST_F(ExposedListTest, ClearTrueResetsTheWholeArrayClearFalseOnlyTheCount)
{
    ExposedList<bool>* flags = ExposedList<bool>::New(6);
    for (int i = 0; i < 5; ++i)
        flags->Add(true);
    flags->Data()[5] = true; // a stale slot beyond Count
    flags->Clear(false);
    EXPECT_EQ(flags->Count, 0);
    // Clear(false) moved only Count, so all six slots still read true although none of them is an
    // element now.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(flags->Data()[i]) << i;
    // Setting Count by hand brings the five old elements back. Slot 5 stays outside the range, so
    // it turns false below only if Clear(true) goes over the whole array.
    flags->Count = 5;
    flags->Clear(true);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(flags->Data()[i]) << i;
}

TEST_F(ExposedListTest, RecordsAreCopiedWhole)
{
    using Records = ExposedList<ListTestRecord_v>;
    Records* records = Records::New();
    // The fifth add outgrows the first array of 4, so the first four records are also carried over
    // into a new one. Apart from record 0 the fields all differ, which shows a copy that stops
    // short or swaps fields.
    for (int64_t i = 0; i < 5; ++i)
        records->Add(ListTestRecord_v{i, i * 10, i * 100, -i});
    // Insert moves records 1 to 4 up to slots 2 to 5. RemoveAt(0) then moves everything down by
    // one, so {7, 8, 9, 10} ends in slot 0 and {4, 40, 400, -4} in slot 4.
    records->Insert(1, ListTestRecord_v{7, 8, 9, 10});
    records->RemoveAt(0);
    ASSERT_EQ(records->Count, 5);
    const ListTestRecord_v& first = records->Data()[0];
    EXPECT_EQ(first.a, 7);
    EXPECT_EQ(first.d, 10);
    const ListTestRecord_v& last = records->Data()[4];
    EXPECT_EQ(last.a, 4);
    EXPECT_EQ(last.b, 40);
    EXPECT_EQ(last.c, 400);
    EXPECT_EQ(last.d, -4);
    // Slot 5 held record 4 before the removal. It lies past Count but within the capacity of 8, so
    // Data() can still reach it.
    EXPECT_EQ(records->Data()[5].a, 0) << "the vacated slot is reset";
}

TEST_F(ExposedListTest, DirectWritesKeepAnEnumerationValidAddDuringOneRaises)
{
    Strings* list = Strings::New();
    list->Add(S("a"));
    list->Add(S("b"));
    auto it = list->GetEnumerator();
    ASSERT_TRUE(it.MoveNext());
    // A write through Data() leaves the version alone, so the walk goes on; the next MoveNext
    // reads the array afresh and yields the new string.
    list->Data()[1] = S("c");
    ASSERT_TRUE(it.MoveNext());
    EXPECT_EQ(votesting::Utf8(it.Current()), "c");
    EXPECT_FALSE(it.MoveNext());
    EXPECT_FALSE(it.MoveNext()) << "a finished enumerator stays finished";
    EXPECT_EQ(RaisedClass([&] { it.CheckedCurrent(); }), "System.InvalidOperationException");

    auto changed = list->GetEnumerator();
    ASSERT_TRUE(changed.MoveNext());
    // Add changes the version the enumerator took when it was made, so its next MoveNext raises
    // even though unread elements remain.
    list->Add(S("d"));
    EXPECT_EQ(RaisedClass([&] { changed.MoveNext(); }), "System.InvalidOperationException");
    // Made after the Add, so its version matches and the exception can come only from Dispose.
    auto disposed = list->GetEnumerator();
    disposed.Dispose();
    EXPECT_EQ(RaisedClass([&] { disposed.MoveNext(); }), "System.ObjectDisposedException");
}

// The calls name interface slots by number: IEnumerable 0 is GetEnumerator; IEnumerator 0 is
// MoveNext, 1 is Current and 2 is Reset; IDisposable 0 is Dispose.
TEST_F(ExposedListTest, TheUntypedSequenceInterfacesWalkAHeapCopyBoxingValues)
{
    ExposedList<bool>* flags = ExposedList<bool>::New();
    flags->Add(true);
    flags->Add(false);
    auto* enumerator = vo::CallInterface<vo::Vo2ZozObject*()>(flags, vo::corlib::IEnumerable(), 0);
    ASSERT_NE(enumerator, nullptr);
    vo::ClassInfo* iEnumerator = vo::corlib::IEnumerator();
    auto moveNext = [&] { return vo::CallInterface<bool()>(enumerator, iEnumerator, 0); };
    auto current = [&] { return vo::CallInterface<vo::Vo2ZozObject*()>(enumerator, iEnumerator, 1); };
    EXPECT_EQ(RaisedClass(current), "System.InvalidOperationException") << "before the first step";
    std::vector<bool> seen;
    while (moveNext())
    {
        vo::Vo2ZozObject* boxed = current();
        // ASSERT and not EXPECT: the cast to bool* below relies on the class of the box, so a
        // wrong class must end the test here.
        ASSERT_EQ(boxed->klass, vo::corlib::Boolean());
        seen.push_back(*static_cast<bool*>(vo::Unbox(boxed)));
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(RaisedClass(current), "System.InvalidOperationException") << "after the end";
    vo::CallInterface<void()>(enumerator, iEnumerator, 2); // Reset
    // Reset put the cursor back before the first element, so a walk that had ended can step again.
    EXPECT_TRUE(moveNext());
    flags->Add(true);
    EXPECT_EQ(RaisedClass(moveNext), "System.InvalidOperationException");
    vo::CallInterface<void()>(enumerator, vo::corlib::IDisposable(), 0);
    // The version is still stale from the Add above, yet the class raised is now the disposed one:
    // MoveNext tests for disposal before it compares versions.
    EXPECT_EQ(RaisedClass(moveNext), "System.ObjectDisposedException");

    Strings* strings = Strings::New();
    strings->Add(S("only"));
    auto* references = vo::CallInterface<vo::Vo2ZozObject*()>(strings, vo::corlib::IEnumerable(), 0);
    ASSERT_TRUE(vo::CallInterface<bool()>(references, iEnumerator, 0));
    // A reference needs no box, so the very pointer in slot 0 comes back.
    EXPECT_EQ(vo::CallInterface<vo::Vo2ZozObject*()>(references, iEnumerator, 1), strings->Data()[0]);
}

// foreach over IEnumerable<T>: GetEnumerator, then MoveNext (IEnumerator)
// and the typed Current (IEnumerator<T>) until the end.
template <class T> struct GenericWalk
{
    // One object answers all three interfaces, so MoveNext, both forms of Current and Dispose
    // share its cursor.
    vo::Vo2ZozObject* enumerator;

    explicit GenericWalk(ExposedList<T>* list)
        : enumerator(vo::CallInterface<vo::Vo2ZozObject*()>(list, vo::IEnumerable1_o<T>::vo_Class(), 0))
    {
    }
    bool MoveNext() { return vo::CallInterface<bool()>(enumerator, vo::corlib::IEnumerator(), 0); }
    T Current() { return vo::CallInterface<T()>(enumerator, vo::IEnumerator1_o<T>::vo_Class(), 0); }
    vo::Vo2ZozObject* UntypedCurrent()
    {
        return vo::CallInterface<vo::Vo2ZozObject*()>(enumerator, vo::corlib::IEnumerator(), 1);
    }
    void Dispose() { vo::CallInterface<void()>(enumerator, vo::corlib::IDisposable(), 0); }
    // Goes on from the present position: after one MoveNext it returns only the elements that are
    // left.
    std::vector<T> Rest()
    {
        std::vector<T> seen;
        while (MoveNext())
            seen.push_back(Current());
        return seen;
    }
};

TEST_F(ExposedListTest, TheGenericSequenceInterfacesWalkReferencesAndValuesTyped)
{
    using Objects = ExposedList<vo::Vo2ZozObject*>;
    Objects* objects = Objects::New();
    vo::Vo2ZozObject* a = S("a");
    vo::Vo2ZozObject* b = S("b");
    objects->Add(a);
    objects->Add(b);
    GenericWalk<vo::Vo2ZozObject*> walk(objects);
    EXPECT_TRUE(vo::ClassIsAssignableFrom(vo::IEnumerator1_o<vo::Vo2ZozObject*>::vo_Class(), walk.enumerator->klass));
    EXPECT_EQ(walk.Current(), nullptr) << "the typed Current before the first step is the default";
    // The untyped Current checks the position and raises where the typed one answers null.
    EXPECT_EQ(RaisedClass([&] { walk.UntypedCurrent(); }), "System.InvalidOperationException");
    EXPECT_EQ(walk.Rest(), (std::vector<vo::Vo2ZozObject*>{a, b}));
    EXPECT_EQ(walk.Current(), b) << "after the end the typed Current keeps the last element";
    EXPECT_EQ(RaisedClass([&] { walk.UntypedCurrent(); }), "System.InvalidOperationException");
    EXPECT_FALSE(walk.MoveNext());

    ExposedList<bool>* flags = ExposedList<bool>::New();
    for (bool flag : {true, false, true})
        flags->Add(flag);
    EXPECT_TRUE(vo::ClassIsAssignableFrom(vo::IEnumerable1_o<bool>::vo_Class(), flags->klass));
    // Generic variance holds between reference types only, so a list of booleans does not pass as
    // a sequence of objects.
    EXPECT_FALSE(vo::ClassIsAssignableFrom(vo::IEnumerable1_o<vo::Vo2ZozObject*>::vo_Class(), flags->klass));
    GenericWalk<bool> bools(flags);
    // The default is false while element 0 is true, so an early read of the first slot would show
    // here.
    EXPECT_FALSE(bools.Current());
    ASSERT_TRUE(bools.MoveNext());
    EXPECT_TRUE(bools.Current());
    flags->Data()[1] = true; // a direct write: the walk goes on and sees it
    // Element 0 is already taken, so Rest returns slots 1 and 2: the true just written and the
    // third flag.
    EXPECT_EQ(bools.Rest(), (std::vector<bool>{true, true}));
    EXPECT_TRUE(bools.Current());

    // The version check through the interfaces, then Dispose.
    GenericWalk<bool> changed(flags);
    ASSERT_TRUE(changed.MoveNext());
    // RemoveAt changes the version as Add does.
    flags->RemoveAt(0);
    EXPECT_EQ(RaisedClass([&] { changed.MoveNext(); }), "System.InvalidOperationException");
    GenericWalk<bool> disposed(flags);
    ASSERT_TRUE(disposed.MoveNext());
    disposed.Dispose();
    EXPECT_EQ(RaisedClass([&] { disposed.MoveNext(); }), "System.ObjectDisposedException");
    // MoveNext reports the disposal, whereas the untyped Current raises the same class as before
    // the first step and after the end.
    EXPECT_EQ(RaisedClass([&] { disposed.UntypedCurrent(); }), "System.InvalidOperationException");

    // A Count set past the array by hand: a bounds error, not a read past it.
    ExposedList<bool>* overCounted = ExposedList<bool>::New(1);
    // One slot but a Count of 2: the first step reads slot 0, and the second passes the Count test
    // with 1 < 2 and then meets the array's own bound.
    overCounted->Count = 2;
    GenericWalk<bool> past(overCounted);
    ASSERT_TRUE(past.MoveNext());
    EXPECT_EQ(RaisedClass([&] { past.MoveNext(); }), "System.IndexOutOfRangeException");
    // The enumerator used by value must keep the same bound as the one reached through the
    // interfaces.
    auto valuePast = overCounted->GetEnumerator();
    ASSERT_TRUE(valuePast.MoveNext());
    EXPECT_EQ(RaisedClass([&] { valuePast.MoveNext(); }), "System.IndexOutOfRangeException");

    // A 32-byte record comes back whole.
    using Records = ExposedList<ListTestRecord_v>;
    Records* records = Records::New();
    records->Add(ListTestRecord_v{1, 2, 3, 4});
    records->Add(ListTestRecord_v{-5, -6, -7, -8});
    GenericWalk<ListTestRecord_v> walkRecords(records);
    // Flattens the records to eight integers, so one comparison checks every field and the order
    // of the records.
    std::vector<int64_t> fields;
    for (const ListTestRecord_v& r : walkRecords.Rest())
        fields.insert(fields.end(), {r.a, r.b, r.c, r.d});
    EXPECT_EQ(fields, (std::vector<int64_t>{1, 2, 3, 4, -5, -6, -7, -8}));
}

TEST_F(ExposedListTest, BadArgumentsRaiseAndChangeNothing)
{
    Strings* list = Strings::New();
    for (const char* text : {"a", "b", "c"})
        list->Add(S(text));
    // Taken before the failing calls and compared after them all: a call that added, removed,
    // marked a change or swapped the array before raising would show.
    const int32_t version = list->version;
    vo::Array<vo::Vo2ZozString*>* items = list->Items();
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* raised;
    };
    // The indices sit at the edges for Count 3: 4 is one past the append position, and 3 is one
    // past the last element. RemoveRange(2, 2) has an index and a count that are valid alone, but
    // 2 + 2 exceeds 3, hence the plain ArgumentException.
    const Case cases[] = {
        {"capacity below Count", [&] { list->SetCapacity(2); }, "System.ArgumentOutOfRangeException"},
        {"negative capacity", [&] { Strings::New(-1); }, "System.ArgumentOutOfRangeException"},
        {"insert past Count", [&] { list->Insert(4, S("x")); }, "System.ArgumentOutOfRangeException"},
        {"remove at Count", [&] { list->RemoveAt(3); }, "System.ArgumentOutOfRangeException"},
        {"negative index", [&] { list->RemoveRange(-1, 1); }, "System.ArgumentOutOfRangeException"},
        {"negative count", [&] { list->GetRange(0, -1); }, "System.ArgumentOutOfRangeException"},
        {"range past Count", [&] { list->RemoveRange(2, 2); }, "System.ArgumentException"},
        {"null source", [&] { list->AddRange(static_cast<Strings*>(nullptr)); }, "System.ArgumentNullException"},
        {"null array", [&] { list->CopyTo(nullptr); }, "System.ArgumentNullException"},
        {"short array", [&] { list->CopyTo(vo::Array<vo::Vo2ZozString*>::New(2)); }, "System.ArgumentException"},
        {"adopted size past the array", [&] { Strings::New(vo::Array<vo::Vo2ZozString*>::New(2), 3); },
         "System.ArgumentOutOfRangeException"},
        {"adopted null array", [&] { Strings::New(nullptr, 0); }, "System.ArgumentNullException"},
    };
    // All cases fail at the same line, so the label tells which one it was.
    for (const Case& c : cases)
        EXPECT_EQ(RaisedClass(c.call), c.raised) << c.what;
    EXPECT_EQ(list->Count, 3);
    EXPECT_EQ(list->version, version);
    EXPECT_EQ(list->Items(), items);
}

TEST_F(ExposedListTest, GrowthBeyondTheLargestArrayRaisesOverflowAndChangesNothing)
{
    // Count + n and Capacity * 2 would wrap in 32 bits.
    ExposedList<bool>* flags = ExposedList<bool>::New(8);
    // Fills the list to its capacity, so any further room needs a larger array.
    for (int i = 0; i < 8; ++i)
        flags->Add(true);
    vo::Array<bool>* items = flags->Items();
    // 8 + 2147483647 wraps to -2147483641 in 32 bits, which a plain comparison with the capacity
    // would take for room enough.
    EXPECT_EQ(RaisedClass([&] { flags->GrowIfNeeded(INT32_MAX); }), "System.OverflowException");
    // 8 + (INT32_MAX - 8) is exactly INT32_MAX and does not wrap, so a test for a negative sum
    // alone would let it through.
    EXPECT_EQ(RaisedClass([&] { flags->GrowIfNeeded(INT32_MAX - 8); }), "System.OverflowException");
    EXPECT_EQ(flags->Items(), items);
    EXPECT_EQ(flags->Count, 8);
    EXPECT_EQ(flags->Capacity(), 8);
}

TEST_F(ExposedListTest, ElementOperationsWorkOverTheValidRangeOnly)
{
    Strings* list = Strings::New();
    vo::Vo2ZozString* a = S("a");
    vo::Vo2ZozString* b = S("b");
    for (vo::Vo2ZozString* s : {a, b, a, b, a})
        list->Add(s);
    EXPECT_EQ(list->IndexOf(b), 1);
    EXPECT_EQ(list->LastIndexOf(b), 3);
    // The second argument is where the search starts; the result still counts from the start of
    // the list.
    EXPECT_EQ(list->IndexOf(a, 1), 2);
    // Three of the five match and are counted in the result; the two b strings close up into slots
    // 0 and 1.
    EXPECT_EQ(list->RemoveAll([&](vo::Vo2ZozString* s) { return s == a; }), 3);
    ASSERT_EQ(list->Count, 2);
    EXPECT_EQ(list->Data()[0], b);
    // A reference left behind Count would keep a removed string reachable for the garbage
    // collector.
    EXPECT_EQ(list->Data()[2], nullptr) << "the freed tail is reset";
    // The source is the list itself, so its two elements must be taken correctly although the
    // insertion moves one of them; Count becomes 2 + 2.
    list->InsertRange(1, list);
    EXPECT_EQ(list->Count, 4);
    EXPECT_EQ(list->ToArray()->maxLength, 4u);
    // Five adds had raised the capacity to 8; trimming brings it down to Count.
    list->TrimExcess();
    EXPECT_EQ(list->Capacity(), 4);
}
} // namespace
} // namespace SkeletalAnimation::Testing
