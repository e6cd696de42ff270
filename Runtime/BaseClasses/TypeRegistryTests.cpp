/*
 * Runs a small hand-made class tree through registration, numbering, lookups, placeholders and
 * class callbacks, and compares the results with answers worked out by hand. The records are
 * file-wide statics shared by the tests, so each test registers them with its own
 * LocalTypeRegistry, which writes them and puts the old contents back when it is destroyed. The
 * order is fixed: register, then Initialize, then check, because indices and descendant counts
 * mean nothing before numbering. Calls through "types." use the test helper, while "types->"
 * reaches the TypeRegistry underneath. The death tests at the end cover the two mistakes that stop
 * the process.
 */
#include "Runtime/BaseClasses/TypeRegistry.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/LocalTypeRegistry.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The test tree. Names are chosen so that strcmp order differs from ClassID
// order and from case-insensitive order ("Zebra" < "apricot"), and so that
// prefixes sort first ("Pea" < "Peach" < "Pear"):
//
//   Object (0, abstract)
//     Apple (1001, abstract)
//       Pea (1030)
//       Peach (1005, abstract)
//         Nectarine (1003)
//       Pear (1020)
//     Zebra (1010)
//       UI::RectTransform (1040)
//     apricot (1002)
//   int (100000), void (100011): non-object roots
TypeRecord s_Apple, s_Pea, s_Peach, s_Nectarine, s_Pear, s_Zebra, s_RectTransform, s_Apricot;
// These two have no base, so each forms a tree of its own beside Object's.
TypeRecord s_Int, s_Void;

struct TreeClass
{
    TypeRecord* type;
    int32_t classID;
    const char* name;
    const TypeRecord* base;
    bool isAbstract;
    const char* classNamespace;
};

// The position of an entry matters: the order vectors below refer to classes by it, 0 being Apple
// and 7 apricot. Object is not listed because LocalTypeRegistry supplies it; a registry with no
// successful registration still counts one class.
std::vector<TreeClass> TreeClasses()
{
    return {
        {&s_Apple, 1001, "Apple", &Object::s_TypeRecord, true, ""},
        {&s_Pea, 1030, "Pea", &s_Apple, false, ""},
        {&s_Peach, 1005, "Peach", &s_Apple, true, ""},
        {&s_Nectarine, 1003, "Nectarine", &s_Peach, false, ""},
        {&s_Pear, 1020, "Pear", &s_Apple, false, ""},
        {&s_Zebra, 1010, "Zebra", &Object::s_TypeRecord, false, ""},
        {&s_RectTransform, 1040, "RectTransform", &s_Zebra, false, "UI"},
        {&s_Apricot, 1002, "apricot", &Object::s_TypeRecord, false, ""},
    };
}

// Registers the tree in the given order of TreeClasses() entries (derived
// classes may come before their bases), the non-object types first.
void RegisterTree(LocalTypeRegistry& types, const std::vector<int>& order)
{
    // The higher ClassID goes first, so registration order and ClassID order differ for the
    // non-object types too.
    types.RegisterNonObjectType(100011, &s_Void, "void");
    types.RegisterNonObjectType(100000, &s_Int, "int");
    std::vector<TreeClass> classes = TreeClasses();
    for (int i : order)
    {
        const TreeClass& c = classes[i];
        types.Register(c.type, c.classID, c.name, c.base, c.isAbstract, c.classNamespace);
    }
}

// An order must name each position exactly once. A repeated one would register a ClassID twice and
// a missing base would fail numbering, and both end the process.
const std::vector<int> kInOrder = {0, 1, 2, 3, 4, 5, 6, 7};
// Reads Nectarine, RectTransform, Pea, apricot, Pear, Peach, Zebra, Apple: Nectarine comes before
// Peach and Peach before Apple, so a base is unknown to the registry when its derived class
// arrives.
const std::vector<int> kDerivedFirst = {3, 6, 1, 7, 4, 2, 5, 0};

// googletest builds a new fixture object for each TEST_F, so each test starts from a freshly
// numbered tree and the records are restored when m_Types is destroyed.
class TypeRegistryTree : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTree(m_Types, kInOrder);
        m_Types.Initialize();
    }

    // Object, the eight tree classes and the two non-object roots: the eleven records numbered
    // after SetUp.
    std::vector<const TypeRecord*> AllRecords() const
    {
        return {&Object::s_TypeRecord, &s_Apple, &s_Pea, &s_Peach, &s_Nectarine, &s_Pear,
                &s_Zebra, &s_RectTransform, &s_Apricot, &s_Int, &s_Void};
    }

    LocalTypeRegistry m_Types;
};
}

// Indices and descendant counts worked out by hand from the tree above; the
// registration order must not change them.
TEST(TypeRegistry, NumbersDepthFirstWithChildrenInStrcmpOrder)
{
    struct Expected
    {
        const TypeRecord* type;
        RuntimeTypeIndex index;
        // Counts the class itself, so a leaf has 1. Index plus count is the first index after the
        // subtree: Apple is 1 + 5 = 6, which is Zebra's index.
        uint32_t descendants;
    };
    const Expected expected[] = {
        {&Object::s_TypeRecord, 0, 9}, {&s_Apple, 1, 5}, {&s_Pea, 2, 1},   {&s_Peach, 3, 2},
        {&s_Nectarine, 4, 1},          {&s_Pear, 5, 1},  {&s_Zebra, 6, 2}, {&s_RectTransform, 7, 1},
        {&s_Apricot, 8, 1},
    };
    // The registry lives inside the loop body, so the records are restored before the second order
    // registers them again.
    for (const std::vector<int>* order : {&kInOrder, &kDerivedFirst})
    {
        LocalTypeRegistry types;
        RegisterTree(types, *order);
        types.Initialize();
        for (const Expected& e : expected)
        {
            SCOPED_TRACE(e.type->className);
            EXPECT_EQ(e.index, e.type->runtimeTypeIndex);
            EXPECT_EQ(e.descendants, e.type->descendantCount);
            EXPECT_EQ(e.type, types->GetTypeByRuntimeTypeIndex(e.index));
        }
        // The non-object roots follow Object's tree, one class each.
        std::vector<RuntimeTypeIndex> roots = {s_Int.runtimeTypeIndex, s_Void.runtimeTypeIndex};
        // The order of the two roots between themselves is left open; sorting accepts 9 and 10
        // either way round.
        std::sort(roots.begin(), roots.end());
        EXPECT_EQ((std::vector<RuntimeTypeIndex>{9, 10}), roots);
        EXPECT_EQ(1u, s_Int.descendantCount);
        EXPECT_EQ(1u, s_Void.descendantCount);
        EXPECT_EQ(11u, types->GetRuntimeTypeCount());
        // Eleven classes take indices 0 to 10, so 11 is the first index past the count.
        EXPECT_EQ(nullptr, types->GetTypeByRuntimeTypeIndex(11));
    }
}

// Nested fixtures share the static records: the inner registry must number
// them afresh even though the outer one numbered them after the inner one
// registered them.
TEST(TypeRegistry, NumbersRecordsThatAnotherRegistryNumberedMeanwhile)
{
    LocalTypeRegistry outer;
    RegisterTree(outer, kInOrder);
    {
        LocalTypeRegistry inner;
        RegisterTree(inner, kDerivedFirst);
        // Overwrites the indices in records that inner has already registered but not yet
        // numbered.
        outer.Initialize();
        // Something unrelated moves one index, as a third registry would.
        s_Zebra.runtimeTypeIndex = 2;
        // Zebra now holds 2, the index that belongs to Pea. Numbering must not rely on what the
        // records contain, and Zebra has to come out at 6 again.
        inner.Initialize();
        EXPECT_EQ(11u, inner->GetRuntimeTypeCount());
        EXPECT_EQ(3u, s_Peach.runtimeTypeIndex);
        EXPECT_EQ(6u, s_Zebra.runtimeTypeIndex);
        EXPECT_EQ(9u, Object::s_TypeRecord.descendantCount);
        // Going from index to record and back shows that no index is skipped or given to two
        // records.
        for (RuntimeTypeIndex i = 0; i < 11; ++i)
            EXPECT_EQ(i, inner->GetTypeByRuntimeTypeIndex(i)->runtimeTypeIndex);
    }
}

TEST(TypeRegistry, NonObjectTypesHaveNoBaseFactoryOrSize)
{
    LocalTypeRegistry types;
    types.RegisterNonObjectType(100000, &s_Int, "int");
    types.Initialize();
    EXPECT_EQ(nullptr, s_Int.base);
    EXPECT_EQ(nullptr, s_Int.factory);
    // Zero, not the -1 that a placeholder carries.
    EXPECT_EQ(0, s_Int.size);
    EXPECT_EQ(100000, s_Int.classID);
    EXPECT_STREQ("", s_Int.classNamespace);
    EXPECT_EQ(&s_Int, types->FindTypeByClassID(100000));
    EXPECT_EQ(&s_Int, types->FindTypeByName("int"));
}

// Every pair of classes against the independent answer of walking the
// derived class's bases.
TEST_F(TypeRegistryTree, RangeTestAgreesWithTheBaseChainForEveryPair)
{
    // Takes in pairs across separate trees, such as int against Object, which must fail in both
    // directions.
    for (const TypeRecord* base : AllRecords())
    {
        for (const TypeRecord* derived : AllRecords())
        {
            // The walk starts at the class itself, so a class counts as derived from itself. For
            // base Apple, with range 1 to 5, Nectarine at index 4 is found through Peach, while
            // Zebra at 6 is not.
            bool walked = false;
            for (const TypeRecord* t = derived; t != nullptr; t = t->base)
                walked = walked || t == base;
            EXPECT_EQ(walked, derived->IsDerivedFrom(base)) << derived->className << " / " << base->className;
            EXPECT_EQ(walked, base->IsBaseOf(derived->runtimeTypeIndex)) << derived->className << " / "
                                                                         << base->className;
        }
    }
}

TEST_F(TypeRegistryTree, UnsetAndUnnumberedIndicesFailEveryClassTest)
{
    // A default record was never numbered. Its unassigned index must fall outside the range of
    // each base, Object's included, just like the unset index passed to IsBaseOf.
    TypeRecord unregistered;
    for (const TypeRecord* type : AllRecords())
    {
        EXPECT_FALSE(type->IsBaseOf(kObjectTypeIndexUnset)) << type->className;
        EXPECT_FALSE(unregistered.IsDerivedFrom(type)) << type->className;
    }
}

TEST_F(TypeRegistryTree, FindsByClassIDAndNothingForUnknownIDs)
{
    for (const TreeClass& c : TreeClasses())
        EXPECT_EQ(c.type, m_Types->FindTypeByClassID(c.classID)) << c.name;
    EXPECT_EQ(&Object::s_TypeRecord, m_Types->FindTypeByClassID(0));
    // -1 is the key that marks an empty slot in the index, so looking it up must not match such a
    // slot. 1004 falls between the registered 1003 and 1005.
    for (int32_t unknown : {-1, -2, 7, 1004, 1480428607})
        EXPECT_EQ(nullptr, m_Types->FindTypeByClassID(unknown)) << unknown;
}

TEST_F(TypeRegistryTree, FindsByBareNameExactlyOrIgnoringCase)
{
    struct Case
    {
        const char* name;
        bool caseInsensitive;
        const TypeRecord* expected;
    };
    // A name with its namespace never matches, even ignoring case, because the index holds bare
    // names. "Pe" begins Pea, Peach and Pear, so the case-insensitive walk has to compare whole
    // names and not prefixes.
    const Case cases[] = {
        {"RectTransform", false, &s_RectTransform},
        {"rEcTtRaNsFoRm", false, nullptr},
        {"rEcTtRaNsFoRm", true, &s_RectTransform},
        {"UI::RectTransform", false, nullptr},
        {"UI::RectTransform", true, nullptr},
        {"Pea", false, &s_Pea},
        {"Pe", true, nullptr},
        {"APRICOT", false, nullptr},
        {"APRICOT", true, &s_Apricot},
        {"", true, nullptr},
        {nullptr, false, nullptr},
        {nullptr, true, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, m_Types->FindTypeByName(c.name, c.caseInsensitive))
            << (c.name ? c.name : "(null)") << (c.caseInsensitive ? " ignoring case" : "");
    }
    // The index compares characters, not pointers.
    std::string copy = "Nectarine";
    EXPECT_EQ(&s_Nectarine, m_Types->FindTypeByName(copy.c_str()));
}

TEST_F(TypeRegistryTree, FindAllDerivedClassesAppendsTheRangeInIndexOrder)
{
    struct Case
    {
        const TypeRecord* type;
        bool onlyNonAbstract;
        std::vector<const TypeRecord*> expected;
    };
    // The class itself is part of its range. Filtering drops only the abstract record: Peach goes,
    // but its child Nectarine stays. Object's list ends at apricot, since int and void lie outside
    // its tree.
    const Case cases[] = {
        {&s_Apple, false, {&s_Apple, &s_Pea, &s_Peach, &s_Nectarine, &s_Pear}},
        {&s_Apple, true, {&s_Pea, &s_Nectarine, &s_Pear}},
        {&s_Nectarine, true, {&s_Nectarine}},
        {&Object::s_TypeRecord, true, {&s_Pea, &s_Nectarine, &s_Pear, &s_Zebra, &s_RectTransform, &s_Apricot}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<const TypeRecord*> output;
        // An entry put in beforehand shows that the results are appended and the existing contents
        // kept.
        output.push_back(&s_Int);
        m_Types->FindAllDerivedClasses(c.type, output, c.onlyNonAbstract);
        std::vector<const TypeRecord*> expected = c.expected;
        expected.insert(expected.begin(), &s_Int);
        EXPECT_EQ(expected, std::vector<const TypeRecord*>(output.begin(), output.end()))
            << c.type->className << (c.onlyNonAbstract ? " only non-abstract" : "");
    }

    // Records this registry did not number have no range here.
    TypeRecord unregistered;
    dynamic_array<const TypeRecord*> output;
    m_Types->FindAllDerivedClasses(&unregistered, output, false);
    // 1001 is also Apple's ClassID, but the placeholder is a separate, unnumbered record. A lookup
    // by ClassID here would wrongly append Apple's classes.
    m_Types->FindAllDerivedClasses(m_Types->GetPlaceholderTypeForClassID(1001), output, false);
    m_Types->FindAllDerivedClasses(nullptr, output, false);
    // One array collects all three calls, so a single stray entry from any of them fails here.
    EXPECT_EQ(0u, output.size());
}

TEST_F(TypeRegistryTree, PlaceholdersAreKeptPerClassIDAndIgnoreRegisteredClasses)
{
    // 1001 is registered as Apple and still gets a placeholder. -1, which registration refuses,
    // and the largest int32_t must work as placeholder keys too.
    for (int32_t classID : {1001, 4242, -1, -7, 0x7fffffff})
    {
        SCOPED_TRACE(classID);
        const TypeRecord* placeholder = m_Types->GetPlaceholderTypeForClassID(classID);
        // Stops here on null, because the checks below dereference the record.
        ASSERT_NE(nullptr, placeholder);
        EXPECT_EQ(placeholder, m_Types->GetPlaceholderTypeForClassID(classID));
        EXPECT_EQ(classID, placeholder->classID);
        EXPECT_STREQ("[UNREGISTERED]", placeholder->className);
        EXPECT_STREQ("", placeholder->classNamespace);
        EXPECT_EQ(-1, placeholder->size);
        EXPECT_EQ(kRuntimeTypeIndexUnassigned, placeholder->runtimeTypeIndex);
        EXPECT_EQ(nullptr, placeholder->factory);
        EXPECT_EQ(nullptr, placeholder->base);
    }
    EXPECT_NE(m_Types->GetPlaceholderTypeForClassID(5), m_Types->GetPlaceholderTypeForClassID(6));
}

// Eight threads ask for the same ClassIDs in different orders at once; every
// thread must get the one record per ClassID.
TEST_F(TypeRegistryTree, PlaceholdersAreSharedAcrossThreads)
{
    const int kThreads = 8;
    const int kClassIDs = 200;
    // Sized before the threads start, and thread t writes only to seen[t], so the results need no
    // lock of their own.
    std::vector<std::vector<const TypeRecord*>> seen(kThreads, std::vector<const TypeRecord*>(kClassIDs));
    // Strides prime to kClassIDs, so that each thread visits every ClassID.
    const int kStrides[kThreads] = {1, 3, 7, 9, 11, 13, 17, 19};
    // Start gate: each thread counts itself in and waits for the rest, so that the first requests
    // overlap instead of running one thread after another.
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // t is captured by value because the loop goes on changing it. The other captures are
        // references to locals, which outlive the threads thanks to the joins below.
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < kThreads)
                std::this_thread::yield();
            for (int i = 0; i < kClassIDs; ++i)
            {
                // The offset gives each thread a different start: thread 1 visits 37, 40, 43 and
                // so on, thread 2 begins at 74 and steps by 7.
                const int k = (i * kStrides[t] + t * 37) % kClassIDs;
                seen[t][k] = m_Types->GetPlaceholderTypeForClassID(50000 + k);
            }
        });
    }
    // The results may be read only after all joins, which also make the threads' writes visible
    // here.
    for (std::thread& thread : threads)
        thread.join();

    for (int k = 0; k < kClassIDs; ++k)
    {
        ASSERT_NE(nullptr, seen[0][k]);
        EXPECT_EQ(50000 + k, seen[0][k]->classID);
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(seen[0][k], seen[t][k]) << "ClassID " << 50000 + k << " thread " << t;
    }
}

namespace
{
// The callbacks are plain functions without arguments, so they can report only through a file-wide
// log.
std::vector<std::string> s_CallbackLog;

// Each N yields a separate function, which lets the log show whose callback ran.
template<int N>
void InitCallback()
{
    s_CallbackLog.push_back("init " + std::to_string(N));
}
template<int N>
void PostCallback()
{
    s_CallbackLog.push_back("post " + std::to_string(N));
}
template<int N>
void CleanupCallback()
{
    s_CallbackLog.push_back("cleanup " + std::to_string(N));
}
}

TEST(TypeRegistry, ClassCallbacksRunByClassIDAscendingAndCleanupDescending)
{
    static TypeRecord s_A, s_B, s_C, s_D, s_E;
    LocalTypeRegistry types;
    // Registered out of ClassID order; 40 gives only a clean-up callback, 10
    // only an initialise callback, 50 none at all.
    types.Register(&s_C, 30, "C", &Object::s_TypeRecord, false, "", &InitCallback<30>, &PostCallback<30>,
                   &CleanupCallback<30>);
    types.Register(&s_A, 10, "A", &Object::s_TypeRecord, false, "", &InitCallback<10>);
    types.Register(&s_E, 50, "E", &Object::s_TypeRecord);
    types.Register(&s_D, 40, "D", &Object::s_TypeRecord, false, "", nullptr, nullptr, &CleanupCallback<40>);
    types.Register(&s_B, 20, "B", &Object::s_TypeRecord, false, "", &InitCallback<20>, &PostCallback<20>,
                   &CleanupCallback<20>);
    types.Initialize();

    // The log outlives a single run of the test; without clearing it, a repeated run would see the
    // old entries.
    s_CallbackLog.clear();
    types->RunInitializeClassCallbacks();
    types->RunPostInitializeClassCallbacks();
    types->RunCleanupClassCallbacks();
    // A missing callback is skipped without disturbing the order: 10 appears only under init, 40
    // only under cleanup, where it comes first as the highest ClassID that has one, and 50
    // nowhere.
    EXPECT_EQ((std::vector<std::string>{"init 10", "init 20", "init 30", "post 20", "post 30", "cleanup 40",
                                        "cleanup 30", "cleanup 20"}),
              s_CallbackLog);
}

TEST(TypeRegistry, RefusesRegistrationsItCannotIndex)
{
    // Must exist before the registrations, whose errors it counts.
    LogCapture log;
    TypeRecord record;
    LocalTypeRegistry types;
    types.Register(&record, -1, "MinusOne", &Object::s_TypeRecord);
    // Has a ClassID and a name but no record, the counterpart of the registration with a null name
    // below.
    TypeRegistrationDesc noRecord;
    noRecord.init.classID = 77;
    noRecord.init.className = "NoRecord";
    types.Register(noRecord);
    types.Register(&record, 78, nullptr, &Object::s_TypeRecord);
    types.Initialize();

    EXPECT_EQ(1u, log.Count(LogType_Error, "Cannot register class 'MinusOne': ClassID -1 names no class."));
    EXPECT_EQ(1u, log.Count(LogType_Error,
                            "Cannot register class with ClassID 77: its registration has no record or no name."));
    EXPECT_EQ(1u, log.Count(LogType_Error,
                            "Cannot register class with ClassID 78: its registration has no record or no name."));
    EXPECT_EQ(nullptr, types->FindTypeByClassID(77));
    EXPECT_EQ(nullptr, types->FindTypeByClassID(78));
    // Only Object is left, so none of the three refused registrations took part in numbering.
    EXPECT_EQ(1u, types->GetRuntimeTypeCount());
    // The record was passed to two refused registrations and still has its default ClassID: a
    // refusal leaves the record unwritten.
    EXPECT_EQ(-1, record.classID);
}

TEST_F(TypeRegistryTree, NumbersOnlyOnce)
{
    LogCapture log;
    // SetUp has already numbered the tree, so this is the second call. It must log once and leave
    // indices and counts as they were.
    m_Types.Initialize();
    EXPECT_EQ(1u, log.Count(LogType_Error, "The classes are already numbered; InitializeAllTypes runs once."));
    EXPECT_EQ(3u, s_Peach.runtimeTypeIndex);
    EXPECT_EQ(9u, Object::s_TypeRecord.descendantCount);
    EXPECT_EQ(11u, m_Types->GetRuntimeTypeCount());
}

// The fixture leaves every record it wrote as it found it, Object's too.
TEST(LocalTypeRegistry, RestoresTheRecordsItTouched)
{
    const TypeRecord objectBefore = Object::s_TypeRecord;
    // Values that the tree does not give Pea, so that restoring the earlier contents can be told
    // apart from resetting to defaults.
    s_Pea.classID = 12345;
    s_Pea.runtimeTypeIndex = 77;
    {
        LocalTypeRegistry types;
        RegisterTree(types, kInOrder);
        types.Initialize();
        // Confirms that the records really were overwritten; otherwise the checks after the block
        // would prove nothing.
        ASSERT_EQ(0u, Object::s_TypeRecord.runtimeTypeIndex);
        ASSERT_EQ(1030, s_Pea.classID);
    }
    EXPECT_EQ(0, memcmp(&objectBefore, &Object::s_TypeRecord, sizeof(TypeRecord)));
    EXPECT_EQ(12345, s_Pea.classID);
    EXPECT_EQ(77u, s_Pea.runtimeTypeIndex);
    // Nectarine and int were in their default state before the block, so they must return to it,
    // down to the default name.
    EXPECT_STREQ("[UNREGISTERED]", s_Nectarine.className);
    EXPECT_EQ(kRuntimeTypeIndexUnassigned, s_Int.runtimeTypeIndex);
    // Removes the planted values, which would otherwise stay in the shared record for later tests.
    s_Pea = TypeRecord();
}

namespace
{
void RegisterTwoClassesWithOneClassID()
{
    static TypeRecord s_First;
    static TypeRecord s_Second;
    LocalTypeRegistry types;
    types.Register(&s_First, 1001, "First", &Object::s_TypeRecord);
    // Does not return: the conflict is detected at registration, without waiting for numbering.
    types.Register(&s_Second, 1001, "Second", &Object::s_TypeRecord);
}

void NumberAClassWithoutItsBase()
{
    static TypeRecord s_MissingBase;
    static TypeRecord s_Orphan;
    LocalTypeRegistry types;
    // Accepted at this point, because a base may be registered after its derived classes. Only
    // Initialize can tell that it never came.
    types.Register(&s_Orphan, 1050, "Orphan", &s_MissingBase);
    types.Initialize();
}
}

// A second class with a registered ClassID would leave the first without an
// index, its objects passing as Object: start-up stops with the conflict.
TEST(TypeRegistryDeathTest, DuplicateClassIDIsFatal)
{
    // In this style googletest runs the test binary anew for the child process instead of
    // continuing from a bare fork, which matters in a program whose tests start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(RegisterTwoClassesWithOneClassID(),
                 "ClassID 1001 \\(Second\\) conflicts with that of another class \\(First\\)\\. "
                 "Please resolve the conflict\\.");
}

// A class whose base was never registered would be left unnumbered with its
// whole subtree.
TEST(TypeRegistryDeathTest, UnregisteredBaseIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is a regular expression, hence the escaped brackets and parentheses. The base is
    // reported with a default record's name and ClassID -1 because nothing ever filled
    // s_MissingBase.
    EXPECT_DEATH(NumberAClassWithoutItsBase(),
                 "Class 'Orphan' \\(ClassID 1050\\) derives from a class that is not registered "
                 "\\('\\[UNREGISTERED\\]', ClassID -1\\)");
}
