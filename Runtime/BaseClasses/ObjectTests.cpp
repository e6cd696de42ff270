/*
 * Exercises the object model through GoogleTest: ID allocation, creation and class checks, the
 * instance ID registry, resolving and loading, and the order of steps at destruction. TestBase and
 * its subclass report their life cycle through the shared s_Counters, while a fake persistent
 * manager gives preset answers and counts requests, so a test can tell whether a lookup stayed
 * within the registry. The ObjectTest fixture registers the test classes, resets the counters and
 * installs the fake manager before a test. Afterwards it destroys what Make produced and checks
 * that the registry is back to its starting size. A test that destroys such an object itself must
 * call Forget for it, or TearDown would destroy it again.
 */
#include "Runtime/BaseClasses/Object.h"

#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Testing/LocalTypeRegistry.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/WaitUntil.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace
{
// The factory constructs the objects with a label and a mode only, so they have no way to receive
// a recorder; they write to one global instance instead. SetUp replaces it with fresh values,
// which keeps tests independent of each other.
struct Counters
{
    int resets = 0;
    int cleanups = 0;
    int destructors = 0;
    // What CleanupBeforeDestroy saw: the ID still set, the entry gone.
    InstanceID idAtCleanup = 0;
    // Starts as true, the opposite of what a destruction should record, so a clean-up that never
    // ran cannot pass for one that found the entry gone.
    bool registeredAtCleanup = true;
    // A plain function pointer, so only lambdas without captures fit; whatever such a hook needs
    // must be reachable through a global, as s_LockProbe is.
    void (*onCleanup)() = nullptr;
};
Counters s_Counters;

// Records resets, clean-ups and destructor runs. Destroying a TestDerived counts here too, because
// its base part runs the same overrides and destructor.
class TestBase : public Object
{
    DOROD_DECLARE_OBJECT(TestBase, Object)
public:
    TestBase(MemLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ~TestBase() override { ++s_Counters.destructors; }
    void Reset() override { ++s_Counters.resets; }
    // Takes its snapshot while the object is still whole, since GetInstanceID and the registry are
    // asked from inside the call. The comparison with this, not just with null, means that another
    // object registered under the same ID does not count as this one being registered.
    void CleanupBeforeDestroy() override
    {
        ++s_Counters.cleanups;
        s_Counters.idAtCleanup = GetInstanceID();
        s_Counters.registeredAtCleanup = FindObjectInRegistry(GetInstanceID()) == this;
        // The hook comes last, so the recorded ID and registry state are those from before it ran.
        if (s_Counters.onCleanup != nullptr)
            s_Counters.onCleanup();
    }
};

class TestDerived : public TestBase
{
    DOROD_DECLARE_OBJECT(TestDerived, TestBase)
public:
    TestDerived(MemLabel label, ObjectCreationMode mode) : TestBase(label, mode) {}
};

// A sibling of TestBase, used where a class test must fail. It does not touch s_Counters, so
// creating or destroying one leaves the counts of a test unchanged.
class TestOther : public Object
{
    DOROD_DECLARE_OBJECT(TestOther, Object)
public:
    TestOther(MemLabel label, ObjectCreationMode mode) : Object(label, mode) {}
};

// Has the same shape as TestOther, so C++ itself would allow an instance. What makes it abstract
// to the object model is the separate implement macro and the extra true passed at its
// registration in SetUp.
class TestAbstract : public Object
{
    DOROD_DECLARE_OBJECT(TestAbstract, Object)
public:
    TestAbstract(MemLabel label, ObjectCreationMode mode) : Object(label, mode) {}
};

DOROD_IMPLEMENT_OBJECT(TestBase)
DOROD_IMPLEMENT_OBJECT(TestDerived)
DOROD_IMPLEMENT_OBJECT(TestOther)
DOROD_IMPLEMENT_ABSTRACT_OBJECT(TestAbstract)

// Counts what the object model asks of the persistent manager.
class CountingPersistentManager : public PersistentManager
{
public:
    // Returns the preset result whatever ID was asked for, so a test can have an object come back
    // for an ID that is not its own. lastID is shared with the other counted lookups and holds
    // only the latest request.
    Object* LoadObject(InstanceID id) override
    {
        ++loads;
        lastID = id;
        return loadResult;
    }
    Object* LoadObjectThreaded(InstanceID id) override
    {
        ++threadedLoads;
        lastID = id;
        return loadResult;
    }
    Object* FindInLoadingQueue(InstanceID id) override
    {
        ++queueLookups;
        lastID = id;
        // The hook runs before loadResult is read, so it can change the registry, or the answer
        // itself, in the middle of a lookup.
        if (onQueueLookup)
            onQueueLookup();
        return loadResult;
    }
    bool IsInstanceIDAvailableInFile(InstanceID id) override
    {
        ++availabilityQueries;
        lastID = id;
        return availableInFile;
    }
    // Keeps the calls in order together with their mode, because the tests tell the destroy
    // variants apart by mode as well as by number. lastID is left alone here.
    void DetachObjectFromFile(InstanceID id, PersistentManagerDetachMode mode) override
    {
        detaches.push_back({id, mode});
    }
    // Not counted, so a Calls() of 0 says nothing about this request. The two identifier
    // conversions below are not counted either.
    void MarkObjectUnloaded(InstanceID) override {}
    // The fixed answers differ from each other and from zero, so a swapped field or an output left
    // unwritten shows up in the test that forwards to them.
    void InstanceIDToLocalIdentifier(InstanceID, LocalSerializedObjectIdentifier& identifier) override
    {
        identifier.localSerializedFileIndex = 3;
        identifier.localIdentifierInFile = 77;
    }
    void LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier&, InstanceID& id) override { id = 4242; }

    // The sum lets a test claim that the manager was not consulted at all with one check against
    // 0, rather than one for each counter.
    int Calls() const
    {
        return loads + threadedLoads + queueLookups + availabilityQueries + static_cast<int>(detaches.size());
    }

    struct Detach
    {
        InstanceID id;
        PersistentManagerDetachMode mode;
    };
    int loads = 0;
    int threadedLoads = 0;
    int queueLookups = 0;
    int availabilityQueries = 0;
    std::vector<Detach> detaches;
    InstanceID lastID = 0;
    Object* loadResult = nullptr;
    bool availableInFile = false;
    // Runs inside each loading-queue lookup, before it answers.
    std::function<void()> onQueueLookup;
};

class ObjectTest : public ::testing::Test
{
protected:
    // The classes must be registered and initialized before a test asks for a type or produces an
    // object. The registry count is taken at the end, as the baseline that TearDown compares with.
    void SetUp() override
    {
        m_Types.Register(MakeTypeRegistration<TestBase>(1000, "TestBase", ""));
        m_Types.Register(MakeTypeRegistration<TestDerived>(1001, "TestDerived", ""));
        m_Types.Register(MakeTypeRegistration<TestOther>(1002, "TestOther", ""));
        m_Types.Register(MakeTypeRegistration<TestAbstract>(1003, "TestAbstract", "", true));
        m_Types.Initialize();
        s_Counters = Counters();
        // The manager in place before the test is kept so that TearDown can put it back; m_Manager
        // is a member of the fixture and does not outlive it.
        m_PreviousManager = GetPersistentManagerPtr();
        SetPersistentManager(&m_Manager);
        m_RegisteredBefore = GetRegisteredObjectCount();
    }

    // The objects are destroyed while the fake manager is still installed, so a detach caused by a
    // persistent object reaches the fake and not the previous manager. The count is compared last:
    // an object that a test left registered makes it fail here.
    void TearDown() override
    {
        for (Object* object : m_Created)
            DestroySingleObject(object);
        SetPersistentManager(m_PreviousManager);
        EXPECT_EQ(m_RegisteredBefore, GetRegisteredObjectCount());
    }

    // Produces an object that the fixture destroys at the end unless the
    // test does (then it calls Forget).
    template<class T>
    T* Make(InstanceID id = 0, ObjectCreationMode mode = kCreateObjectDefault)
    {
        // T is passed both as the required class and as the class to create, so the class check
        // cannot be what refuses the object. An ID of 0 asks for a new run-time ID. A refused
        // creation gives null, which is not stored for TearDown.
        Object* object = Object::Produce(TypeOf<T>(), TypeOf<T>(), id, kMemTest, mode);
        if (object != nullptr)
            m_Created.push_back(object);
        return static_cast<T*>(object);
    }

    // Works whether it is called before or after the destruction, as long as that is before
    // TearDown. An object that is not in the list changes nothing.
    void Forget(Object* object) { m_Created.erase(std::remove(m_Created.begin(), m_Created.end(), object), m_Created.end()); }

    LocalTypeRegistry m_Types;
    CountingPersistentManager m_Manager;
    PersistentManager* m_PreviousManager = nullptr;
    std::vector<Object*> m_Created;
    size_t m_RegisteredBefore = 0;
};

// Allocating one ID by hand gives a reference point, so the test does not depend on how many IDs
// were used earlier. If first is -100, a gets -102 and b gets -104.
TEST_F(ObjectTest, RunTimeIDsAreNegativeEvenAndStepByMinusTwo)
{
    InstanceID first = Object::AllocateNextInstanceID();
    TestBase* a = Make<TestBase>();
    TestDerived* b = Make<TestDerived>();
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(first - 2, a->GetInstanceID());
    EXPECT_EQ(first - 4, b->GetInstanceID());
    EXPECT_LT(first, 0);
    // Comparing with 0 works for negative values, whereas an odd negative ID would give -1 and not
    // 1, since the remainder takes the sign of the dividend.
    EXPECT_EQ(0, first % 2);
}

// Goes to the factory helper directly, which skips what Produce adds: the object has no ID, no
// class index and no registry entry. With the index unset, even the test against the root class
// Object fails.
TEST_F(ObjectTest, ConstructorPacksLabelAndLeavesTypeIndexUnset)
{
    Object* object = ObjectFactoryHelper<TestBase>::Create(kMemTest, kCreateObjectDefault);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(0, object->GetInstanceID());
    EXPECT_EQ(kMemTest, object->GetMemoryLabel());
    EXPECT_EQ(kObjectTypeIndexUnset, object->GetRuntimeTypeIndex());
    EXPECT_FALSE(object->Is<Object>());
    EXPECT_EQ(0, object->GetHideFlags());
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(nullptr, object->GetEventListHead());
    EXPECT_FALSE(object->GetScriptingHandle().HasTarget());

    // Hide flags and the persistent bit stay in their own bits.
    object->SetHideFlags(0xff);
    object->SetPersistentFlag(true);
    // Hide flags have seven bits: of 0xff only 0x7f is kept, and the eighth bit must not spill
    // into its neighbours. The checks that follow confirm that the label and the class index came
    // through both writes unchanged.
    EXPECT_EQ(0x7f, object->GetHideFlags());
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(kMemTest, object->GetMemoryLabel());
    EXPECT_EQ(kObjectTypeIndexUnset, object->GetRuntimeTypeIndex());
    object->SetHideFlags(0);
    object->SetPersistentFlag(false);
    EXPECT_EQ(0, object->GetHideFlags());
    EXPECT_FALSE(object->IsPersistent());
    // The object was never given to m_Created, so the test has to release it itself.
    DeleteObjectMemory(object);
}

// The main thread sets the persistent bit of an object it reads into the
// loading queue while the loading thread sorts the queue by class: both touch
// the one flags word, under different locks. Neither may disturb the other's
// bits (ThreadSanitizer reports the word if it is not safe to share).
TEST_F(ObjectTest, FlagsWordIsWrittenOnOneThreadWhileAnotherReadsTheClass)
{
    TestDerived* object = Make<TestDerived>();
    ASSERT_NE(nullptr, object);
    const RuntimeTypeIndex index = object->GetRuntimeTypeIndex();
    std::atomic<bool> started{false};
    std::atomic<bool> stop{false};
    // A plain int is enough: only the reader thread writes it, and the main thread reads it after
    // join, which orders the two.
    int wrongClass = 0;
    std::thread reader([&] {
        started = true;
        while (!stop)
        {
            if (object->GetRuntimeTypeIndex() != index || !object->Is<TestBase>() || object->Is<TestOther>())
                ++wrongClass;
        }
    });
    // Waits until the reader is running, so that the writes below overlap with its reads instead
    // of finishing before the thread starts.
    while (!started)
        std::this_thread::yield();
    // The last round has i = 19999. That is odd, so the persistent bit ends up false, and 19999 &
    // 0x7f is 31, because 156 * 128 = 19968 leaves 31. The checks after the join rely on these end
    // values.
    for (int i = 0; i < 20000; ++i)
    {
        object->SetPersistentFlag(i % 2 == 0);
        object->SetHideFlags(i & 0x7f);
    }
    stop = true;
    reader.join();
    EXPECT_EQ(0, wrongClass);
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(19999 & 0x7f, object->GetHideFlags());
    EXPECT_EQ(kMemTest, object->GetMemoryLabel());
}

TEST_F(ObjectTest, InstanceIDSitsAtOffsetEight)
{
    TestBase* object = Make<TestBase>();
    ASSERT_NE(nullptr, object);
    InstanceID stored = 0;
    // Copies the bytes at the reported offset instead of reading through a cast pointer, so the
    // comparison depends on the layout alone and not on the accessor.
    memcpy(&stored, reinterpret_cast<const char*>(object) + GetOffsetOfInstanceIDInCPlusPlusObject(), sizeof(stored));
    EXPECT_EQ(8, GetOffsetOfInstanceIDInCPlusPlusObject());
    EXPECT_EQ(object->GetInstanceID(), stored);
}

TEST_F(ObjectTest, ProduceRegistersByModeAndSetsTheClass)
{
    TestDerived* derived = Make<TestDerived>();
    ASSERT_NE(nullptr, derived);
    EXPECT_EQ(derived, FindObjectInRegistry(derived->GetInstanceID()));
    EXPECT_EQ(TypeOf<TestDerived>()->runtimeTypeIndex, derived->GetRuntimeTypeIndex());
    // The class test accepts a base of the object's class, so a TestDerived passes as a TestBase,
    // while the sibling TestOther gives null.
    EXPECT_EQ(derived, ObjectCast<TestBase>(static_cast<Object*>(derived)));
    EXPECT_EQ(nullptr, ObjectCast<TestOther>(static_cast<Object*>(derived)));

    // A given ID, inserted under the lock.
    TestBase* given = Make<TestBase>(5000);
    ASSERT_NE(nullptr, given);
    EXPECT_EQ(5000, given->GetInstanceID());
    EXPECT_EQ(given, FindObjectInRegistry(5000));

    // Mode 2: the caller holds the lock.
    LockObjectRegistry();
    TestBase* noLock = Make<TestBase>(0, kCreateObjectDefaultNoLock);
    UnlockObjectRegistry();
    ASSERT_NE(nullptr, noLock);
    EXPECT_EQ(noLock, FindObjectInRegistry(noLock->GetInstanceID()));

    // Mode 1 with an ID: the ID and class are set, registration is left to
    // the persistent manager.
    TestBase* loaded = Make<TestBase>(5002, kCreateObjectFromNonMainThread);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(5002, loaded->GetInstanceID());
    EXPECT_TRUE(loaded->Is<TestBase>());
    EXPECT_EQ(nullptr, FindObjectInRegistry(5002));
    // Stands in for the step that the persistent manager takes later. The lookup finds nothing
    // before it and finds the object after it, under the ID that was set at creation.
    RegisterObjectLocking(loaded);
    EXPECT_EQ(loaded, FindObjectInRegistry(5002));
}

// A null type, a type registered as abstract and the root class Object are each refused with null.
// The registry count stays the same and nothing is logged, so a caller has only the null result to
// go by.
TEST_F(ObjectTest, ProduceRefusesWhatCannotBeCreated)
{
    LogCapture log;
    size_t before = GetRegisteredObjectCount();
    EXPECT_EQ(nullptr, Object::Produce(TypeOf<Object>(), nullptr, 0, kMemTest, kCreateObjectDefault));
    EXPECT_EQ(nullptr, Object::Produce(TypeOf<Object>(), TypeOf<TestAbstract>(), 0, kMemTest, kCreateObjectDefault));
    EXPECT_EQ(nullptr, Object::Produce(TypeOf<Object>(), TypeOf<Object>(), 0, kMemTest, kCreateObjectDefault));
    EXPECT_EQ(before, GetRegisteredObjectCount());
    EXPECT_EQ(0u, log.Count());
}

TEST_F(ObjectTest, ProduceOfTheWrongClassResetsDestroysAndLeavesNothing)
{
    LogCapture log;
    size_t before = GetRegisteredObjectCount();
    // Predicts the ID that the refused object would take: if the allocation returns -100, the next
    // one is -102. The object is gone after the call, so its ID could not be read from it to check
    // for a leftover entry.
    InstanceID next = Object::AllocateNextInstanceID() - 2;
    // TestBase created where a TestDerived is wanted.
    EXPECT_EQ(nullptr, Object::Produce(TypeOf<TestDerived>(), TypeOf<TestBase>(), 0, kMemTest, kCreateObjectDefault));
    // The refusal comes after construction: the object is reset once and then destroyed once, so
    // the mismatch is found on a finished object and not from the types alone.
    EXPECT_EQ(1, s_Counters.resets);
    EXPECT_EQ(1, s_Counters.destructors);
    EXPECT_EQ(before, GetRegisteredObjectCount());
    EXPECT_EQ(nullptr, FindObjectInRegistry(next));
    // Also with an explicit ID.
    EXPECT_EQ(nullptr, Object::Produce(TypeOf<TestOther>(), TypeOf<TestBase>(), 6000, kMemTest, kCreateObjectDefault));
    EXPECT_EQ(nullptr, FindObjectInRegistry(6000));
    EXPECT_EQ(before, GetRegisteredObjectCount());
    EXPECT_EQ(0u, log.Count());
}

// An ID has one owner, the first object registered under it. Later claims are logged as errors and
// refused, and neither the refusal nor the destruction of the refused object may change the
// owner's entry.
TEST_F(ObjectTest, DuplicateIDIsRefusedAndLeavesTheOwnerRegistered)
{
    TestBase* owner = Make<TestBase>(7000);
    ASSERT_NE(nullptr, owner);
    const std::string message =
        "An object with instance ID 7000 is already registered; the new object was not registered.";

    {
        // The capture has its own scope, so the same message logged again in the next step is
        // counted separately.
        LogCapture log;
        EXPECT_EQ(nullptr, Make<TestOther>(7000));
        EXPECT_EQ(1u, log.Count(LogType_Error, message));
        EXPECT_EQ(owner, FindObjectInRegistry(7000));
    }

    // Registering by hand: refused, and destroying the refused object must
    // not take the owner's entry with it.
    Object* intruder = ObjectFactoryHelper<TestOther>::Create(kMemTest, kCreateObjectDefault);
    ASSERT_NE(nullptr, intruder);
    // The intruder now carries the owner's ID without being registered. Destruction must therefore
    // compare the entry with the object before it erases; going by the ID alone would remove the
    // owner here.
    intruder->SetInstanceID(7000);
    {
        LogCapture log;
        RegisterObjectLocking(intruder);
        EXPECT_EQ(1u, log.Count(LogType_Error, message));
        EXPECT_EQ(1u, log.Entries().size());
        EXPECT_EQ(7000, log.Entries()[0].instanceID);
    }
    EXPECT_EQ(owner, FindObjectInRegistry(7000));
    DestroySingleObject(intruder);
    EXPECT_EQ(owner, FindObjectInRegistry(7000));
    EXPECT_EQ(owner, ResolveInstanceID(7000));

    // Registering the same object again is harmless.
    LogCapture log;
    RegisterObjectLocking(owner);
    EXPECT_EQ(0u, log.Count());
}

TEST_F(ObjectTest, MarkerAndZeroIDsAreNeverRegistered)
{
    // The value -2 is negative and even like a run-time ID, so sign and parity are not enough to
    // tell which IDs may be registered. Each of the three values must produce exactly one log
    // entry.
    for (InstanceID id : {0, -1, -2})
    {
        Object* object = ObjectFactoryHelper<TestBase>::Create(kMemTest, kCreateObjectDefault);
        ASSERT_NE(nullptr, object);
        object->SetInstanceID(id);
        LogCapture log;
        RegisterObjectLocking(object);
        EXPECT_EQ(1u, log.Count()) << id;
        EXPECT_EQ(nullptr, FindObjectInRegistry(id));
        // The object was refused and is not in m_Created, so each round destroys its own.
        DestroySingleObject(object);
    }
}

// Zero and negative IDs have no file behind them: when the registry does not hold one, the answer
// is null without any request to the manager. The same holds through PPtr and
// ReadObjectByInstanceID.
TEST_F(ObjectTest, ResolveReachesThePersistentManagerOnlyForPositiveIDs)
{
    EXPECT_EQ(nullptr, ResolveInstanceID(0));
    EXPECT_EQ(nullptr, ResolveInstanceID(-123456));
    EXPECT_EQ(nullptr, PPtr<Object>(-123456).Get());
    EXPECT_EQ(nullptr, ReadObjectByInstanceID(-123456));
    EXPECT_EQ(0, m_Manager.Calls());

    // A registered object never reaches the manager.
    TestDerived* derived = Make<TestDerived>();
    ASSERT_NE(nullptr, derived);
    EXPECT_EQ(derived, ResolveInstanceID(derived->GetInstanceID()));
    EXPECT_EQ(0, m_Manager.Calls());

    // An unregistered positive ID is loaded.
    m_Manager.loadResult = derived;
    EXPECT_EQ(derived, ResolveInstanceID(424242));
    EXPECT_EQ(1, m_Manager.loads);
    EXPECT_EQ(424242, m_Manager.lastID);

    // Without a manager nothing is loaded.
    SetPersistentManager(nullptr);
    EXPECT_EQ(nullptr, ResolveInstanceID(424242));
    // Put back so that TearDown destroys the remaining object with the fake manager installed, as
    // in the other tests.
    SetPersistentManager(&m_Manager);
}

TEST_F(ObjectTest, PPtrResolvesWithTheClassTest)
{
    TestDerived* derived = Make<TestDerived>();
    ASSERT_NE(nullptr, derived);
    PPtr<TestBase> asBase(derived);
    PPtr<TestDerived> asDerived(derived);
    // Built from the ID, since a TestDerived pointer does not convert to a TestOther pointer. The
    // constructor accepts any ID; the class is tested only in Get, which gives null here although
    // the object exists.
    PPtr<TestOther> asOther(derived->GetInstanceID());
    EXPECT_EQ(derived->GetInstanceID(), asBase.GetInstanceID());
    EXPECT_EQ(derived, asBase.Get());
    EXPECT_EQ(derived, static_cast<TestDerived*>(asDerived));
    EXPECT_EQ(nullptr, asOther.Get());
    EXPECT_EQ(nullptr, PPtr<TestBase>().Get());

    // Saved before the destruction, because a reference holds only the ID. A new PPtr made from it
    // later resolves to null instead of to a stale pointer.
    InstanceID id = derived->GetInstanceID();
    DestroySingleObject(derived);
    Forget(derived);
    EXPECT_EQ(nullptr, PPtr<TestBase>(id).Get());
}

TEST_F(ObjectTest, LoadingAndPendingLookups)
{
    TestBase* object = Make<TestBase>();
    ASSERT_NE(nullptr, object);
    InstanceID id = object->GetInstanceID();

    EXPECT_EQ(object, FindObjectIncludingPendingLoads(id, 1));
    EXPECT_EQ(object, FindObjectIncludingPendingLoads(id, 0));
    EXPECT_EQ(0, m_Manager.Calls());
    // Bit 0 asks the loading queue for an absent ID, even a run-time one.
    EXPECT_EQ(nullptr, FindObjectIncludingPendingLoads(-99998, 1));
    EXPECT_EQ(1, m_Manager.queueLookups);
    EXPECT_EQ(nullptr, FindObjectIncludingPendingLoads(-99998, 0));
    EXPECT_EQ(1, m_Manager.queueLookups);

    EXPECT_EQ(object, ResolveInstanceIDForLoading(id, false));
    m_Manager.loadResult = object;
    // ID 99 is not registered, so with true the request goes to the threaded load, and the preset
    // object comes back.
    EXPECT_EQ(object, ResolveInstanceIDForLoading(99, true));
    EXPECT_EQ(1, m_Manager.threadedLoads);
}

// The main thread integrates a read object (out of the loading queue, into
// the registry) between the loading thread's look in the registry and its
// look in the queue: the lookup still finds it.
TEST_F(ObjectTest, PendingLookupFindsAnObjectIntegratedWhileTheQueueIsAsked)
{
    TestBase* object = Make<TestBase>(4242, kCreateObjectFromNonMainThread);
    ASSERT_NE(nullptr, object);
    ASSERT_EQ(nullptr, FindObjectInRegistry(4242));
    // The fake queue itself answers null, since loadResult is not set, but by then the hook has
    // registered the object. It can be found only by looking in the registry once more after the
    // queue has been asked.
    m_Manager.onQueueLookup = [object] { RegisterObjectLocking(object); };
    EXPECT_EQ(object, FindObjectIncludingPendingLoads(4242, 1));
    EXPECT_EQ(1, m_Manager.queueLookups);
}

// A registered object counts as available without a question to the manager; for other positive
// IDs the manager's answer decides.
TEST_F(ObjectTest, AvailabilityAndClearingRegisteredIDs)
{
    TestBase* object = Make<TestBase>();
    ASSERT_NE(nullptr, object);
    EXPECT_TRUE(IsObjectAvailable(object->GetInstanceID()));
    EXPECT_EQ(0, m_Manager.availabilityQueries);
    m_Manager.availableInFile = true;
    EXPECT_TRUE(IsObjectAvailable(31337));
    m_Manager.availableInFile = false;
    EXPECT_FALSE(IsObjectAvailable(31337));
    EXPECT_EQ(2, m_Manager.availabilityQueries);

    // Covers a registered ID, an absent run-time ID, zero, an absent positive ID and a repeat of
    // the first. Only the IDs that the registry holds are set to 0, in both places where the
    // repeated one occurs, and the others keep their value.
    InstanceID ids[] = {object->GetInstanceID(), -77776, 0, 31337, object->GetInstanceID()};
    ClearRegisteredInstanceIDs(ids, 5);
    EXPECT_EQ(0, ids[0]);
    EXPECT_EQ(-77776, ids[1]);
    EXPECT_EQ(0, ids[2]);
    EXPECT_EQ(31337, ids[3]);
    EXPECT_EQ(0, ids[4]);
    // A null array must be passed over without being read, even though the count is not zero.
    ClearRegisteredInstanceIDs(nullptr, 3);
}

TEST_F(ObjectTest, FindObjectsOfTypeFiltersByClassAndSortsByID)
{
    // Positive IDs sort after the run-time ones.
    TestBase* positive = Make<TestBase>(9001);
    TestDerived* derived = Make<TestDerived>();
    TestBase* base = Make<TestBase>();
    TestOther* other = Make<TestOther>();
    ASSERT_TRUE(positive && derived && base && other);

    struct Case
    {
        const TypeRecord* type;
        std::vector<InstanceID> expected;
    };
    // IDs step downwards, so the object created later sorts first. If derived has -102, base has
    // -104, and the sorted result for TestBase is -104, -102, 9001. The TestOther object is left
    // out there and appears only in its own case.
    const Case cases[] = {
        {TypeOf<TestBase>(), {base->GetInstanceID(), derived->GetInstanceID(), 9001}},
        {TypeOf<TestDerived>(), {derived->GetInstanceID()}},
        {TypeOf<TestOther>(), {other->GetInstanceID()}},
        {TypeOf<TestAbstract>(), {}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<Object*> objects(kMemTest);
        FindObjectsOfTypeInRegistry(c.type, objects, true);
        std::vector<InstanceID> found;
        for (Object* object : objects)
            found.push_back(object->GetInstanceID());
        EXPECT_EQ(c.expected, found) << c.type->className;

        dynamic_array<InstanceID> ids(kMemTest);
        FindInstanceIDsOfTypeInRegistry(c.type, ids, true);
        EXPECT_EQ(c.expected, std::vector<InstanceID>(ids.begin(), ids.end())) << c.type->className;

        // Unsorted: the same set.
        dynamic_array<InstanceID> unsorted(kMemTest);
        FindInstanceIDsOfTypeInRegistry(c.type, unsorted, false);
        std::vector<InstanceID> set(unsorted.begin(), unsorted.end());
        // The unsorted form promises no order, so the result is sorted here before it is compared
        // with the same expected list.
        std::sort(set.begin(), set.end());
        EXPECT_EQ(c.expected, set) << c.type->className;
    }

    // Object finds every registered object, sorted ascending.
    dynamic_array<InstanceID> all(kMemTest);
    FindInstanceIDsOfTypeInRegistry(TypeOf<Object>(), all, true);
    EXPECT_EQ(GetRegisteredObjectCount(), all.size());
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
}

// Adds enough entries that the registry has to grow while it holds live ones, then checks that
// each ID still leads to its own object, and that after the removals no entry is left behind.
TEST_F(ObjectTest, RegistryKeepsEveryEntryThroughGrowth)
{
    const int kCount = 70000;
    std::vector<Object*> objects;
    objects.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
    {
        // Calls Produce directly, so m_Created does not hold these objects and the loop below has
        // to destroy them.
        Object* object = Object::Produce(TypeOf<TestBase>(), TypeOf<TestBase>(), 0, kMemTest, kCreateObjectDefault);
        ASSERT_NE(nullptr, object);
        objects.push_back(object);
    }
    EXPECT_EQ(m_RegisteredBefore + kCount, GetRegisteredObjectCount());
    int found = 0;
    for (Object* object : objects)
        found += ResolveInstanceID(object->GetInstanceID()) == object ? 1 : 0;
    EXPECT_EQ(kCount, found);

    // The IDs are copied before each object is destroyed and looked up only after the last one is
    // gone, so an entry that a later removal brought back would also be counted.
    std::vector<InstanceID> ids;
    for (Object* object : objects)
    {
        ids.push_back(object->GetInstanceID());
        DestroySingleObject(object);
    }
    int remaining = 0;
    for (InstanceID id : ids)
        remaining += FindObjectInRegistry(id) != nullptr ? 1 : 0;
    EXPECT_EQ(0, remaining);
    EXPECT_EQ(kCount, s_Counters.destructors);
}

void RecordDestroyEvent(void* userData, Object* sender, int kind)
{
    // The user data is the vector that the test passed to AddEvent. It must outlive the
    // destruction of the object, because the event writes to it from there.
    std::vector<std::pair<int, bool>>* seen = static_cast<std::vector<std::pair<int, bool>>*>(userData);
    // The object is still registered under its ID while the event runs.
    seen->push_back({kind, sender->GetInstanceID() != 0 && FindObjectInRegistry(sender->GetInstanceID()) == sender});
}

TEST_F(ObjectTest, DestroyRunsEventsEraseCleanupInOrder)
{
    // Null pointers and ID 0 are accepted by the destroy functions as nothing to do, and they do
    // not reach the manager either.
    DestroySingleObject(nullptr);
    DestroyObjectKeepFileMapping(nullptr);
    DestroyObjectKeepFileMappingNoLock(nullptr);
    DestroyObjectByInstanceID(0);
    EXPECT_EQ(0, m_Manager.Calls());

    TestBase* object = Make<TestBase>();
    ASSERT_NE(nullptr, object);
    InstanceID id = object->GetInstanceID();
    std::vector<std::pair<int, bool>> seen;
    // Taken before AddEvent, so equality after the destruction means that the entry added for this
    // object was released with it.
    int liveBefore = GetEventManager().GetLiveEntryCount();
    GetEventManager().AddEvent(*object, &RecordDestroyEvent, &seen);

    Forget(object);
    DestroySingleObject(object);
    // Asserted rather than expected, because the next checks index the first element and an empty
    // vector would be read out of bounds.
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(kEventWillDestroy, seen[0].first);
    EXPECT_TRUE(seen[0].second);
    EXPECT_EQ(liveBefore, GetEventManager().GetLiveEntryCount());
    // Clean-up runs after the erase, before the ID is cleared.
    EXPECT_EQ(1, s_Counters.cleanups);
    EXPECT_EQ(id, s_Counters.idAtCleanup);
    EXPECT_FALSE(s_Counters.registeredAtCleanup);
    EXPECT_EQ(1, s_Counters.destructors);
    EXPECT_EQ(nullptr, FindObjectInRegistry(id));
    // Not persistent: the file mapping is not touched.
    EXPECT_EQ(0, m_Manager.Calls());
}

// Another thread tries the registry lock; the thread is joined later, since
// it can only finish once the lock is free.
struct LockProbe
{
    std::vector<std::thread> threads;
    std::vector<bool> results;

    void Probe()
    {
        // Allocated on the heap because the thread can outlive this call: if the lock is held, the
        // wait runs out while the thread is still blocked and will write the flag later.
        std::atomic<bool>* taken = new std::atomic<bool>(false);
        threads.emplace_back([taken] {
            LockObjectRegistry();
            UnlockObjectRegistry();
            taken->store(true);
        });
        // Runs on the thread that destroys the object. If that thread held the registry lock, the
        // probe could not get it and the result would be false. Joining here instead would then
        // block for ever, as the lock is released only after this returns.
        results.push_back(WaitUntil([taken] { return taken->load(); }, 5.0));
        flags.push_back(taken);
    }

    // Joins before deleting, since a blocked thread still writes its flag once it gets the lock.
    // The registry lock must be free when the destructor runs, or the joins would not end.
    ~LockProbe()
    {
        for (std::thread& thread : threads)
            thread.join();
        for (std::atomic<bool>* flag : flags)
            delete flag;
    }

    std::vector<std::atomic<bool>*> flags;
};
// Gives the capture-free clean-up hook and the event callback a way to the probe, which is a local
// of the test.
LockProbe* s_LockProbe = nullptr;

void ProbeFromEvent(void*, Object*, int)
{
    s_LockProbe->Probe();
}

TEST_F(ObjectTest, DestroyHoldsTheRegistryLockOnlyAroundTheErase)
{
    // Events and clean-ups may reach the persistent manager, whose locks
    // come before the registry lock: they must run with the lock free.
    LockProbe probe;
    s_LockProbe = &probe;
    s_Counters.onCleanup = [] { s_LockProbe->Probe(); };
    TestBase* object = Make<TestBase>();
    ASSERT_NE(nullptr, object);
    GetEventManager().AddEvent(*object, &ProbeFromEvent, nullptr);
    Forget(object);
    DestroySingleObject(object);
    // Both globals are cleared before probe goes out of scope, so a clean-up that runs later
    // cannot reach a probe that no longer exists.
    s_Counters.onCleanup = nullptr;
    s_LockProbe = nullptr;
    // The first result comes from the event and the second from the clean-up. A size other than
    // two would mean that one of them did not run, or ran twice.
    EXPECT_EQ((std::vector<bool>{true, true}), probe.results);
}

// The plain form detaches a persistent object in the being-destroyed mode, the form by ID detaches
// in the normal mode even without the persistent bit, and the keep-mapping form does not detach
// although the bit is set. Three destructions therefore leave two detaches.
TEST_F(ObjectTest, DestroyVariantsDetachFromTheFileByMode)
{
    TestBase* persistent = Make<TestBase>(8000);
    TestBase* byID = Make<TestBase>(8002);
    TestBase* kept = Make<TestBase>(8004);
    ASSERT_TRUE(persistent && byID && kept);
    persistent->SetPersistentFlag(true);
    kept->SetPersistentFlag(true);
    Forget(persistent);
    Forget(byID);
    Forget(kept);

    DestroySingleObject(persistent);
    DestroyObjectByInstanceID(8002);
    DestroyObjectKeepFileMapping(kept);
    ASSERT_EQ(2u, m_Manager.detaches.size());
    EXPECT_EQ(8000, m_Manager.detaches[0].id);
    EXPECT_EQ(kPersistentManagerDetachBeingDestroyed, m_Manager.detaches[0].mode);
    EXPECT_EQ(8002, m_Manager.detaches[1].id);
    EXPECT_EQ(kPersistentManagerDetachNormal, m_Manager.detaches[1].mode);
    EXPECT_EQ(3, s_Counters.destructors);
    for (InstanceID id : {8000, 8002, 8004})
        EXPECT_EQ(nullptr, FindObjectInRegistry(id));

    // An ID nothing holds is still detached, and destroys nothing.
    DestroyObjectByInstanceID(8006);
    EXPECT_EQ(3u, m_Manager.detaches.size());
    EXPECT_EQ(3, s_Counters.destructors);

    // The caller-holds-the-lock form.
    TestBase* locked = Make<TestBase>();
    ASSERT_NE(nullptr, locked);
    Forget(locked);
    InstanceID id = locked->GetInstanceID();
    // This form does not take the lock itself, so the caller must hold it around the call; the
    // entry is still erased, as the lookup after the unlock shows.
    LockObjectRegistry();
    DestroyObjectKeepFileMappingNoLock(locked);
    UnlockObjectRegistry();
    EXPECT_EQ(nullptr, FindObjectInRegistry(id));
    EXPECT_EQ(4, s_Counters.destructors);
}

TEST_F(ObjectTest, LocalIdentifiersForwardToTheManager)
{
    LocalSerializedObjectIdentifier identifier;
    InstanceIDToLocalIdentifier(5, identifier);
    EXPECT_EQ(3, identifier.localSerializedFileIndex);
    EXPECT_EQ(77, identifier.localIdentifierInFile);
    InstanceID id = 0;
    LocalIdentifierToInstanceID(identifier, id);
    EXPECT_EQ(4242, id);

    SetPersistentManager(nullptr);
    // The variables still hold 3, 77 and 4242 from the calls above, so the zeros show that without
    // a manager the outputs are overwritten and not left as they were.
    InstanceIDToLocalIdentifier(5, identifier);
    EXPECT_EQ(0, identifier.localSerializedFileIndex);
    EXPECT_EQ(0, identifier.localIdentifierInFile);
    LocalIdentifierToInstanceID(identifier, id);
    EXPECT_EQ(0, id);
    SetPersistentManager(&m_Manager);
}

// A scripting back end that hands out numbered handles and records what the
// object model asks of it.
struct FakeScripting
{
    // Counts up before it returns, so the first handle is 1 and not 0. The weakness is stored
    // because the test checks which kind the object asked for.
    static uint32_t NewHandle(ScriptingObjectPtr, ScriptingGCHandleWeakness weakness)
    {
        s_LastWeakness = weakness;
        return ++s_NextHandle;
    }
    static void FreeHandle(uint32_t handle) { s_Freed.push_back(handle); }
    // Always null, so a target that does resolve in the test cannot have come from the back end.
    static ScriptingObjectPtr GetTarget(uint32_t) { return nullptr; }
    static void ClearCachedPtr(ScriptingObjectPtr wrapper) { s_Cleared.push_back(wrapper); }

    static uint32_t s_NextHandle;
    static ScriptingGCHandleWeakness s_LastWeakness;
    static std::vector<uint32_t> s_Freed;
    static std::vector<ScriptingObjectPtr> s_Cleared;
};
uint32_t FakeScripting::s_NextHandle = 0;
ScriptingGCHandleWeakness FakeScripting::s_LastWeakness = kGCHandleWeak;
std::vector<uint32_t> FakeScripting::s_Freed;
std::vector<ScriptingObjectPtr> FakeScripting::s_Cleared;

TEST_F(ObjectTest, DestroyReleasesTheWrapper)
{
    const ScriptingGCHandleBackend backend = {&FakeScripting::NewHandle, &FakeScripting::FreeHandle,
                                              &FakeScripting::GetTarget, &FakeScripting::ClearCachedPtr};
    const ScriptingGCHandleBackend* previous = GetScriptingGCHandleBackend();
    SetScriptingGCHandleBackend(&backend);
    // These lists are static and would carry entries over if the test ran again in the same
    // process. s_NextHandle is not reset, which is why the test reads the handle from the object
    // instead of expecting a fixed number.
    FakeScripting::s_Freed.clear();
    FakeScripting::s_Cleared.clear();

    // Only the address of this variable matters, as a distinct value that stands for a managed
    // object; its contents are not used.
    int wrapper = 0;
    ScriptingObjectPtr managed = reinterpret_cast<ScriptingObjectPtr>(&wrapper);
    TestBase* object = Make<TestBase>();
    ASSERT_NE(nullptr, object);
    object->SetCachedScriptingObject(managed);
    EXPECT_TRUE(object->GetScriptingHandle().HasTarget());
    EXPECT_EQ(kGCHandleStrong, FakeScripting::s_LastWeakness);
    // The fake GetTarget returns null, so a strong handle must resolve from the pointer it was
    // given.
    EXPECT_EQ(managed, object->GetScriptingHandle().Resolve());
    uint32_t handle = object->GetScriptingHandle().GetHandle();

    Forget(object);
    DestroySingleObject(object);
    EXPECT_EQ(std::vector<uint32_t>{handle}, FakeScripting::s_Freed);
    EXPECT_EQ(std::vector<ScriptingObjectPtr>{managed}, FakeScripting::s_Cleared);

    // Without a wrapper nothing is asked.
    TestBase* plain = Make<TestBase>();
    ASSERT_NE(nullptr, plain);
    plain->SetCachedScriptingObject(nullptr);
    Forget(plain);
    DestroySingleObject(plain);
    EXPECT_EQ(1u, FakeScripting::s_Freed.size());
    EXPECT_EQ(1u, FakeScripting::s_Cleared.size());
    // The back end is a local of this test, so the previous one has to be restored before the
    // function returns; TearDown runs after that.
    SetScriptingGCHandleBackend(previous);
}

TEST(ExecutionRestrictionsTest, SetReturnsThePreviousWord)
{
    uint32_t original = GetExecutionRestrictions();
    // The flags are combined with the original word, so restrictions that were already set remain.
    // The two together make 5: an original word of 0 becomes 5, and the second call returns 5
    // while it puts 0 back.
    uint32_t previous = SetExecutionRestrictions(original | kDisallowImmediateDestruction | kDisallowSendMessage);
    EXPECT_EQ(original, previous);
    EXPECT_EQ(original | 5u, GetExecutionRestrictions());
    EXPECT_EQ(original | 5u, SetExecutionRestrictions(previous));
    EXPECT_EQ(original, GetExecutionRestrictions());
}
}
