/*
 * Exercises the managed runtime through its vo:: calls, using small hand-made classes whose
 * metadata is built from macro lists. The VoRuntime fixture initialises the runtime before each
 * test, but class records, statics, registered calls and the heap live on for the whole process,
 * so tests reset the counters they read and free the handles they make. Tests of collection follow
 * a fixed order: allocate in a noinline helper, overwrite the dead stack below, collect, then
 * look. Stack scanning is conservative, so those tests accept a few survivors instead of exact
 * counts.
 */
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace
{
// A small managed class family: a base with a virtual method, a derived
// class overriding it, implementing an interface, with static fields and a
// static constructor.
struct Shape_o : vo::Vo2ZozObject
{
// One list feeds the instance struct, the statics struct and the metadata, so they cannot drift
// apart. The static entry stands second on purpose for the tests: it takes index 1 in the metadata
// but no room in the object, so m_Sides is at 16, m_Name at 24 and m_Area at 32.
#define SHAPE_FIELDS(FIELD, STATIC)                     \
    FIELD(int32_t, m_Sides, vo::kFieldPublic)           \
    STATIC(int32_t, s_Constructed, vo::kFieldPrivate)   \
    FIELD(vo::Vo2ZozString*, m_Name, vo::kFieldPublic)  \
    FIELD(double, m_Area, vo::kFieldPrivate | vo::kFieldNotSerialized)
    VO_FIELDS(SHAPE_FIELDS)
    VO_CLASS();
};
// Takes only the STATIC entries of the same list, here s_Constructed; VO_STATICS_OF reaches it.
struct Shape_Statics
{
    VO_STATIC_FIELDS(SHAPE_FIELDS)
};

struct IDescribe_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// C++ inheritance places m_Side after the Shape_o fields. The class record lists only the class's
// own field, so m_Side is fields[0] of Square although its offset lies past the inherited ones.
struct Square_o : Shape_o
{
#define SQUARE_FIELDS(FIELD, STATIC) FIELD(float, m_Side, vo::kFieldPublic)
    VO_FIELDS(SQUARE_FIELDS)
    VO_CLASS();
};

int32_t Shape_Sides(Shape_o* self)
{
    return self->m_Sides;
}
// Answers 4 without reading m_Sides, which no test sets, so a 4 can only come from the override
// and not from Shape_Sides.
int32_t Square_Sides(Square_o*)
{
    return 4;
}
// The method list needs a function even for an abstract entry. Dispatch on an implementing object
// must find that class's own method instead of this one.
int32_t Describe_Stub(vo::Vo2ZozObject*)
{
    return -1;
}
// The cast truncates: a side of 2.5 gives 25, and one of 0.19 gives 1.
int32_t Square_Describe(Square_o* self)
{
    return static_cast<int32_t>(self->m_Side * 10.0f);
}
int32_t Shape_Add(int32_t a, int32_t b)
{
    return a + b;
}
// Adds one instead of storing 1, so a second run would show as 2.
void Shape_Cctor()
{
    VO_STATICS_OF(Shape_o, Shape_Statics)->s_Constructed += 1;
}
// The field and method lists have no place for a static constructor, so the hook puts it in the
// class record.
void Shape_Hook(vo::ClassInfo* k)
{
    k->cctor = &Shape_Cctor;
}

// The position in the list is the index in the record's methods array: Sides is methods[0], Add is
// methods[1].
#define SHAPE_METHODS(METHOD)                                              \
    METHOD(Sides, Shape_Sides, vo::kMethodPublic | vo::kMethodVirtual)     \
    METHOD(Add, Shape_Add, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(Shape_o, Shape_Statics, "Tests.dll", "Geometry", "Shape", vo::ObjectParent, vo::kClassPublic,
                SHAPE_FIELDS, SHAPE_METHODS, &Shape_Hook)

#define IDESCRIBE_METHODS(METHOD) METHOD(Describe, Describe_Stub, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodAbstract)
VO_DEFINE_CLASS(IDescribe_o, vo::NoStatics, "Tests.dll", "Geometry", "IDescribe", vo::NoParent,
                vo::kClassPublic | vo::kClassInterface | vo::kClassAbstract, VO_NO_FIELDS, IDESCRIBE_METHODS, nullptr)

void Square_Hook(vo::ClassInfo* k)
{
    // The class record keeps this pointer after the hook returns, so the array has to be static; a
    // local one would dangle.
    static vo::ClassInfo* s_Interfaces[] = {IDescribe_o::vo_Class()};
    k->interfaces = s_Interfaces;
    // Must match the length of the array above, as the record holds only a bare pointer to it.
    k->interfaceCount = 1;
}
// Keep the order: the dispatch test expects Describe at methods[1].
#define SQUARE_METHODS(METHOD)                                             \
    METHOD(Sides, Square_Sides, vo::kMethodPublic | vo::kMethodVirtual)    \
    METHOD(Describe, Square_Describe, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Square_o, vo::NoStatics, "Tests.dll", "Geometry", "Square", Shape_o, vo::kClassPublic,
                SQUARE_FIELDS, SQUARE_METHODS, &Square_Hook)

class VoRuntime : public testing::Test
{
protected:
    // Runs before each test in the same process, so both Initialize and RegisterClass get called
    // again with what they have already seen and must accept that.
    void SetUp() override
    {
        vo::Initialize();
        vo::RegisterClass(Shape_o::vo_Class());
        vo::RegisterClass(Square_o::vo_Class());
    }
};

TEST_F(VoRuntime, FieldMetadataFollowsTheStructInDeclarationOrder)
{
    vo::ClassInfo* k = Shape_o::vo_Class();
    // Static fields count too: three instance fields and one static.
    ASSERT_EQ(4, k->fieldCount);
    const char* names[] = {"m_Sides", "s_Constructed", "m_Name", "m_Area"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(names[i], k->fields[i].name);
    // The first field follows a header of two pointers, klass and monitor, 8 bytes each.
    EXPECT_EQ(16, k->fields[0].offset);
    EXPECT_EQ(static_cast<int32_t>(offsetof(Shape_o, m_Name)), k->fields[2].offset);
    // Masked, because the entry also carries its access flag.
    EXPECT_EQ(vo::kFieldStatic, k->fields[1].flags & vo::kFieldStatic);
    EXPECT_EQ(vo::kTypeString, k->fields[2].type->kind);
    EXPECT_EQ(vo::kTypeR8, k->fields[3].type->kind);
    // m_Name alone makes this true; the number fields hold nothing for the collector to follow.
    EXPECT_TRUE(k->hasReferences);
    EXPECT_EQ(sizeof(Shape_o), k->instanceSize);
    EXPECT_EQ(vo::kTypeR4, Square_o::vo_Class()->fields[0].type->kind);
    EXPECT_EQ(static_cast<int32_t>(offsetof(Square_o, m_Side)), Square_o::vo_Class()->fields[0].offset);
    EXPECT_EQ(k, vo::ClassFromName(vo::ImageGet("Tests.dll"), "Geometry", "Shape"));
    // An unknown name answers null and does not throw.
    EXPECT_EQ(nullptr, vo::ClassFromName(vo::ImageGet("Tests.dll"), "Geometry", "Circle"));
    EXPECT_STREQ("Geometry.Square", vo::ClassGetFullName(Square_o::vo_Class()));
}

TEST_F(VoRuntime, Utf8ConversionsKeepTextsOfAsciiRunsAndWideCharactersBothWays)
{
    // Pieces with their known encodings, strung in runs of ASCII of every
    // length around the eight-at-a-time step.
    struct Piece
    {
        std::string utf8;
        std::u16string utf16;
    };
    // Sequences of two, three and four bytes. The first two are one UTF-16 unit each, the last is
    // a surrogate pair, so byte and unit counts differ in each case.
    const Piece wide[] = {{"\xc3\xa9", u"\u00e9"}, {"\xe2\x82\xac", u"\u20ac"}, {"\xf0\x9f\x98\x80", u"\U0001F600"}};
    for (size_t run = 0; run <= 19; ++run)
        for (const Piece& w : wide)
        {
            std::string utf8;
            std::u16string utf16;
            for (int repeat = 0; repeat < 3; ++repeat)
            {
                for (size_t i = 0; i < run; ++i)
                {
                    // The letters shift by one with each repeat, so a block copied from the wrong
                    // run is noticed: for a run of 8 the first starts at 'a', the second at 'b'.
                    utf8.push_back(static_cast<char>('a' + (i + repeat) % 26));
                    utf16.push_back(static_cast<char16_t>('a' + (i + repeat) % 26));
                }
                utf8 += w.utf8;
                utf16 += w.utf16;
            }
            // The byte count is enough room: no sequence gives more units than it has bytes. A run
            // of 19 with the three-byte piece is 66 bytes and 60 units.
            std::u16string units(utf8.size(), u'\0');
            units.resize(vo::UTF8ToUTF16(utf8.data(), utf8.size(), units.data()));
            EXPECT_EQ(utf16, units) << "run " << run;
            // Three bytes per unit is the upper bound: a lone unit needs at most three, and a
            // surrogate pair needs four for its two units.
            std::string bytes(utf16.size() * 3, '\0');
            bytes.resize(vo::UTF16ToUTF8(utf16.data(), utf16.size(), bytes.data()));
            EXPECT_EQ(utf8, bytes) << "run " << run;
        }
    // A lone surrogate and a broken sequence after a long ASCII run still
    // become U+FFFD.
    std::u16string lone = u"abcdefghijkl";
    // The first half of a pair with nothing after it. Its replacement takes three bytes, so the
    // result is 12 + 3 = 15 bytes.
    lone.push_back(u'\xD800');
    std::string out(lone.size() * 3, '\0');
    out.resize(vo::UTF16ToUTF8(lone.data(), lone.size(), out.data()));
    EXPECT_EQ(std::string("abcdefghijkl\xef\xbf\xbd"), out);
    // The last byte announces a two-byte sequence that never comes. It becomes one replacement
    // unit, 13 units in all.
    std::string broken = "abcdefghijkl\xc3";
    std::u16string back(broken.size(), u'\0');
    back.resize(vo::UTF8ToUTF16(broken.data(), broken.size(), back.data()));
    EXPECT_EQ(std::u16string(u"abcdefghijkl\uFFFD"), back);
}

// Reads through raw byte offsets as well as members, so that a change of struct layout fails here
// even if the code still compiles.
TEST_F(VoRuntime, StringsAndArraysHaveTheFixedLayout)
{
    vo::Vo2ZozString* s = vo::StringNew("h\xc3\xa9llo \xf0\x9f\x98\x80");
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(vo::corlib::String(), s->klass);
    int32_t length;
    std::memcpy(&length, reinterpret_cast<char*>(s) + 16, 4);
    // Length counts UTF-16 units: six for the text up to the space and two for the surrogate pair,
    // from 11 bytes of UTF-8.
    EXPECT_EQ(8, length);
    // The characters start right after the four-byte length, at 20, so the second one is at 22.
    EXPECT_EQ(u'\x00e9', *reinterpret_cast<char16_t*>(reinterpret_cast<char*>(s) + 22));
    char utf8[64];
    size_t bytes = vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), utf8);
    EXPECT_EQ(std::string("h\xc3\xa9llo \xf0\x9f\x98\x80"), std::string(utf8, bytes));

    auto* ints = vo::Array<int32_t>::New(3);
    ints->At(2) = 7;
    // Elements start at 32, and index 2 of four-byte elements adds 8.
    EXPECT_EQ(7, *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(ints) + 32 + 8));
    EXPECT_EQ(3u, vo::ArrayLength(ints));
    EXPECT_STREQ("Int32[]", ints->klass->name);
    EXPECT_EQ(4, ints->klass->elementSize);
    EXPECT_FALSE(ints->klass->hasReferences);
    EXPECT_EQ(ints->klass, vo::ArrayClassGet(vo::corlib::Int32(), 1));
    EXPECT_EQ(vo::kTypeSZArray, vo::TypeOf<vo::Array<int32_t>*>()->kind);

    auto* list = vo::List<vo::Vo2ZozString*>::New();
    list->Add(s);
    list->Add(nullptr);
    // The count sits behind the 16-byte header and one pointer. A null entry counts like any
    // other, hence 2.
    EXPECT_EQ(2, *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + 24));
    EXPECT_STREQ("_items", list->klass->fields[1].name);
    EXPECT_EQ(vo::corlib::String(), list->klass->genericArguments[0]);
    EXPECT_EQ(vo::ListGenericDefinition(), list->klass->genericDefinition);
}

// An array for overwrite has the header of any array; only elements without
// references are left for the caller to write, scanned ones start null.
TEST_F(VoRuntime, ArraysForOverwriteHaveTheirHeaderAndNullReferences)
{
    vo::Vo2ZozArray* floats = vo::ArrayNewForOverwrite(vo::corlib::Single(), 100000);
    ASSERT_NE(nullptr, floats);
    EXPECT_EQ(vo::ArrayClassGet(vo::corlib::Single(), 1), floats->klass);
    EXPECT_EQ(100000u, vo::ArrayLength(floats));
    char header[vo::kArrayElementsOffset];
    std::memcpy(header, floats, sizeof(header));
    // Skips the klass pointer in bytes 0 to 7 and stops before the length at 24. What lies
    // between, the monitor included, must be zero although the elements are not cleared.
    for (size_t i = sizeof(void*); i < 24; ++i)
        EXPECT_EQ(0, header[i]) << "header byte " << i;
    auto* values = reinterpret_cast<float*>(reinterpret_cast<char*>(floats) + vo::kArrayElementsOffset);
    // Only an element written first may be read, since the others have no set content. The last
    // one also shows that the block reaches its full 400000 bytes.
    values[99999] = 2.5f;
    EXPECT_EQ(2.5f, values[99999]);

    vo::Vo2ZozArray* strings = vo::ArrayNewForOverwrite(vo::corlib::String(), 64);
    ASSERT_NE(nullptr, strings);
    auto* slots = reinterpret_cast<vo::Vo2ZozString**>(reinterpret_cast<char*>(strings) + vo::kArrayElementsOffset);
    // The collector follows these slots, so leftover bytes in one would be taken for a reference.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(nullptr, slots[i]) << i;
    EXPECT_THROW(vo::ArrayNewForOverwrite(vo::corlib::Single(), -1), vo::ManagedException);
}

TEST_F(VoRuntime, InterningGivesOneObjectPerText)
{
    vo::Vo2ZozString* a = VO_LITERAL("Update");
    // The macro and the function must share one table: equal text gives the same object, not
    // merely an equal one.
    EXPECT_EQ(a, vo::StringLiteral("Update"));
    EXPECT_NE(a, vo::StringLiteral("Awake"));
    vo::Collect();
    EXPECT_EQ(6, a->length);
}

// Kept out of line so that the object's address stays in this call's own frame and registers, and
// the caller gets only the handle number. Inlined, the address could linger in the test's frame
// and keep the object alive.
__attribute__((noinline)) uint32_t MakeUnreachableWeak(vo::ClassInfo* klass)
{
    return vo::GCHandleNew(vo::ObjectNew(klass), vo::kGCHandleKindWeak);
}
__attribute__((noinline)) uint32_t MakeStrong(vo::ClassInfo* klass)
{
    return vo::GCHandleNew(vo::ObjectNew(klass), vo::kGCHandleKindStrong);
}
// Writes over 16 KB of stack below the caller, where finished helper calls may have left object
// addresses. It belongs between the helper and the collection; volatile stops the compiler from
// dropping the stores.
__attribute__((noinline)) void ScrubStack()
{
    volatile char buffer[16384];
    for (size_t i = 0; i < sizeof(buffer); ++i)
        buffer[i] = 0;
}

TEST_F(VoRuntime, StrongHandlesKeepAndWeakHandlesLoseTheirTargetsAcrossCollections)
{
    vo::ClassInfo* k = Shape_o::vo_Class();
    uint32_t strong = MakeStrong(k);
    uint32_t weak[8];
    for (uint32_t& w : weak)
        w = MakeUnreachableWeak(k);
    // A weak handle to an object that something else keeps. It must survive the same collections
    // that clear the others, which shows that clearing follows the target's death.
    uint32_t weakOfStrong = vo::GCHandleNew(vo::GCHandleGetTarget(strong), vo::kGCHandleKindWeak);
    ScrubStack();
    vo::Collect();
    vo::Collect();
    int cleared = 0;
    for (uint32_t w : weak)
        cleared += vo::GCHandleGetTarget(w) == nullptr ? 1 : 0;
    // Conservative stack scanning may keep one stray object; most must go.
    EXPECT_GE(cleared, 7);
    ASSERT_NE(nullptr, vo::GCHandleGetTarget(strong));
    EXPECT_EQ(k, vo::GCHandleGetTarget(strong)->klass);
    EXPECT_EQ(vo::GCHandleGetTarget(strong), vo::GCHandleGetTarget(weakOfStrong));
    for (uint32_t w : weak)
        vo::GCHandleFree(w);
    vo::GCHandleFree(weakOfStrong);
    vo::GCHandleFree(strong);
    // A freed handle, zero and a number far out of range all answer null. No handle is made
    // between the free and this read, so the slot cannot have a new owner yet.
    EXPECT_EQ(nullptr, vo::GCHandleGetTarget(strong));
    EXPECT_EQ(nullptr, vo::GCHandleGetTarget(0));
    EXPECT_EQ(nullptr, vo::GCHandleGetTarget(0xffffffffu));
}

// Small scanned blocks come from per-thread lists refilled a block's worth at
// a time: each must come cleared, and none may be handed out again while it
// is reachable, across collections between the refills.
TEST_F(VoRuntime, SmallScannedBlocksComeClearedAndStayTheirOwnersAcrossCollections)
{
    constexpr int kCount = 6000;
    // This rooted table is what keeps the blocks reachable, so it has to be collector memory that
    // is scanned.
    auto** kept = static_cast<unsigned char**>(vo::AllocateRooted(kCount * sizeof(void*)));
    // Sizes run from 8 to 427: index 0 gives 8, 1 gives 45, 12 gives 32. As 37 and 420 share no
    // factor, each size comes up once in any 420 indices in a row.
    auto sizeOf = [](int i) { return size_t(8 + (i * 37) % 420); }; // past the per-thread sizes too
    int notCleared = 0;
    for (int i = 0; i < kCount; ++i)
    {
        const size_t size = sizeOf(i);
        auto* block = static_cast<unsigned char*>(vo::AllocateScanned(size));
        ASSERT_NE(nullptr, block);
        // Checked before the block is written, as the pattern below would hide leftovers.
        for (size_t b = 0; b < size; ++b)
            notCleared += block[b] != 0 ? 1 : 0;
        // The index, then a byte of it: never a heap address.
        std::memcpy(block, &i, sizeof(i));
        std::memset(block + sizeof(i), i & 0x7f, size - sizeof(i));
        kept[i] = block;
        if (i % 700 == 699)
            vo::Collect();
    }
    vo::Collect();
    EXPECT_EQ(0, notCleared);
    int overwritten = 0;
    for (int i = 0; i < kCount; ++i)
    {
        int index = -1;
        std::memcpy(&index, kept[i], sizeof(index));
        // A block handed out twice would carry the later index or fill byte. The size is worked
        // out again from the index, so nothing about it needs storing.
        bool intact = index == i;
        for (size_t b = sizeof(i); intact && b < sizeOf(i); ++b)
            intact = kept[i][b] == (i & 0x7f);
        overwritten += intact ? 0 : 1;
    }
    EXPECT_EQ(0, overwritten);
    vo::FreeRooted(kept);
    // A request too large to round up is refused, never a small block.
    EXPECT_EQ(nullptr, vo::AllocateScanned(SIZE_MAX));
    EXPECT_EQ(nullptr, vo::AllocateScanned(SIZE_MAX - 8));
}

// The counter is never reset, so 1 holds for the whole process, whichever tests ran before. The
// second thread checks that having run is remembered for the class and not per thread; the join
// puts its call before the last read.
TEST_F(VoRuntime, StaticConstructorRunsOnce)
{
    vo::ClassInfo* k = Shape_o::vo_Class();
    EXPECT_EQ(1, VO_STATICS_OF(Shape_o, Shape_Statics)->s_Constructed);
    vo::RunClassConstructor(k);
    std::thread other([k]() { vo::RunClassConstructor(k); });
    other.join();
    EXPECT_EQ(1, VO_STATICS_OF(Shape_o, Shape_Statics)->s_Constructed);
}

TEST_F(VoRuntime, VirtualAndInterfaceDispatchFindTheOverride)
{
    auto* square = static_cast<Square_o*>(vo::ObjectNew(Square_o::vo_Class()));
    square->m_Side = 2.5f;
    const vo::MethodInfo* baseSides = vo::ClassGetMethod(Shape_o::vo_Class(), "Sides", 0);
    // The look-up starts from the base class's method record and must come back with the record of
    // the object's own class.
    const vo::MethodInfo* impl = vo::GetVirtualMethod(square, baseSides);
    EXPECT_EQ(Square_o::vo_Class(), impl->klass);
    vo::Vo2ZozObject* exception = nullptr;
    // Sides takes no arguments, hence the null. Its int32_t comes back boxed and has to be unboxed
    // to be compared.
    vo::Vo2ZozObject* boxed = vo::RuntimeInvoke(impl, square, nullptr, &exception);
    EXPECT_EQ(4, *static_cast<int32_t*>(vo::Unbox(boxed)));

    const vo::MethodInfo* describe = vo::ClassGetMethod(IDescribe_o::vo_Class(), "Describe", 0);
    const vo::MethodInfo* describeImpl = vo::GetVirtualMethod(square, describe);
    EXPECT_EQ(&Square_o::vo_Class()->methods[1], describeImpl);
    // The last argument decides whether implemented interfaces count: with false only the chain of
    // parents is walked, and the interface is not on it.
    EXPECT_TRUE(vo::ClassIsSubclassOf(Square_o::vo_Class(), IDescribe_o::vo_Class(), true));
    EXPECT_FALSE(vo::ClassIsSubclassOf(Square_o::vo_Class(), IDescribe_o::vo_Class(), false));
    EXPECT_EQ(square, vo::IsInst(square, IDescribe_o::vo_Class()));
}

TEST_F(VoRuntime, ChecksRaiseTheStandardExceptions)
{
    // Runs the body and turns a managed exception into "Class: message", so that one comparison
    // checks both type and text. A body that returns gives "no exception" and fails the
    // comparison.
    auto messageOf = [](auto&& body) -> std::string {
        try
        {
            body();
        }
        catch (const vo::ManagedException& e)
        {
            vo::Vo2ZozException* ex = e.GetException();
            char text[512];
            size_t n = vo::UTF16ToUTF8(ex->message->chars, static_cast<size_t>(ex->message->length), text);
            return std::string(ex->klass->name) + ": " + std::string(text, n);
        }
        return "no exception";
    };
    auto* ints = vo::Array<int32_t>::New(2);
    // Index 2 is the first one past the end of a two-element array.
    EXPECT_EQ("IndexOutOfRangeException: Index was outside the bounds of the array.",
              messageOf([&]() { ints->At(2); }));
    EXPECT_EQ("NullReferenceException: Object reference not set to an instance of an object.",
              messageOf([&]() { vo::NullCheck(static_cast<Shape_o*>(nullptr)); }));
    vo::Vo2ZozObject* shape = vo::ObjectNew(Shape_o::vo_Class());
    EXPECT_EQ("InvalidCastException: Unable to cast object of type 'Geometry.Shape' to type 'Geometry.Square'.",
              messageOf([&]() { vo::CastClass(shape, Square_o::vo_Class()); }));
    // Null passes a cast to any class, as in C#.
    EXPECT_EQ(nullptr, vo::CastClass(nullptr, Square_o::vo_Class()));
    auto* squares = vo::Array<Square_o*>::New(1);
    EXPECT_EQ("ArrayTypeMismatchException: Attempted to access an element as a type incompatible with the array.",
              messageOf([&]() { vo::ArrayStoreCheck(squares, shape); }));
    EXPECT_EQ("InvalidCastException: Unable to cast object of type 'Geometry.Shape' to type 'System.Int32'.",
              messageOf([&]() { vo::UnboxChecked(shape, vo::corlib::Int32()); }));
    // The missing function is reported when the name is resolved; the body never calls the
    // pointer.
    EXPECT_EQ("MissingMethodException: Tests.Native::Nothing(System.Int32)",
              messageOf([&]() { VO_INTERNAL_CALL(int (*)(int), "Tests.Native::Nothing(System.Int32)"); }));
}

int NativeTwice(int x)
{
    return 2 * x;
}
// Triples so that it can be told from NativeTwice: 7 gives 21 here and 14 there.
int NativeThrice(int x)
{
    return 3 * x;
}

TEST_F(VoRuntime, InternalCallsResolveByFullSignatureThenByName)
{
    vo::RegisterInternalCall("Tests.Native::Twice", reinterpret_cast<void*>(&NativeTwice));
    vo::RegisterInternalCall("Tests.Native::Twice(System.Int64)", reinterpret_cast<void*>(&NativeThrice));
    // No entry has this exact signature, so the look-up falls back to the bare name. The Int64
    // form below has an entry of its own, which wins over the bare one.
    EXPECT_EQ(reinterpret_cast<void*>(&NativeTwice), vo::ResolveInternalCall("Tests.Native::Twice(System.Int32)"));
    EXPECT_EQ(reinterpret_cast<void*>(&NativeThrice), vo::ResolveInternalCall("Tests.Native::Twice(System.Int64)"));
    EXPECT_EQ(reinterpret_cast<void*>(&NativeTwice), vo::ResolveInternalCall("Tests.Native::Twice"));
    // Names match whole; the beginning of a registered name finds nothing.
    EXPECT_EQ(nullptr, vo::ResolveInternalCall("Tests.Native::Tw"));
    EXPECT_EQ(14, VO_INTERNAL_CALL(int (*)(int), "Tests.Native::Twice(System.Int32)")(7));
}

int s_FinalizedShapes = 0;
void CountingFinalize(vo::Vo2ZozObject*)
{
    ++s_FinalizedShapes;
}

struct Finalizable_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// The Finalize entry is what gives the class record its finalizer. Shape has no such entry, and
// its finalizer stays null.
#define FINALIZABLE_METHODS(METHOD) METHOD(Finalize, CountingFinalize, vo::kMethodFamily | vo::kMethodVirtual)
VO_DEFINE_CLASS(Finalizable_o, vo::NoStatics, "Tests.dll", "", "Finalizable", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, FINALIZABLE_METHODS, nullptr)

__attribute__((noinline)) void MakeGarbage(vo::ClassInfo* k, int n)
{
    for (int i = 0; i < n; ++i)
        vo::ObjectNew(k);
}

TEST_F(VoRuntime, FinalizersRunOnDemandOnTheMainThreadOnly)
{
    vo::ClassInfo* k = Finalizable_o::vo_Class();
    ASSERT_NE(nullptr, k->finalizer);
    EXPECT_EQ(nullptr, Shape_o::vo_Class()->finalizer);
    // Garbage that tests before this one left may still wait for its
    // finalisers: it runs first, so that the counts below are this test's.
    ScrubStack();
    vo::Collect();
    vo::RunPendingFinalizers();
    s_FinalizedShapes = 0;
    MakeGarbage(k, 16);
    uint32_t weak[4];
    for (uint32_t& w : weak)
        w = MakeUnreachableWeak(k);
    ScrubStack();
    vo::Collect();
    // A collection only queues finalisers; none runs until RunPendingFinalizers is called.
    EXPECT_EQ(0, s_FinalizedShapes);
    // Weak handles do not track resurrection: they are cleared before the
    // finalisers run.
    int cleared = 0;
    for (uint32_t w : weak)
    {
        cleared += vo::GCHandleGetTarget(w) == nullptr ? 1 : 0;
        vo::GCHandleFree(w);
    }
    EXPECT_GE(cleared, 3);
    int ranElsewhere = -1;
    std::thread other([&]() {
        // Even an attached thread gets 0 when it is not the main one, and the queue stays whole
        // for the call further down.
        vo::ThreadAttach(vo::GetDomain());
        ranElsewhere = vo::RunPendingFinalizers();
    });
    other.join();
    EXPECT_EQ(0, ranElsewhere);
    EXPECT_EQ(0, s_FinalizedShapes);
    int ran = vo::RunPendingFinalizers();
    EXPECT_EQ(ran, s_FinalizedShapes);
    // 16 plain objects and 4 with weak handles make 20; the margin is for objects that a stray
    // stack value keeps alive.
    EXPECT_GE(s_FinalizedShapes, 14);
}

TEST_F(VoRuntime, ThreadsThatEndAttachedDoNotBreakTheNextCollection)
{
    for (int i = 0; i < 4; ++i)
    {
        std::thread worker([]() {
            // A new thread starts unattached. Attaching twice gives the same record, so callers
            // need not check first.
            EXPECT_EQ(nullptr, vo::ThreadCurrent());
            vo::ThreadInfo* t = vo::ThreadAttach(vo::GetDomain());
            EXPECT_EQ(t, vo::ThreadAttach(vo::GetDomain()));
            EXPECT_EQ(t, vo::ThreadCurrent());
            vo::ObjectNew(Shape_o::vo_Class());
            // The worker collects while attached, then ends without detaching. The next worker's
            // collection and the one on the main thread have to cope with the record it leaves.
            vo::Collect();
        });
        worker.join();
    }
    std::thread detaching([]() {
        vo::ThreadInfo* t = vo::ThreadAttach(vo::GetDomain());
        vo::ThreadDetach(t);
        EXPECT_EQ(nullptr, vo::ThreadCurrent());
    });
    detaching.join();
    vo::Collect();
    EXPECT_NE(nullptr, vo::ThreadCurrent());
}

// Each thread counts its allocations by itself; the counters give every
// thread's, an ended thread's included, and one thread's own view is exact
// while no other thread allocates.
TEST_F(VoRuntime, AllocationCountersCountEveryThreadsAllocations)
{
    vo::ClassInfo* k = Shape_o::vo_Class();
    constexpr uint64_t kObjects = 5;
    // A collection first: the worker's few objects then cannot start one while
    // this thread waits for it.
    vo::Collect();
    const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
    vo::GCAllocationCounters workerDelta{0, 0};
    std::thread worker([&]() {
        vo::ThreadAttach(vo::GetDomain());
        const vo::GCAllocationCounters start = vo::GetGCAllocationCounters();
        for (uint64_t i = 0; i < kObjects; ++i)
            vo::ObjectNew(k);
        const vo::GCAllocationCounters end = vo::GetGCAllocationCounters();
        workerDelta = {end.bytes - start.bytes, end.allocations - start.allocations};
    });
    worker.join();
    const vo::GCAllocationCounters afterWorker = vo::GetGCAllocationCounters();
    vo::ObjectNew(k);
    const vo::GCAllocationCounters afterMain = vo::GetGCAllocationCounters();
    EXPECT_EQ(kObjects, workerDelta.allocations);
    // Bytes are counted as requested, not rounded up to a block size: five Shapes of 40 bytes make
    // 200.
    EXPECT_EQ(kObjects * k->instanceSize, workerDelta.bytes);
    EXPECT_EQ(kObjects, afterWorker.allocations - before.allocations);
    EXPECT_EQ(kObjects * k->instanceSize, afterWorker.bytes - before.bytes);
    // Measured from after the worker's end, so its five objects must be in both readings for the
    // difference to be 1.
    EXPECT_EQ(1u, afterMain.allocations - afterWorker.allocations);
    EXPECT_EQ(uint64_t(k->instanceSize), afterMain.bytes - afterWorker.bytes);
}

TEST_F(VoRuntime, MonitorsAreInstalledOnFirstLockAndAreRecursive)
{
    vo::Vo2ZozObject* o = vo::ObjectNew(Shape_o::vo_Class());
    EXPECT_EQ(nullptr, o->monitor);
    vo::MonitorEnter(o);
    vo::MonitorEnter(o);
    EXPECT_NE(nullptr, o->monitor);
    // A plain int is enough, as the object's monitor guards it.
    int counter = 0;
    std::thread other([&]() {
        vo::MonitorEnter(o);
        ++counter;
        vo::MonitorExit(o);
    });
    vo::MonitorExit(o);
    // The first exit leaves the lock held once, so the other thread still waits and this write
    // comes first; its increment then gives 11. Were the lock not recursive, the thread could add
    // first and the result would be 10.
    counter = 10;
    vo::MonitorExit(o);
    other.join();
    EXPECT_EQ(11, counter);
    // Leaving a monitor that is no longer held raises a managed exception.
    EXPECT_THROW(vo::MonitorExit(o), vo::ManagedException);
}

// A finaliser that locks its object and the object of its field, and checks
// that neither lock found a record that the next lock of a fresh object is
// given again (a freed record still in the header).
struct Locker_o : vo::Vo2ZozObject
{
#define LOCKER_FIELDS(FIELD, STATIC) FIELD(Locker_o*, m_Other, vo::kFieldPublic)
    VO_FIELDS(LOCKER_FIELDS)
    VO_CLASS();
};
int s_LockingFinalizers = 0;
int s_RecordsHandedOutTwice = 0;
void LockAndCompareWithAFreshRecord(vo::Vo2ZozObject* o)
{
    vo::MonitorEnter(o);
    vo::Vo2ZozObject* fresh = vo::ObjectNew(Shape_o::vo_Class());
    vo::MonitorEnter(fresh);
    // Compared while both locks are held, since two objects locked at once can never share a
    // record.
    if (fresh->monitor == o->monitor)
        ++s_RecordsHandedOutTwice;
    vo::MonitorExit(fresh);
    vo::MonitorExit(o);
}
void Locker_Finalize(Locker_o* self)
{
    LockAndCompareWithAFreshRecord(self);
    // Only the first object of each pair has m_Other set. The other one may already have been
    // finalised, and locking it must still work.
    if (self->m_Other != nullptr)
        LockAndCompareWithAFreshRecord(self->m_Other);
    ++s_LockingFinalizers;
}
#define LOCKER_METHODS(METHOD) METHOD(Finalize, Locker_Finalize, vo::kMethodFamily | vo::kMethodVirtual)
VO_DEFINE_CLASS(Locker_o, vo::NoStatics, "Tests.dll", "", "Locker", vo::ObjectParent, vo::kClassPublic, LOCKER_FIELDS,
                LOCKER_METHODS, nullptr)

__attribute__((noinline)) void MakeLockedPairs(int n)
{
    for (int i = 0; i < n; ++i)
    {
        auto* a = static_cast<Locker_o*>(vo::ObjectNew(Locker_o::vo_Class()));
        auto* b = static_cast<Locker_o*>(vo::ObjectNew(Locker_o::vo_Class()));
        a->m_Other = b;
        for (vo::Vo2ZozObject* o : {static_cast<vo::Vo2ZozObject*>(a), static_cast<vo::Vo2ZozObject*>(b)})
        {
            // One lock and unlock gives each object a monitor before it becomes garbage, so the
            // finaliser meets a header that has been used.
            vo::MonitorEnter(o);
            vo::MonitorExit(o);
        }
    }
}

TEST_F(VoRuntime, AFinaliserLocksItsObjectAndItsFieldsObjectSafely)
{
    s_LockingFinalizers = 0;
    s_RecordsHandedOutTwice = 0;
    MakeLockedPairs(32);
    ScrubStack();
    // Several rounds, because an object that one collection holds back can go in a later one.
    for (int round = 0; round < 3; ++round)
    {
        vo::Collect();
        vo::RunPendingFinalizers();
    }
    // 64 objects are made; a quarter may be missed.
    EXPECT_GE(s_LockingFinalizers, 48);
    EXPECT_EQ(0, s_RecordsHandedOutTwice);
}

int32_t s_Calls;
void CountA(vo::Vo2ZozObject*, int32_t x)
{
    s_Calls += x;
}
// Weighs a hundred times CountA, so the sum tells how often each was called.
void CountB(int32_t x)
{
    s_Calls += 100 * x;
}
struct Counter_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
#define COUNTER_METHODS(METHOD)                             \
    METHOD(CountA, CountA, vo::kMethodPublic)               \
    METHOD(CountB, CountB, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(Counter_o, vo::NoStatics, "Tests.dll", "", "Counter", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, COUNTER_METHODS, nullptr)

TEST_F(VoRuntime, DelegatesCombineRemoveAndInvokeInOrder)
{
    vo::ClassInfo* k = Counter_o::vo_Class();
    vo::Vo2ZozObject* target = vo::ObjectNew(k);
    vo::Vo2ZozDelegate* a = vo::DelegateCreate(vo::corlib::MulticastDelegate(), target, &k->methods[0]);
    vo::Vo2ZozDelegate* b = vo::DelegateCreate(vo::corlib::MulticastDelegate(), nullptr, &k->methods[1]);
    // The list is a, b, a. With 2 as the argument the sum is 2 + 200 + 2 = 204.
    vo::Vo2ZozDelegate* both = vo::DelegateCombine(vo::DelegateCombine(a, b), a);
    int32_t arg = 2;
    void* args[] = {&arg};
    s_Calls = 0;
    vo::DelegateInvoke(both, args);
    EXPECT_EQ(204, s_Calls);
    // Takes out one entry, not both: a and b remain, giving 2 + 200 = 202.
    vo::Vo2ZozDelegate* less = vo::DelegateRemove(both, a);
    s_Calls = 0;
    vo::DelegateInvoke(less, args);
    EXPECT_EQ(202, s_Calls);
    EXPECT_EQ(nullptr, vo::DelegateRemove(a, a));
}

// Receives matches as a run of pointers and appends them to the vector passed as user data, so it
// works for one call or several.
void CollectShapes(vo::Vo2ZozObject** objects, int count, void* user)
{
    static_cast<std::vector<vo::Vo2ZozObject*>*>(user)->insert(static_cast<std::vector<vo::Vo2ZozObject*>*>(user)->end(),
                                                              objects, objects + count);
}

TEST_F(VoRuntime, LivenessFindsObjectsReachableFromRootsAndStatics)
{
    auto* list = vo::List<Shape_o*>::New();
    auto* inList = static_cast<Shape_o*>(vo::ObjectNew(Square_o::vo_Class()));
    list->Add(inList);
    uint32_t root = vo::GCHandleNew(list, vo::kGCHandleKindStrong);
    std::vector<vo::Vo2ZozObject*> found;
    vo::LivenessState* state = vo::LivenessBegin(Square_o::vo_Class(), 100, &CollectShapes, &found, nullptr, nullptr);
    vo::LivenessFromRoot(state);
    vo::LivenessEnd(state);
    // Exact equality: the object is reported once, and any other Square still reachable would fail
    // the test. That is why each handle is freed at the end.
    EXPECT_EQ(std::vector<vo::Vo2ZozObject*>{inList}, found);
    vo::GCHandleFree(root);
}

std::vector<size_t> g_ObservedSizes;
// The observer gets no user pointer, so the sizes go to a global.
void ObserveSize(size_t size)
{
    g_ObservedSizes.push_back(size);
}

TEST_F(VoRuntime, TheLargeAllocationObserverSeesEveryCollectorRequestFromItsThreshold)
{
    constexpr size_t kThreshold = size_t(1) << 20;
    vo::SetLargeAllocationObserver(kThreshold, &ObserveSize);
    g_ObservedSizes.clear();
    // One byte under the threshold, so it must not appear in the list. The later requests differ
    // by 8 bytes each, which shows which allocator a missing size belongs to.
    vo::AllocateScanned(kThreshold - 1);
    vo::AllocateScanned(kThreshold);
    vo::AllocateAtomic(kThreshold + 8);
    vo::AllocateAtomicUncleared(kThreshold + 16);
    void* rooted = vo::AllocateRooted(kThreshold + 24);
    vo::FreeRooted(rooted);
    // An array's request is its header and elements.
    vo::ArrayNew(vo::corlib::Byte(), static_cast<intptr_t>(kThreshold));
    const std::vector<size_t> expected = {kThreshold, kThreshold + 8, kThreshold + 16, kThreshold + 24,
                                          kThreshold + vo::kArrayElementsOffset};
    EXPECT_EQ(expected, g_ObservedSizes);
    // A null observer switches reporting off, which also keeps later tests from adding to the
    // list.
    vo::SetLargeAllocationObserver(kThreshold, nullptr);
    vo::AllocateAtomic(kThreshold * 2);
    EXPECT_EQ(expected.size(), g_ObservedSizes.size());
}

// The containers whose references have no field records of their own: a
// delegate's target and invocation list, a dictionary's keys and values. A
// shape held only there must be found as one held by a field is.
TEST_F(VoRuntime, LivenessSeesThroughDelegatesAndDictionaries)
{
    vo::ClassInfo* square = Square_o::vo_Class();
    const vo::MethodInfo* describe = vo::ClassGetMethod(square, "Describe", 0);
    ASSERT_NE(nullptr, describe);
    // Names a way of holding and builds it. The result must be the only container of the held
    // object, as the search starts from it.
    struct Holder
    {
        const char* how;
        std::function<vo::Vo2ZozObject*(vo::Vo2ZozObject* held)> make;
    };
    const Holder holders[] = {
        {"a delegate's target",
         [&](vo::Vo2ZozObject* held) { return vo::DelegateCreate(vo::corlib::MulticastDelegate(), held, describe); }},
        {"an earlier listener of a combined delegate",
         [&](vo::Vo2ZozObject* held) {
             // A Shape is not a Square, so this second target does not match the class searched
             // for.
             vo::Vo2ZozObject* other = vo::ObjectNew(Shape_o::vo_Class());
             vo::Vo2ZozDelegate* first = vo::DelegateCreate(vo::corlib::MulticastDelegate(), held, describe);
             vo::Vo2ZozDelegate* last = vo::DelegateCreate(vo::corlib::MulticastDelegate(), other, describe);
             return vo::DelegateCombine(first, last);
         }},
        {"a dictionary value",
         [](vo::Vo2ZozObject* held) {
             auto* d = vo::Dictionary<int32_t, vo::Vo2ZozObject*>::New();
             // A null value before the real one checks that the search passes over it.
             d->Add(7, nullptr);
             d->Add(8, held);
             return d;
         }},
        {"a dictionary key",
         [](vo::Vo2ZozObject* held) {
             auto* d = vo::Dictionary<vo::Vo2ZozObject*, int32_t>::New();
             d->Add(held, 3);
             return d;
         }},
        {"a dictionary of delegates",
         [&](vo::Vo2ZozObject* held) {
             auto* d = vo::Dictionary<int32_t, vo::Vo2ZozDelegate*>::New();
             // Two steps deep: the dictionary leads to the delegate, and only the delegate leads
             // to the object.
             d->Add(1, vo::DelegateCreate(vo::corlib::MulticastDelegate(), held, describe));
             return d;
         }},
    };
    for (const Holder& holder : holders)
    {
        SCOPED_TRACE(holder.how);
        vo::Vo2ZozObject* held = vo::ObjectNew(square);
        uint32_t root = vo::GCHandleNew(holder.make(held), vo::kGCHandleKindStrong);
        std::vector<vo::Vo2ZozObject*> found;
        vo::LivenessState* state = vo::LivenessBegin(square, 100, &CollectShapes, &found, nullptr, nullptr);
        vo::LivenessFromRoot(state);
        vo::LivenessEnd(state);
        EXPECT_EQ(std::vector<vo::Vo2ZozObject*>{held}, found);
        // Freed in each round; otherwise the next search would also find this round's object.
        vo::GCHandleFree(root);
    }
}
} // namespace
