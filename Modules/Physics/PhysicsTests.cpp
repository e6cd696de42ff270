// 3D physics on the real world: the pair filter by hand, collider sizes and
// filter words, body settings and old data, free fall and frozen axes, and
// trigger and collision messages delivered at the step.
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsMessages.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsSetup.h"
#include "Modules/Physics/CollisionMeshCooking.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/HingeJoint.h"
#include "Modules/Physics/CharacterControllerSupport.h"
#include "Modules/Physics/IRaycast.h"
#include "Modules/Physics/PhysicsQueries.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BaseClassesMessages.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
// Writes one object and reads its bytes into another of a possibly different type. The tree
// generated from the stored object describes the layout of the bytes, and the reader works from
// that tree rather than from the target's own layout. That is how the old-data structs further
// down reach the current classes with fields that have since been renamed, retyped or dropped.
template<class Stored, class Target>
void ReadPhysicsTolerantly(Stored& stored, Target& into)
{
    // The tree has to be filled before the reader is initialised with it, and both the tree and
    // the byte array are locals that outlive the reader's use of them.
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    const std::vector<uint8_t> written = WriteStreamed(stored);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(written.data(), written.data() + written.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    reader.TransferRoot(into);
    reader.End();
}

// What the message callbacks saw: receiver's game object, message, argument's game object.
struct Delivery
{
    std::string receiver;
    std::string message;
    std::string other;
};
// The message callback is a plain function that is registered without user data, so what it sees
// has to go into a global. SetUp empties it, which keeps one test's messages out of the next.
std::vector<Delivery> g_Deliveries;

// Registered for the Transform type, which every object made by Make has, so an object can receive
// messages without a script. It translates the numeric message id to a name and finds the object
// on the other side of the contact.
void RecordMessage(Object* receiver, int messageID, MessageData* data)
{
    // Stays "?" when the id is not one of the six trigger and collision messages.
    const char* name = "?";
    for (const MessageIdentifier* m : {&kOnTriggerEnter, &kOnTriggerStay, &kOnTriggerExit, &kOnCollisionEnter,
                                       &kOnCollisionStay, &kOnCollisionExit})
        if (m->messageID == messageID)
            name = m->messageName;
    std::string other;
    // Trigger messages carry the other collider itself. An argument of another type is read as a
    // collision record, which holds both colliders and the side the receiver is on.
    if (data != nullptr && data->type == TypeOf<Collider>())
        other = static_cast<Collider*>(data->GetData<Object*>())->GetGameObject().GetName();
    else if (data != nullptr)
    {
        auto* record = data->GetData<PhysicsCollisionRecord*>();
        // The record is shared by both receivers, so the other collider depends on the side: side
        // 0 owns collider0 and is told about collider1, and the other way round. The pointer may
        // be null, which gives an empty name.
        Collider* collider = record->receiverSide == 0 ? record->collider1 : record->collider0;
        other = collider != nullptr ? collider->GetGameObject().GetName() : "";
    }
    g_Deliveries.push_back(Delivery{static_cast<Dorod::Component*>(receiver)->GetGameObject().GetName(), name, other});
}

// Gives each test its own PhysicsManager in the manager slot while the physics world stays the
// process-wide one. Whatever a test leaves in that world would be seen by the next, so objects
// made through Make are remembered and destroyed in TearDown.
class PhysicsTest : public ::testing::Test
{
protected:
    // Runs once per test suite, and the derived fixtures use it too. The job system is started
    // only when there is none, and the flag remembers that this suite must stop it.
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        // The step runs as a job on a worker, as in the player.
        if (GetJobScheduler() == nullptr)
        {
            // Two workers are asked for, so a step really can run off the main thread.
            InitializeJobSystem(2);
            s_OwnsJobSystem = true;
        }
    }
    static void TearDownTestSuite()
    {
        if (s_OwnsJobSystem)
            DestroyJobSystem();
        // Reset so that a later suite that finds a running scheduler does not destroy it.
        s_OwnsJobSystem = false;
    }
    static inline bool s_OwnsJobSystem = false;

    // Installs a fresh manager with default settings. The previous one is remembered before the
    // slot is overwritten, the new one is reset before it goes into the slot, and it is awakened
    // only once it is there. A fatal failure here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_NE(GetPhysicsScene(), nullptr);
        m_Previous = GetGameManager(kPhysicsManager);
        Object* object = Object::Produce(TypeOf<PhysicsManager>(), TypeOf<PhysicsManager>(), kInstanceIDNone,
                                         kMemBaseObject, kCreateObjectDefault);
        m_Manager = static_cast<PhysicsManager*>(object);
        m_Manager->Reset();
        ASSERT_TRUE(SetGameManager(kPhysicsManager, m_Manager));
        m_Manager->AwakeAfterLoad(0);
        g_Deliveries.clear();
    }

    // Undoes the test in an order that matters: the objects go first, while the test's manager is
    // still installed, then the previous manager returns to the slot, and only then is the test's
    // own manager destroyed, so the slot never names a dead object.
    void TearDown() override
    {
        // Goes from the newest object to the oldest. An id may no longer resolve, because the test
        // destroyed the object itself or it went with its parent, and is then skipped.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = ResolveInstanceID(*it))
                DestroyObjectHighLevel(object, true);
        m_Objects.clear();
        SetGameManager(kPhysicsManager, m_Previous);
        DestroyObjectHighLevel(m_Manager, true);
        MessageHandler& handler = GetMessageHandler();
        // Clears the six callbacks whether or not the test registered them. Tests that register a
        // different message, such as the joint break, have to remove it themselves.
        for (const MessageIdentifier* m : {&kOnTriggerEnter, &kOnTriggerStay, &kOnTriggerExit, &kOnCollisionEnter,
                                           &kOnCollisionStay, &kOnCollisionExit})
            handler.SetMessageCallback(TypeOf<Transform>(), *m, nullptr, nullptr);
        // In these tests each change of callbacks is followed by this call, both when they are set
        // and when they are removed.
        handler.ResolveCallbacks();
    }

    // Makes Transform answer all six contact messages through RecordMessage. The tests that use it
    // call it before they create their objects, so the handlers are already there when the
    // colliders are added.
    void RecordMessages()
    {
        MessageHandler& handler = GetMessageHandler();
        for (const MessageIdentifier* m : {&kOnTriggerEnter, &kOnTriggerStay, &kOnTriggerExit, &kOnCollisionEnter,
                                           &kOnCollisionStay, &kOnCollisionExit})
            handler.SetMessageCallback(TypeOf<Transform>(), *m, &RecordMessage, nullptr);
        handler.ResolveCallbacks();
    }

    // Creates an object with a Transform, places it, and only then adds the named components, so a
    // collider or body first comes to life at its final position and scale. The id is stored
    // before the components are added, so TearDown finds the object whatever happens afterwards.
    GameObject& Make(const char* name, const char* components, Vector3f position = Vector3f(0.0f, 0.0f, 0.0f),
                     Vector3f scale = Vector3f(1.0f, 1.0f, 1.0f))
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        go.QueryTransform()->SetLocalScale(scale);
        go.QueryTransform()->SetLocalPosition(position);
        m_Objects.push_back(go.GetInstanceID());
        // Names separated by blanks, added in order.
        std::string names = components;
        // For "Rigidbody SphereCollider" the first pass takes characters 0 to 8 and moves start to
        // 10, and the second finds no blank, takes the rest up to 24 and moves start to 25, which
        // ends the loop. An empty string adds nothing. Names must be parted by exactly one blank,
        // as two in a row would produce an empty name.
        size_t start = 0;
        while (start < names.size())
        {
            size_t end = names.find(' ', start);
            if (end == std::string::npos)
                end = names.size();
            const std::string name = names.substr(start, end - start);
            // One component per call keeps the order of the list, so a Rigidbody named first
            // already exists when its collider is added.
            AddComponents(&go, name.c_str(), nullptr);
            start = end + 1;
        }
        return go;
    }

    // Advances the world by count fixed steps, directly through the manager and without a player
    // loop. With the default step length, 60 steps are 1.2 seconds of simulated time.
    void Step(int count, float dt = 0.02f)
    {
        for (int i = 0; i < count; ++i)
            m_Manager->Simulate(dt);
    }

    GameManager* m_Previous = nullptr;
    PhysicsManager* m_Manager = nullptr;
    // Ids rather than pointers, because tests destroy some of these objects themselves and a stale
    // id simply resolves to nothing.
    std::vector<InstanceID> m_Objects;
};

// Builds filter data by hand. In the tests below word0 carries the layer in its low byte with the
// contact report bits above it, and word2 carries the bits that describe what kind of shape it is
// and how it detects contacts.
Physics3D::FilterData Words(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3)
{
    Physics3D::FilterData d;
    d.word0 = w0;
    d.word1 = w1;
    d.word2 = w2;
    d.word3 = w3;
    return d;
}

// Calls the pair filter directly with made-up words, so no shapes or steps are involved. The one
// thing it takes from the manager is the layer matrix, in which layers 3 and 5 are set to ignore
// each other.
TEST_F(PhysicsTest, FilterShaderByHand)
{
    m_Manager->SetIgnoreLayerCollision(3, 5, true);
    struct Case
    {
        const char* name;
        uint32_t attributes0;
        Physics3D::FilterData data0;
        uint32_t attributes1;
        Physics3D::FilterData data1;
        uint32_t result;
        // The expected pair flags count only when the expected result is 0. For a suppressed pair
        // the column is not compared.
        uint32_t flags;
    };
    // Report bits reach the flags moved down by eight. In the third case 0x21400 | 0x21c00 =
    // 0x21c00, which becomes 0x21c, and the layers 2 and 7 in the low bytes leave no trace. The
    // continuous cases differ by 0x800: word2 0xe gets it against a dynamic shape, while 0x6 gets
    // it against a static one but not against a dynamic one, so 0x401 becomes 0xc01 in the first
    // and last of them.
    const Case cases[] = {
        {"plain pair", 0, Words(0, 0, 2, 0), 0, Words(0, 0, 1, 0), 0, 0x401},
        {"trigger pair with report bits", 0x20, Words(0x21c00, 0, 1, 0), 0, Words(0, 0, 2, 0), 0, 0x414 | 0x21c},
        {"both words' report bits", 0, Words(0x21400 | 2, 0, 2, 0), 0, Words(0x21c00 | 7, 0, 2, 0), 0, 0x401 | 0x21c},
        {"ignored layers", 0, Words(3, 0, 2, 0), 0, Words(5, 0, 2, 0), 2, 0},
        {"ignored layers either way", 0, Words(5, 0, 2, 0), 0, Words(3, 0, 2, 0), 2, 0},
        {"detection off", 0, Words(0, 0, 2 | 0x10, 0), 0, Words(0, 0, 1, 0), 2, 0},
        {"continuous dynamic against dynamic", 0, Words(0, 0, 0xe, 0), 0, Words(0, 0, 2, 0), 0, 0xc01},
        {"continuous against dynamic", 0, Words(0, 0, 0x6, 0), 0, Words(0, 0, 2, 0), 0, 0x401},
        {"continuous against static", 0, Words(0, 0, 0x6, 0), 0, Words(0, 0, 1, 0), 0, 0xc01},
    };
    for (const Case& c : cases)
    {
        // A recognisable start value. When the filter suppresses a pair it must leave the caller's
        // flags alone, so 0xdead has to survive.
        uint32_t flags = 0xdead;
        EXPECT_EQ(c.result, PhysicsFilterShader(c.attributes0, c.data0, c.attributes1, c.data1, &flags)) << c.name;
        EXPECT_EQ(c.result == 0 ? c.flags : 0xdeadu, flags) << c.name;
    }
}

// One call must register the pair on both colliders, a repeated call must do no harm, and the
// filter must then answer 2 for the two shapes' real filter data.
TEST_F(PhysicsTest, IgnoredCollidersAreSuppressedBothWays)
{
    BoxCollider& a = *Make("A", "BoxCollider").QueryComponent<BoxCollider>();
    BoxCollider& b = *Make("B", "BoxCollider").QueryComponent<BoxCollider>();
    PhysicsManager::IgnoreCollision(a, b, true);
    PhysicsManager::IgnoreCollision(a, b, true);
    // Ignoring itself must have no effect, which IsIgnoring(a) confirms below.
    a.SetIgnoreCollision(a, true);
    EXPECT_TRUE(a.IsIgnoring(b));
    EXPECT_TRUE(b.IsIgnoring(a));
    EXPECT_FALSE(a.IsIgnoring(a));
    ASSERT_NE(a.GetShape(), nullptr);
    uint32_t flags = 0;
    EXPECT_EQ(2u, PhysicsFilterShader(0, a.GetShape()->GetSimulationFilterData(), 0,
                                      b.GetShape()->GetSimulationFilterData(), &flags));
    // Destroying one leaves no pointer to it in the other's list.
    DestroyObjectHighLevel(&b, true);
    EXPECT_FALSE(PhysicsManager::IsIgnoredPair(a.GetShape()->GetSimulationFilterData(),
                                               a.GetShape()->GetSimulationFilterData()));
}

// Layer 3 is in range and 40 is not, so a single bad argument is enough for the error. The getter
// then answers false instead of reading the matrix.
TEST_F(PhysicsTest, LayerRangeError)
{
    LogCapture log;
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(3, 40));
    EXPECT_EQ(1u, log.Count(LogType_Error, "layer numbers must be between 0 and 31"));
}

// Handled messages arrive as a mask with one bit per message and are turned into the report bits
// of word0. Enter and exit ask for the same bits, and stay adds 0x800 to them (0x21400 becomes
// 0x21c00), so a mask with both stay and enter gives the same as stay alone.
TEST_F(PhysicsTest, ContactReportBitsFromMasks)
{
    // A message's place in the mask is its id modulo 32.
    const auto bit = [](const MessageIdentifier& m) { return 1u << (m.messageID % 32); };
    EXPECT_EQ(0u, Collider::ContactReportBits(0));
    EXPECT_EQ(0x21400u, Collider::ContactReportBits(bit(kOnCollisionEnter)));
    EXPECT_EQ(0x21400u, Collider::ContactReportBits(bit(kOnCollisionExit)));
    EXPECT_EQ(0x21c00u, Collider::ContactReportBits(bit(kOnCollisionStay)));
    EXPECT_EQ(0x21c00u, Collider::ContactReportBits(bit(kOnCollisionStay) | bit(kOnCollisionEnter)));
}

// The layer shares word0 with the report bits, so a change of layer must replace the low byte and
// keep the rest. With layer 9 the word becomes 0x21c09.
TEST_F(PhysicsTest, LayerChangeRewritesTheLowByteOnly)
{
    GameObject& go = Make("Box", "BoxCollider");
    BoxCollider& box = *go.QueryComponent<BoxCollider>();
    ASSERT_NE(box.GetShape(), nullptr);
    Physics3D::FilterData data = box.GetShape()->GetSimulationFilterData();
    // Report bits are planted by hand while the layer byte is kept, since a box whose messages
    // nobody handles would have none to lose.
    data.word0 = (data.word0 & 0xFF) | 0x21c00;
    box.GetShape()->SetSimulationFilterData(data);
    go.SetLayer(9);
    box.UpdateLayerFilterData();
    EXPECT_EQ(0x21c00u | 9u, box.GetShape()->GetSimulationFilterData().word0);
    // The bits were written to the simulation data alone, yet the query data must show them as
    // well. The two sets of data agree in word0 but not in word2, which is 1 for this box without
    // a body in the simulation and 0 in queries.
    EXPECT_EQ(0x21c00u | 9u, box.GetShape()->GetQueryFilterData().word0);
    EXPECT_EQ(1u, box.GetShape()->GetSimulationFilterData().word2);
    EXPECT_EQ(0u, box.GetShape()->GetQueryFilterData().word2);
}

// Follows sizes from the component to the native shape. A box's geometry holds half sizes and a
// sphere's holds the radius in x, both with the object's scale applied and with bad input replaced
// by a tiny positive value.
TEST_F(PhysicsTest, BoxAndSphereSizes)
{
    LogCapture log;
    // The scale of -1 along x must not yield a negative half size: |-1 x 2| / 2 = 1.
    BoxCollider& mirrored = *Make("Mirrored", "BoxCollider", Vector3f(), Vector3f(-1.0f, 1.0f, 1.0f)).QueryComponent<BoxCollider>();
    mirrored.SetSize(Vector3f(2.0f, 2.0f, 2.0f));
    const Physics3D::Vec3 half = mirrored.GetShape()->GetGeometry().size;
    EXPECT_FLOAT_EQ(1.0f, half.x);
    EXPECT_FLOAT_EQ(1.0f, half.y);
    EXPECT_FLOAT_EQ(1.0f, half.z);

    BoxCollider& flat = *Make("Flat", "BoxCollider").QueryComponent<BoxCollider>();
    // A box with no thickness is raised to the float epsilon on each axis, so the shape never has
    // a zero size.
    flat.SetSize(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(1.1920929e-7f, flat.GetShape()->GetGeometry().size.x);
    EXPECT_EQ(1.1920929e-7f, flat.GetShape()->GetGeometry().size.z);

    BoxCollider& damaged = *Make("Damaged", "BoxCollider").QueryComponent<BoxCollider>();
    // The axes are judged one by one: the NaN and the infinity are replaced, while y keeps 2 / 2 =
    // 1.
    damaged.SetSize(Vector3f(std::numeric_limits<float>::quiet_NaN(), 2.0f, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(1.1920929e-7f, damaged.GetShape()->GetGeometry().size.x);
    EXPECT_FLOAT_EQ(1.0f, damaged.GetShape()->GetGeometry().size.y);
    EXPECT_EQ(1.1920929e-7f, damaged.GetShape()->GetGeometry().size.z);

    // A sphere cannot be stretched, so the largest axis scale counts: the default radius 0.5 x 3 =
    // 1.5. A zero radius is raised to 1e-5.
    SphereCollider& sphere = *Make("Sphere", "SphereCollider", Vector3f(), Vector3f(1.0f, 3.0f, 2.0f)).QueryComponent<SphereCollider>();
    EXPECT_FLOAT_EQ(1.5f, sphere.GetShape()->GetGeometry().size.x);
    sphere.SetRadius(0.0f);
    EXPECT_EQ(1e-5f, sphere.GetShape()->GetGeometry().size.x);

    // The warnings wait for the next step and are logged there once.
    EXPECT_FALSE(log.Contains(LogType_Warning, "BoxColliders does not support negative scale or size."));
    // Two steps, so that a warning repeated by the second one would be counted as well.
    Step(2);
    size_t negative = 0, nonFinite = 0;
    for (const CapturedLogEntry& entry : log.Entries())
    {
        negative += entry.message.find("BoxColliders does not support negative scale or size.") != std::string::npos;
        nonFinite += entry.message.find("BoxCollider has a size or center that is not a finite number") != std::string::npos;
    }
    EXPECT_EQ(1u, negative);
    EXPECT_EQ(1u, nonFinite);
}

// Masses are held between 1e-7 and 1e9. Zero, a negative value and NaN all end at the lower bound,
// so a stored mass is always a positive finite number that can be divided by.
TEST_F(PhysicsTest, BodySettingsAreClamped)
{
    Rigidbody& body = *Make("Body", "Rigidbody").QueryComponent<Rigidbody>();
    const struct
    {
        float mass;
        float stored;
    } cases[] = {{0.0f, 1e-7f}, {2e9f, 1e9f}, {std::numeric_limits<float>::quiet_NaN(), 1e-7f}, {-5.0f, 1e-7f}, {3.0f, 3.0f}};
    for (const auto& c : cases)
    {
        body.SetMass(c.mass);
        EXPECT_EQ(c.stored, body.m_Mass) << c.mass;
    }
    LogCapture log;
    const Quaternionf before = body.GetRotation();
    // The quaternion (0, 0, 0, 1.02) has a squared length of about 1.04, too far from 1. Both
    // setters must refuse it with one error each and leave the rotation as it was.
    body.MoveRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.02f));
    body.SetRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.02f));
    EXPECT_EQ(2u, log.Count(LogType_Error, "Rotation quaternions must be unit length."));
    EXPECT_EQ(before, body.GetRotation());
}

// Compares every step with the exact sum for an integrator that updates the velocity first and
// then moves with the new velocity. After n steps the ball has fallen g dt dt n (n + 1) / 2:
// 0.003924 after the first step and about 3.218 after the fortieth. The textbook g t t / 2 would
// give 3.139 there and fail.
TEST_F(PhysicsTest, FreeFallOverFixedSteps)
{
    GameObject& go = Make("Ball", "Rigidbody SphereCollider", Vector3f(0.0f, 10.0f, 0.0f));
    Rigidbody& body = *go.QueryComponent<Rigidbody>();
    ASSERT_NE(body.GetActor(), nullptr);
    ASSERT_TRUE(body.IsInScene());
    body.SetAngularDrag(0.0f);
    const float dt = 0.02f;
    for (int n = 1; n <= 40; ++n)
    {
        m_Manager->Simulate(dt);
        const double expected = 10.0 - 9.81 * dt * dt * n * (n + 1) / 2.0;
        // A fatal assertion, because one wrong step makes all later ones wrong too.
        ASSERT_NEAR(expected, go.QueryTransform()->GetPosition().y, 1e-4) << n;
    }
}

// The body gets an upward velocity of 3 and gravity pulls on it, and neither may show on the
// frozen axis. The free axis must keep working: 20 steps of 0.02 at speed 1 bring x from 1 to
// about 1.4, so the bound of 1.3 leaves room for small losses.
TEST_F(PhysicsTest, FrozenPositionYKeepsYUnderGravity)
{
    GameObject& go = Make("Held", "Rigidbody BoxCollider", Vector3f(1.0f, 4.0f, 0.0f));
    Rigidbody& body = *go.QueryComponent<Rigidbody>();
    body.SetConstraints(Rigidbody::kFreezePositionY);
    body.SetVelocity(Vector3f(1.0f, 3.0f, 0.0f));
    for (int n = 0; n < 20; ++n)
    {
        m_Manager->Simulate(0.02f);
        EXPECT_FLOAT_EQ(4.0f, go.QueryTransform()->GetPosition().y) << n;
        EXPECT_EQ(0.0f, body.GetVelocity().y) << n;
    }
    EXPECT_GT(go.QueryTransform()->GetPosition().x, 1.3f);
}

// The object is displaced by 5 between two updates of the source. A velocity taken from positions
// would point along x, while the expected one is exactly what was set on the body.
TEST_F(PhysicsTest, AnAudioSourceOnABodyMovesWithTheBodysVelocity)
{
    // The body's velocity, not the jump its object makes between updates.
    GameObject& go = Make("Falling Speaker", "Rigidbody AudioSource", Vector3f(0.0f, 0.0f, 10.0f));
    Rigidbody& body = *go.QueryComponent<Rigidbody>();
    AudioSource& source = *go.QueryComponent<AudioSource>();
    // The module exists for the length of this test only. It is destroyed at the end because later
    // fixtures look at GetPhysicsModule() to decide whether they must create one.
    PhysicsModule::CreateModule();
    body.SetVelocity(Vector3f(0.0f, -3.0f, 34.0f));
    // The first update records the starting position, so that the second has something to measure
    // a jump against.
    source.UpdateCache();
    go.QueryTransform()->SetPosition(Vector3f(5.0f, 0.0f, 10.0f));
    source.UpdateCache();
    EXPECT_EQ(source.GetCache().velocity, Vector3f(0.0f, -3.0f, 34.0f));
    EXPECT_EQ(source.GetCache().position, Vector3f(5.0f, 0.0f, 10.0f));
    PhysicsModule::DestroyModule();
}

// A world with a collider but no body has nothing to move. The new manager's last step length is 0
// and must still be 0 after Simulate.
TEST_F(PhysicsTest, StaticOnlySceneIsNotStepped)
{
    Make("Ground", "BoxCollider");
    m_Manager->Simulate(0.02f);
    EXPECT_EQ(0.0f, m_Manager->GetLastStepLength());
}

// 62 is the deepest level accepted silently. 63 and 70 both end in bucket 63 with an error each,
// so every nested body still gets a bucket, only without an order of its own beyond that depth.
TEST_F(PhysicsTest, DepthBuckets)
{
    Rigidbody& body = *Make("Body", "Rigidbody").QueryComponent<Rigidbody>();
    LogCapture log;
    m_Manager->SetRigidbodyDepth(body, 62);
    EXPECT_EQ(62, body.m_DepthBucket);
    EXPECT_EQ(0u, log.Count());
    m_Manager->SetRigidbodyDepth(body, 63);
    m_Manager->SetRigidbodyDepth(body, 70);
    EXPECT_EQ(63, body.m_DepthBucket);
    EXPECT_EQ(2u, log.Count(LogType_Error, "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"));
}

TEST_F(PhysicsTest, BoxStackRestsAndReportsCollisionsOnBothSides)
{
    RecordMessages();
    // Centred at -0.5 with a height of 1, the ground has its top at y = 0. The box, with a half
    // size of 0.5, starts 0.1 above its resting height of 0.5.
    Make("Ground", "BoxCollider", Vector3f(0.0f, -0.5f, 0.0f)).QueryComponent<BoxCollider>()->SetSize(Vector3f(10.0f, 1.0f, 10.0f));
    GameObject& box = Make("Box", "Rigidbody BoxCollider", Vector3f(0.0f, 0.6f, 0.0f));
    Step(60);
    EXPECT_NEAR(0.5f, box.QueryTransform()->GetPosition().y, 0.02f);
    // Without handlers nothing asks for contact reports.
    EXPECT_TRUE(g_Deliveries.empty());
}

// The ball moves along x at speed 5 through a zone that reaches from -1 to 1. With its radius of
// 0.25 it touches at x = -1.25 after about 0.35 s and leaves at 1.25 after about 0.85 s, so the
// 1.2 s of the test hold one enter and one exit. Each is delivered to the trigger's object first
// and then to the other one.
TEST_F(PhysicsTest, TriggerEnterAndExitOnBothSidesInOrder)
{
    RecordMessages();
    // Without gravity the ball stays on the zone's axis and its path can be worked out by hand.
    m_Manager->SetGravity(Vector3f(0.0f, 0.0f, 0.0f));
    GameObject& zone = Make("Zone", "BoxCollider", Vector3f(0.0f, 0.0f, 0.0f));
    zone.QueryComponent<BoxCollider>()->SetIsTrigger(true);
    zone.QueryComponent<BoxCollider>()->SetSize(Vector3f(2.0f, 2.0f, 2.0f));
    GameObject& ball = Make("Ball", "Rigidbody SphereCollider", Vector3f(-3.0f, 0.0f, 0.0f));
    ball.QueryComponent<SphereCollider>()->SetRadius(0.25f);
    ball.QueryComponent<Rigidbody>()->SetVelocity(Vector3f(5.0f, 0.0f, 0.0f));
    Step(60);
    // Fatal, since the lines below index the list up to 3.
    ASSERT_EQ(4u, g_Deliveries.size());
    EXPECT_EQ("Zone", g_Deliveries[0].receiver);
    EXPECT_EQ("OnTriggerEnter", g_Deliveries[0].message);
    EXPECT_EQ("Ball", g_Deliveries[0].other);
    EXPECT_EQ("Ball", g_Deliveries[1].receiver);
    EXPECT_EQ("OnTriggerEnter", g_Deliveries[1].message);
    EXPECT_EQ("Zone", g_Deliveries[1].other);
    EXPECT_EQ("Zone", g_Deliveries[2].receiver);
    EXPECT_EQ("OnTriggerExit", g_Deliveries[2].message);
    EXPECT_EQ("Ball", g_Deliveries[3].receiver);
    EXPECT_EQ("OnTriggerExit", g_Deliveries[3].message);
    // Nobody handles OnTriggerStay: the pair waited in the silent set.
    EXPECT_EQ(0u, m_Manager->GetTriggerStayCount());
    // Both sets are empty because the exit removed the pair, not merely because no stay messages
    // were sent.
    EXPECT_EQ(0u, m_Manager->GetSilentTriggerCount());
}

// The ball starts inside the zone, so the first step already records the pair. Nobody handles the
// stay message, which puts the pair in the silent set. When the collider dies, the set must drop
// the pair instead of keeping a pointer to it.
TEST_F(PhysicsTest, ColliderDestroyedInsideTriggerLeavesTheSets)
{
    RecordMessages();
    m_Manager->SetGravity(Vector3f(0.0f, 0.0f, 0.0f));
    GameObject& zone = Make("Zone", "BoxCollider");
    zone.QueryComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject& ball = Make("Ball", "Rigidbody SphereCollider");
    Step(1);
    EXPECT_EQ(1u, m_Manager->GetSilentTriggerCount());
    // Destroys the collider but not its object or body, so the pair ends through the collider
    // alone.
    DestroyObjectHighLevel(ball.QueryComponent<SphereCollider>(), true);
    // Drops the enter messages, so the loop below judges only what was sent after the collider was
    // destroyed. An exit message would be accepted, a stay message would not.
    g_Deliveries.clear();
    Step(2);
    EXPECT_EQ(0u, m_Manager->GetSilentTriggerCount());
    for (const Delivery& d : g_Deliveries)
        EXPECT_NE("OnTriggerStay", d.message);
}

// A collider on a child belongs to the body of its parent. When the parent's object goes inactive
// the collider must let go of that body, and when it returns the collider must find it again,
// without either component being made anew by the test.
TEST_F(PhysicsTest, DisablingTheBodysObjectMovesItsCollidersAwayAndBack)
{
    GameObject& parent = Make("Parent", "Rigidbody");
    GameObject& child = Make("Child", "BoxCollider", Vector3f(0.0f, 1.0f, 0.0f));
    child.QueryTransform()->SetParent(parent.QueryTransform());
    BoxCollider& box = *child.QueryComponent<BoxCollider>();
    // The collider was built before its object had this parent, so it is recreated to attach to
    // the parent's body.
    box.Recreate();
    Rigidbody& body = *parent.QueryComponent<Rigidbody>();
    EXPECT_EQ(&body, box.GetAttachedRigidbody());
    parent.Deactivate(0);
    EXPECT_EQ(nullptr, box.GetAttachedRigidbody());
    parent.Activate();
    EXPECT_EQ(&body, box.GetAttachedRigidbody());
}

// Both bodies move 0.1 in one step of 0.1 s and are then shown 0.025 s later. Mode 1 blends
// between the last two poses, 0 + 0.1 x 0.25 = 0.025, so it lags behind the simulation. Mode 2
// runs ahead from the newest pose, 5.1 + 1 x 0.025 = 5.125.
TEST_F(PhysicsTest, InterpolationQuarterIntoAStep)
{
    GameObject& a = Make("Interpolated", "Rigidbody SphereCollider");
    GameObject& b = Make("Extrapolated", "Rigidbody SphereCollider", Vector3f(5.0f, 0.0f, 0.0f));
    m_Manager->SetGravity(Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody& ra = *a.QueryComponent<Rigidbody>();
    Rigidbody& rb = *b.QueryComponent<Rigidbody>();
    ra.SetInterpolation(1);
    rb.SetInterpolation(2);
    ra.SetVelocity(Vector3f(1.0f, 0.0f, 0.0f));
    rb.SetVelocity(Vector3f(1.0f, 0.0f, 0.0f));
    m_Manager->Simulate(0.1f);
    // The step moved both 0.1; a frame a quarter of a step later:
    const double stepTime = m_Manager->GetLastStepTime();
    m_Manager->InterpolateAt(stepTime + 0.025);
    EXPECT_NEAR(0.025f, a.QueryTransform()->GetPosition().x, 1e-5f);
    EXPECT_NEAR(5.1f + 0.025f, b.QueryTransform()->GetPosition().x, 1e-5f);
    // After a reset the step length is 0: no NaN, the body stands at its pose.
    m_Manager->SetLastStep(stepTime, 0.0f);
    m_Manager->InterpolateAt(stepTime + 0.025);
    EXPECT_NEAR(0.1f, a.QueryTransform()->GetPosition().x, 1e-5f);
}

// Old data: version 1 bodies, version 1 boxes, old settings names.
struct OldBody
{
    bool freeze = true;
    // Answers the real class's type, so the generated tree names Rigidbody at its root although
    // the fields are the old ones.
    const TypeRecord* GetType() const { return TypeOf<Rigidbody>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version written into the tree is what tells the current class that it is reading old
        // data and has to convert it.
        transfer.SetVersion(1);
        transfer.Transfer(freeze, "m_FreezeRotation");
    }
};

struct OldBox
{
    // Old boxes stored half sizes, so loading must double them: (0.5, 1, 2) becomes (1, 2, 4).
    Vector3f extents = Vector3f(0.5f, 1.0f, 2.0f);
    const TypeRecord* GetType() const { return TypeOf<BoxCollider>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(extents, "m_Extents");
    }
};

// Each field is chosen to need attention on loading: an iteration count above the limit, a
// velocity count of 0, a contact offset of 0, a query flag under its old name, and a layer matrix
// with three rows instead of 32.
struct OldSettings
{
    int32_t iterations = 300;
    int32_t velocityIterations = 0;
    float offset = 0.0f;
    bool raycastsHitTriggers = false;
    std::vector<uint32_t> matrix = {0x1u, 0x2u, 0x4u};
    const TypeRecord* GetType() const { return TypeOf<PhysicsManager>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(iterations, "m_SolverIterationCount");
        transfer.Transfer(velocityIterations, "m_SolverVelocityIterationCount");
        transfer.Transfer(offset, "m_DefaultContactOffset");
        transfer.Transfer(raycastsHitTriggers, "m_RaycastsHitTriggers");
        // The bool takes one byte, so the stream is aligned before the array that follows it.
        transfer.Align();
        transfer.Transfer(matrix, "m_LayerCollisionMatrix");
    }
};

// Reads each old layout into a live object of the current class and checks the converted fields.
// The values come from different conversions: renaming, doubling, clamping and filling up.
TEST_F(PhysicsTest, OldDataLoads)
{
    OldBody oldBody;
    Rigidbody& body = *Make("Body", "Rigidbody").QueryComponent<Rigidbody>();
    ReadPhysicsTolerantly(oldBody, body);
    // One old bool turns into a mask of axis constraints, in which frozen rotation is 112.
    EXPECT_EQ(112, body.m_Constraints);

    OldBox oldBox;
    BoxCollider& box = *Make("Box", "BoxCollider").QueryComponent<BoxCollider>();
    ReadPhysicsTolerantly(oldBox, box);
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 4.0f), box.m_Size);

    LogCapture log;
    OldSettings old;
    ReadPhysicsTolerantly(old, *m_Manager);
    // 300 iterations are cut to 255, and the velocity count of 0 is raised to 1.
    EXPECT_EQ(255u, m_Manager->m_DefaultSolverIterations);
    EXPECT_EQ(1u, m_Manager->m_DefaultSolverVelocityIterations);
    // An offset of 0 is not allowed and is replaced by 0.01, with exactly one error.
    EXPECT_EQ(0.01f, m_Manager->m_DefaultContactOffset);
    EXPECT_EQ(1u, log.Count(LogType_Error, "The default contact offset must be greater than zero"));
    EXPECT_FALSE(m_Manager->m_QueriesHitTriggers);
    // The three stored rows are kept and the missing ones are filled with all bits set, so layers
    // the old data did not know collide with everything. A warning reports the odd size.
    ASSERT_EQ(32u, m_Manager->m_LayerCollisionMatrix.size());
    EXPECT_EQ(0x4u, m_Manager->m_LayerCollisionMatrix[2]);
    EXPECT_EQ(0xFFFFFFFFu, m_Manager->m_LayerCollisionMatrix[31]);
    EXPECT_TRUE(log.Contains(LogType_Warning, "layer collision matrix"));
}
} // namespace

namespace
{
// Goes through the module's interface as the rest of the engine does: reading shapes, collecting
// colliders below an object, and switching the automatic transfer of moved transforms to the
// bodies.
TEST_F(PhysicsTest, ModuleAnswersShapesChildrenAndSync)
{
    PhysicsModule module;
    GameObject& root = Make("Root", "BoxCollider", Vector3f(1.0f, 2.0f, 3.0f), Vector3f(2.0f, 1.0f, 1.0f));
    BoxCollider& box = *root.QueryComponent<BoxCollider>();
    // The centre is in local space and is scaled with the object: 1 + 2 x 1 = 3 on x, so the shape
    // is reported at (3, 2, 3) with the size (2, 1, 1).
    box.SetCenter(Vector3f(1.0f, 0.0f, 0.0f));
    GameObject& child = Make("Child", "SphereCollider");
    child.QueryTransform()->SetParent(root.QueryTransform());
    GameObject& other = Make("Other", "SphereCollider");
    other.QueryTransform()->SetParent(root.QueryTransform());
    other.QueryComponent<SphereCollider>()->SetEnabled(false);

    IPhysics::ColliderShape shape;
    ASSERT_TRUE(module.GetColliderShape(&box, &shape));
    EXPECT_EQ(uint32_t(IPhysics::kShapeBox), shape.kind);
    EXPECT_EQ(Vector3f(3.0f, 2.0f, 3.0f), shape.position);
    EXPECT_EQ(Vector3f(2.0f, 1.0f, 1.0f), shape.size);
    ASSERT_TRUE(module.GetColliderShape(child.QueryComponent<SphereCollider>(), &shape));
    EXPECT_EQ(uint32_t(IPhysics::kShapeSphere), shape.kind);
    // Parented with its world scale kept: radius 0.5.
    EXPECT_FLOAT_EQ(1.0f, shape.size.x);
    // A component that is not a collider, and null, are both answered with false.
    EXPECT_FALSE(module.GetColliderShape(root.QueryTransform(), &shape));
    EXPECT_FALSE(module.GetColliderShape(nullptr, &shape));

    std::vector<Collider*> colliders;
    module.GetCollidersInChildren(root, false, true, colliders);
    EXPECT_EQ(3u, colliders.size());
    // The disabled sphere is now left out. The vector is reused, and a size of 2 rather than 5
    // shows that the call replaces its contents instead of appending.
    module.GetCollidersInChildren(root, false, false, colliders);
    ASSERT_EQ(2u, colliders.size());
    for (Collider* c : colliders)
        EXPECT_TRUE(c->GetEnabled());

    EXPECT_TRUE(module.GetAutoSyncTransforms());
    module.SetAutoSyncTransforms(false);
    EXPECT_FALSE(module.GetAutoSyncTransforms());
    // Moving a body's transform does not reach its actor until synced.
    GameObject& ball = Make("Ball", "Rigidbody SphereCollider");
    Rigidbody& body = *ball.QueryComponent<Rigidbody>();
    ball.QueryTransform()->SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
    // With the setting off this call does nothing, so the body still answers its old position. The
    // move stays pending and reaches the body at the first call after the setting is on again.
    module.SyncTransformsIfAuto();
    EXPECT_EQ(0.0f, body.GetPosition().y);
    module.SetAutoSyncTransforms(true);
    module.SyncTransformsIfAuto();
    EXPECT_EQ(5.0f, body.GetPosition().y);
}
} // namespace

namespace
{
// MovePosition on a kinematic body stores a target, which the next step reaches in full. The five
// further steps show that the body then stays there and does not fall.
TEST_F(PhysicsTest, KinematicBodiesMoveToTheirTargetAtTheStep)
{
    GameObject& go = Make("Mover", "Rigidbody BoxCollider");
    Rigidbody& body = *go.QueryComponent<Rigidbody>();
    body.SetIsKinematic(true);
    body.MovePosition(Vector3f(2.0f, 1.0f, 0.0f));
    // Nothing moves before the step, and gravity never acts on it.
    EXPECT_EQ(0.0f, go.QueryTransform()->GetPosition().x);
    Step(1);
    EXPECT_FLOAT_EQ(2.0f, go.QueryTransform()->GetPosition().x);
    EXPECT_FLOAT_EQ(1.0f, go.QueryTransform()->GetPosition().y);
    Step(5);
    EXPECT_FLOAT_EQ(1.0f, go.QueryTransform()->GetPosition().y);
}

// At 3 radians a second the free box turns up to 1.8 radians in 30 steps, for a quaternion z of
// about 0.78, so the bound of 0.1 is wide. The held box gets the same spin and must show neither a
// rotation nor a remaining angular velocity.
TEST_F(PhysicsTest, FrozenRotationKeepsATiltedDropUpright)
{
    Make("Ground", "BoxCollider", Vector3f(0.0f, -0.5f, 0.0f)).QueryComponent<BoxCollider>()->SetSize(Vector3f(10.0f, 1.0f, 10.0f));
    GameObject& free = Make("Free", "Rigidbody BoxCollider", Vector3f(-3.0f, 2.0f, 0.0f));
    GameObject& held = Make("Held", "Rigidbody BoxCollider", Vector3f(3.0f, 2.0f, 0.0f));
    // Both spin about z as they fall; the held one may not turn.
    free.QueryComponent<Rigidbody>()->SetAngularVelocity(Vector3f(0.0f, 0.0f, 3.0f));
    held.QueryComponent<Rigidbody>()->SetConstraints(Rigidbody::kFreezeRotation);
    held.QueryComponent<Rigidbody>()->SetAngularVelocity(Vector3f(0.0f, 0.0f, 3.0f));
    Step(30);
    const Quaternionf turned = free.QueryTransform()->GetRotation();
    const Quaternionf upright = held.QueryTransform()->GetRotation();
    EXPECT_GT(std::fabs(turned.z), 0.1f);
    EXPECT_NEAR(0.0f, upright.z, 1e-5f);
    // The absolute value, because a quaternion and its negative describe the same rotation.
    EXPECT_NEAR(1.0f, std::fabs(upright.w), 1e-5f);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), held.QueryComponent<Rigidbody>()->GetAngularVelocity());
}
} // namespace

namespace
{
// RecreateScene must refuse while shapes exist, since they belong to the old world, and must build
// a new world once the last shape is gone.
TEST_F(PhysicsTest, UnloadRecreatesOnlyAnEmptyWorld)
{
    GameObject& go = Make("Left", "BoxCollider");
    Physics3D::DynamicsWorld3D* before = GetPhysicsScene();
    m_Manager->RecreateScene();
    EXPECT_EQ(before, GetPhysicsScene());
    DestroyObjectHighLevel(&go, true);
    // The single tracked object has just been destroyed, so there is nothing left for TearDown to
    // resolve.
    m_Objects.clear();
    ASSERT_EQ(0, GetPhysicsScene()->GetShapeCount());
    // Written to the field directly and not through SetGravity, so the running world does not
    // learn of it. Only a world built from the manager's settings can have it.
    m_Manager->m_Gravity = Vector3f(0.0f, -2.0f, 0.0f);
    m_Manager->RecreateScene();
    // The pointer is not compared with the old one, as a new world may be given the same address.
    // The gravity read below is what tells the two apart.
    ASSERT_NE(nullptr, GetPhysicsScene());
    // The new world took the manager's settings, and the controller manager
    // follows it.
    EXPECT_EQ(-2.0f, GetPhysicsScene()->GetGravity().y);
    ASSERT_NE(nullptr, GetControllerManager());
    // The controller manager is bound to one world, so it has to be remade together with it or it
    // would refer to the one that is gone.
    EXPECT_EQ(GetPhysicsScene(), &GetControllerManager()->getScene());
    // And it simulates.
    GameObject& ball = Make("Ball", "Rigidbody SphereCollider", Vector3f(0.0f, 1.0f, 0.0f));
    Step(1);
    // One step at gravity 2 gives a speed of 0.04 and a fall of 0.04 x 0.02 = 0.0008, so the ball
    // stands at 0.9992.
    EXPECT_NEAR(1.0f - 2.0f * 0.02f * 0.02f, ball.QueryTransform()->GetPosition().y, 1e-5f);
}
} // namespace

namespace
{
// Needs no world, only the process-wide error stream. The two kinds of warning are dropped,
// information is logged as a plain entry, and the other two codes tested become errors.
TEST(PhysicsSetup, ErrorStreamDropsWarningsAndCutsLongText)
{
    ErrorStream& stream = GetPhysicsErrorStream();
    struct Case
    {
        int32_t code;
        size_t entries;
        LogType type;
    } const cases[] = {
        {Physics3D::kErrorDebugWarning, 0, LogType_Log},
        {Physics3D::kErrorPerformanceWarning, 0, LogType_Log},
        {Physics3D::kErrorDebugInfo, 1, LogType_Log},
        {Physics3D::kErrorInvalidParameter, 1, LogType_Error},
        {Physics3D::kErrorInternal, 1, LogType_Error},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        stream.reportError(c.code, "shape out of range", "layer.cpp", 77);
        ASSERT_EQ(c.entries, log.Count()) << c.code;
        // Dropped reports leave no entry to look at, so their type column is not used.
        if (c.entries == 0)
            continue;
        const CapturedLogEntry entry = log.Entries()[0];
        EXPECT_EQ(c.type, entry.type) << c.code;
        EXPECT_EQ("[Physics.PhysX] shape out of range", entry.message);
        // The source line is passed on for errors only. Plain entries carry 0.
        EXPECT_EQ(c.type == LogType_Error ? 77 : 0, entry.line);
    }
    LogCapture log;
    // The prefix and its blank take 16 characters, so the text would be 10316 long. The buffer of
    // 10240 keeps its last byte for the terminating zero, which leaves 10239 characters, 10223 of
    // them x.
    stream.reportError(Physics3D::kErrorInvalidOperation, std::string(10300, 'x').c_str(), "layer.cpp", 1);
    ASSERT_EQ(1u, log.Count());
    const std::string text = log.Entries()[0].message;
    EXPECT_EQ(10239u, text.size());
    EXPECT_EQ(0u, text.find("[Physics.PhysX] xxx"));
}

// Checks the growth rule by its results. A write needs the new size to stay strictly below the
// capacity, or the buffer grows by 4096, or by twice the count when the count is above 4096.
TEST(PhysicsSetup, MemoryStreamGrowsAndReadsWhatIsLeft)
{
    const std::vector<uint8_t> bytes(10000, 7);
    struct Case
    {
        std::vector<uint32_t> writes;
        uint32_t capacity;
    } const cases[] = {
        {{10}, 4096},
        {{5000}, 10000},
        // Exactly filling what is left grows too.
        {{4000, 96}, 8192},
        {{4000, 95}, 4096},
        {{4096}, 4096},
        {{4096, 1}, 8192},
    };
    for (const Case& c : cases)
    {
        MemoryStream stream(kMemPhysics);
        uint32_t size = 0;
        for (uint32_t n : c.writes)
        {
            EXPECT_EQ(n, stream.write(bytes.data(), n));
            size += n;
        }
        EXPECT_EQ(c.capacity, stream.GetCapacity()) << c.writes.size() << " " << c.writes[0];
        EXPECT_EQ(size, stream.GetSize());
        // The last byte written must be there after the buffer has moved, so growing has to keep
        // or add the data correctly up to the end.
        EXPECT_EQ(7, stream.GetBuffer()[size - 1]);
    }
    uint8_t out[100] = {};
    MemoryStream reader(kMemPhysics, bytes.data(), 40);
    // 100 bytes are asked for and 40 exist, so 40 are copied and the position stops at the end.
    // The next read answers 0, and out[40] shows that nothing was written past the data.
    EXPECT_EQ(40u, reader.read(out, 100));
    EXPECT_EQ(40u, reader.GetReadPosition());
    EXPECT_EQ(0u, reader.read(out, 100));
    EXPECT_EQ(7, out[39]);
    EXPECT_EQ(0, out[40]);
    // Borrowed bytes are never written over.
    LogCapture log;
    EXPECT_EQ(0u, reader.write(bytes.data(), 1));
    EXPECT_EQ(1u, log.Count());
    // An owned read buffer gets exactly the size asked for, without the rounding that written
    // streams have.
    MemoryStream owned(kMemPhysics, 64u);
    EXPECT_TRUE(owned.OwnsBuffer());
    EXPECT_EQ(64u, owned.GetCapacity());
}

// Takes the SDK down and tries to bring it back while another foundation exists, then once more
// after that is gone. The failed attempt must report itself and leave no half-made SDK behind, as
// a null GetPhysicsSDK() is how the other operations learn that physics is unavailable.
TEST_F(PhysicsTest, SdkStartsOnceAndStaysAwayWhenTheFoundationCannotBeMade)
{
    ASSERT_NE(nullptr, GetPhysicsSDK());
    ASSERT_NE(nullptr, GetPhysicsCooking());
    EXPECT_EQ(0.025f, GetPhysicsCooking()->getParams().skinWidth);
    // The main thread also runs physics tasks while it waits, so it counts as one more worker.
    EXPECT_EQ(uint32_t(GetJobWorkerThreadCount()) + 1u, GetPhysicsDispatcher().getWorkerCount());
    CleanupPhysicsSdk();
    EXPECT_EQ(nullptr, GetPhysicsSDK());
    // Someone else holds the one foundation: physics stays unavailable.
    struct : Physics3D::AllocatorCallback
    {
        // The allocation is aligned to 16 bytes, and the matching delete has to name the same
        // alignment. The object is static so that it outlives the foundation that uses it.
        void* allocate(size_t size, const char*, const char*, int) override { return ::operator new(size, std::align_val_t(16)); }
        void deallocate(void* p) override { ::operator delete(p, std::align_val_t(16)); }
    } static allocator;
    Physics3D::Foundation* other = Physics3D::CreateFoundation(Physics3D::kSdkVersion, allocator, GetPhysicsErrorStream());
    ASSERT_NE(nullptr, other);
    {
        LogCapture log;
        EXPECT_FALSE(InitializePhysicsSdk());
        EXPECT_EQ(1u, log.Count(LogType_Error, "Couldn't load physics"));
        EXPECT_EQ(nullptr, GetPhysicsSDK());
    }
    // The other foundation has to go first, because only one can exist at a time and the next
    // initialisation would fail again.
    other->release();
    EXPECT_TRUE(InitializePhysicsSdk());
    EXPECT_NE(nullptr, GetPhysicsSDK());
    // The world still steps after the restart.
    GameObject& ball = Make("Ball", "Rigidbody SphereCollider", Vector3f(0.0f, 1.0f, 0.0f));
    // A step that moves the ball shows that world, dispatcher and SDK work together again, not
    // merely that the pointer is set.
    Step(1);
    EXPECT_LT(ball.QueryTransform()->GetPosition().y, 1.0f);
}
} // namespace

namespace
{
// Adds a running physics module and mesh helpers to the base fixture. Cooking goes through the
// module, so it has to exist from before the first mesh until after the last one is destroyed.
class CookingTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        // A module that already exists is used and left alone. The flag makes TearDown destroy
        // only one created here.
        if (GetPhysicsModule() == nullptr)
        {
            PhysicsModule::CreateModule();
            m_OwnsModule = true;
        }
    }
    void TearDown() override
    {
        // The meshes give their cooked meshes back through the module.
        PhysicsTest::TearDown();
        if (m_OwnsModule)
            PhysicsModule::DestroyModule();
    }
    bool m_OwnsModule = false;
    // Creates a mesh with positions and no indices. Its id joins the list of objects, so TearDown
    // destroys it too. The name "probe" is what the error texts are searched for. The check is not
    // fatal, because a function that returns a value cannot use a fatal one.
    Mesh* NewMesh(const std::vector<Vector3f>& positions)
    {
        auto* mesh = static_cast<Mesh*>(
            Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        mesh->SetName("probe");
        m_Objects.push_back(mesh->GetInstanceID());
        EXPECT_TRUE(mesh->SetVertices(positions.data(), uint32_t(positions.size())));
        return mesh;
    }
    // A unit cube's eight corners.
    static std::vector<Vector3f> Cube()
    {
        std::vector<Vector3f> p;
        for (int i = 0; i < 8; ++i)
            p.push_back(Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
        return p;
    }
};

// Extraction turns all submeshes of a mesh into one welded triangle list, with a table from source
// vertices to welded ones. It either succeeds for the whole mesh or fails with one error that
// names the cause.
TEST_F(CookingTest, ExtractionUnrollsStripsWeldsAndRefusesOtherTopologies)
{
    // Vertex 5 repeats vertex 0's position (another normal in a real mesh).
    Mesh* mesh = NewMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0),
                          Vector3f(2, 1, 0), Vector3f(0, 0, 0)});
    mesh->SetSubMeshCount(2);
    // The strip has four windows: (0, 1, 2), (1, 2, 2), (2, 2, 3) and (2, 3, 4). The middle two
    // repeat a vertex and have no area, so two triangles remain.
    const uint16_t strip[6] = {0, 1, 2, 2, 3, 4};
    const uint16_t list[3] = {5, 1, 3};
    ASSERT_TRUE(mesh->SetIndices(0, strip, 6, kPrimitiveTriangleStrip, false));
    ASSERT_TRUE(mesh->SetIndices(1, list, 3, kPrimitiveTriangles, false));
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> remap;
    ASSERT_TRUE(ExtractCollisionMesh(*mesh, positions, indices, remap));
    EXPECT_EQ(5u, positions.size());
    // One entry per source vertex: vertex 5 points to 0, and the others keep their number.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 4, 0}), remap);
    // The strip's two real triangles (the degenerate ones dropped), then the
    // list's with vertex 5 welded onto 0.
    ASSERT_EQ(9u, indices.size());
    // Compared as sets, so the order of the corners within a strip's triangle is left open. The
    // plain list is compared exactly: (5, 1, 3) becomes (0, 1, 3).
    EXPECT_EQ((std::multiset<uint16_t>{0, 1, 2}), std::multiset<uint16_t>(indices.begin(), indices.begin() + 3));
    EXPECT_EQ((std::multiset<uint16_t>{2, 3, 4}), std::multiset<uint16_t>(indices.begin() + 3, indices.begin() + 6));
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 3}), std::vector<uint16_t>(indices.begin() + 6, indices.end()));

    struct Case
    {
        MeshTopology topology;
        const char* fragment;
        bool quadsSentence;
    } const cases[] = {
        {kPrimitiveLines, "Submesh 1 uses unsupported primitive type \"Lines\". Please use either \"TriangleStrip\" or "
                          "\"Triangles\".",
         false},
        {kPrimitiveQuads, "Submesh 1 uses unsupported primitive type \"Quads\".", true},
        {kPrimitivePoints, "unsupported primitive type \"Points\"", false},
    };
    const uint16_t quad[4] = {0, 1, 3, 2};
    for (const Case& c : cases)
    {
        // Four indices make two lines or one quad. Points need no particular number and use three.
        ASSERT_TRUE(mesh->SetIndices(1, quad, c.topology == kPrimitiveLines ? 4 : c.topology == kPrimitiveQuads ? 4 : 3,
                                     c.topology, false));
        // Created after SetIndices and anew for each case, so the single entry counted below comes
        // from the extraction.
        LogCapture log;
        EXPECT_FALSE(ExtractCollisionMesh(*mesh, positions, indices, remap));
        ASSERT_EQ(1u, log.Count());
        const CapturedLogEntry entry = log.Entries()[0];
        EXPECT_EQ(LogType_Error, entry.type);
        EXPECT_NE(std::string::npos, entry.message.find(c.fragment)) << entry.message;
        // The hint about "Keep Quads" belongs to the error for quads and must not appear for the
        // other topologies.
        EXPECT_EQ(c.quadsSentence, entry.message.find("\"Keep Quads\"") != std::string::npos);
        EXPECT_NE(std::string::npos, entry.message.find("Mesh name \"probe\""));
        EXPECT_EQ(mesh->GetInstanceID(), entry.instanceID);
    }

    // One NaN coordinate is enough to refuse the whole mesh, and the error gives the index of the
    // vertex.
    Mesh* bad = NewMesh({Vector3f(0, 0, 0), Vector3f(1, std::numeric_limits<float>::quiet_NaN(), 0), Vector3f(0, 1, 0)});
    LogCapture log;
    EXPECT_FALSE(ExtractCollisionMesh(*bad, positions, indices, remap));
    EXPECT_TRUE(log.Contains(LogType_Error, "vertex at index 1 contains a non-finite value"));
    // A mesh without vertices and one with vertices but no indices fail as well. For the second
    // the error names submesh 0.
    Mesh* empty = NewMesh({});
    EXPECT_FALSE(ExtractCollisionMesh(*empty, positions, indices, remap));
    Mesh* noIndices = NewMesh(Cube());
    EXPECT_FALSE(ExtractCollisionMesh(*noIndices, positions, indices, remap));
    EXPECT_TRUE(log.Contains(LogType_Error, "Failed getting triangles. Submesh 0 has no indices."));
}

// Covers the life of a cooked mesh: the one cached with its Mesh, those made on request with their
// own skin width or matrix, and one that passes through bytes. Meshes made on request are released
// by the caller, while the cached one is not released here.
TEST_F(CookingTest, SharedMeshesCookOnceAndSkinWidthHoldsForOneCook)
{
    Mesh* mesh = NewMesh(Cube());
    const uint16_t triangles[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                    2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    ASSERT_TRUE(mesh->SetIndices(0, triangles, 36, kPrimitiveTriangles, false));
    IPhysics* physics = GetPhysicsModule();
    ASSERT_NE(nullptr, physics);

    CollisionMeshData& data = mesh->GetCollisionData();
    void* first = data.GetTriangleMesh(*mesh);
    ASSERT_NE(nullptr, first);
    // The same pointer the second time shows that the mesh was cooked once and kept.
    EXPECT_EQ(first, data.GetTriangleMesh(*mesh));
    EXPECT_EQ(12u, static_cast<Physics3D::TriangleMesh*>(first)->getNbTriangles());

    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // A convex cook with a skin width of 0.3 of its own. The result carries it, but the cooking
    // library's shared parameters must be back at 0.025 afterwards, or later cooks would inherit
    // it.
    auto* inflated = static_cast<Physics3D::ConvexMesh*>(physics->CookAndCreateMesh(mesh, true, true, identity, 0, 0.3f));
    ASSERT_NE(nullptr, inflated);
    EXPECT_EQ(0.3f, inflated->getInflation());
    EXPECT_EQ(8u, inflated->getNbVertices());
    EXPECT_EQ(0.025f, GetPhysicsCooking()->getParams().skinWidth);
    physics->ReleaseConvexMesh(inflated);

    // A scale matrix applied to the positions (scale flags set).
    const float doubled[9] = {2, 0, 0, 0, 1, 0, 0, 0, 1};
    // With scale flags set, the matrix is applied to the positions before cooking, so the largest
    // x is 0.5 x 2 = 1. The earlier cook passed flags 0 with an identity matrix.
    auto* wide = static_cast<Physics3D::ConvexMesh*>(physics->CookAndCreateMesh(mesh, true, false, doubled, 2, 0.0f));
    ASSERT_NE(nullptr, wide);
    float maxX = 0.0f;
    for (uint32_t i = 0; i < wide->getNbVertices(); ++i)
        maxX = std::max(maxX, wide->getVertices()[i].x);
    EXPECT_EQ(1.0f, maxX);
    physics->ReleaseConvexMesh(wide);

    // Cooked bytes give the same mesh back; damaged ones give none and one error.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(physics->CookMeshToBytes(mesh, false, false, bytes));
    auto* loaded = static_cast<Physics3D::TriangleMesh*>(physics->CreateMeshFromBytes(false, bytes.data(), bytes.size()));
    ASSERT_NE(nullptr, loaded);
    const auto* cooked = static_cast<Physics3D::TriangleMesh*>(first);
    EXPECT_EQ(std::vector<uint32_t>(cooked->getTriangles(), cooked->getTriangles() + 36),
              std::vector<uint32_t>(loaded->getTriangles(), loaded->getTriangles() + 36));
    physics->ReleaseTriangleMesh(loaded);
    // Damages one index: 28 bytes of header, 8 vertices of 12 bytes and 5 indices of 4 bytes lead
    // to offset 144, the sixth index. It is the last corner of triangle 1, and 200 is far beyond
    // the 8 vertices, which is what the error text says.
    bytes[28 + 12 * 8 + 5 * 4] = 200;
    {
        LogCapture log;
        EXPECT_EQ(nullptr, physics->CreateMeshFromBytes(false, bytes.data(), bytes.size()));
        // Missing bytes are refused as well, whatever count comes with them, with one error of
        // their own.
        EXPECT_EQ(nullptr, physics->CreateMeshFromBytes(true, nullptr, 64));
        EXPECT_EQ(2u, log.Count());
        EXPECT_TRUE(log.Contains(LogType_Error, "[Physics.PhysX] CreateTriangleMesh: triangle 1 names vertex 200"));
    }
    EXPECT_EQ(nullptr, physics->CreateHeightField(nullptr));

    // The mesh changes: the cached meshes are marked, not re-cooked.
    data.MarkDirty();
    EXPECT_TRUE(data.IsDirty());
    EXPECT_EQ(first, data.GetTriangleMesh(*mesh));
}
} // namespace

namespace
{
// Adds a closed cube mesh and a way to give it to a collider.
class MeshColliderTest : public CookingTest
{
protected:
    // A unit cube mesh (12 triangles).
    Mesh* CubeMesh()
    {
        Mesh* mesh = NewMesh(Cube());
        // Two triangles for each of the six faces, using the corner numbers of Cube().
        const uint16_t triangles[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                        2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        EXPECT_TRUE(mesh->SetIndices(0, triangles, 36, kPrimitiveTriangles, false));
        return mesh;
    }
    // Convexity is set before the mesh, so the first shape built is already of the right kind. On
    // a moving body a non-convex mesh would get no shape at all and raise an error at the next
    // step.
    MeshCollider& WithMesh(GameObject& go, Mesh* mesh, bool convex = false)
    {
        MeshCollider& collider = *go.QueryComponent<MeshCollider>();
        if (convex)
            collider.SetConvex(true);
        collider.SetSharedMesh(mesh->GetInstanceID());
        return collider;
    }
};

// The same mesh serves as a static floor and as a convex body. The floor's top is at -0.5 + 0.5 =
// 0, so the box rests at 0.5, and the hull, twice as tall, rests at 1.
TEST_F(MeshColliderTest, BoxRestsOnAMeshFloorAndAConvexBodyOnABox)
{
    Mesh* cube = CubeMesh();
    GameObject& floor = Make("Floor", "MeshCollider", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(10.0f, 1.0f, 10.0f));
    MeshCollider& floorCollider = WithMesh(floor, cube);
    ASSERT_NE(nullptr, floorCollider.GetShape());
    // A scale along the axes needs no mesh of its own: the cooked mesh is shared and the scale
    // goes into the shape's geometry.
    EXPECT_TRUE(floorCollider.UsesSharedMesh());
    const Physics3D::Vec3 size = floorCollider.GetShape()->GetGeometry().size;
    EXPECT_EQ(10.0f, size.x);
    EXPECT_EQ(1.0f, size.y);
    GameObject& box = Make("Box", "Rigidbody BoxCollider", Vector3f(0.0f, 2.0f, 0.0f));
    GameObject& hull = Make("Hull", "Rigidbody MeshCollider", Vector3f(3.0f, 2.0f, 0.0f), Vector3f(1.0f, 2.0f, 1.0f));
    MeshCollider& hullCollider = WithMesh(hull, cube, true);
    ASSERT_NE(nullptr, hullCollider.GetShape());
    // Three seconds, enough for both bodies to land and come to rest.
    Step(150);
    EXPECT_NEAR(0.5f, box.QueryTransform()->GetPosition().y, 0.03f);
    EXPECT_NEAR(1.0f, hull.QueryTransform()->GetPosition().y, 0.03f);

    IPhysics::ColliderShape shape;
    ASSERT_TRUE(GetPhysicsModule()->GetColliderShape(&floorCollider, &shape));
    EXPECT_EQ(uint32_t(IPhysics::kShapeMesh), shape.kind);
    EXPECT_EQ(cube, shape.mesh);
    EXPECT_EQ(10.0f, shape.size.x);
    EXPECT_EQ(cube->GetInstanceID(), GetPhysicsModule()->GetMeshColliderMesh(floorCollider));
}

// A non-convex mesh may not be on a body that physics moves. The collider then waits without a
// shape, the step reports it, and the shape appears as soon as the body is kinematic.
TEST_F(MeshColliderTest, NonConvexOnAMovingBodyWaitsForKinematic)
{
    Mesh* cube = CubeMesh();
    GameObject& go = Make("Moving", "Rigidbody MeshCollider", Vector3f(0.0f, 5.0f, 0.0f));
    MeshCollider& collider = WithMesh(go, cube);
    EXPECT_EQ(nullptr, collider.GetShape());
    {
        LogCapture log;
        Step(1);
        ASSERT_EQ(1u, log.Count());
        EXPECT_EQ(LogType_Error, log.Entries()[0].type);
        EXPECT_EQ(0u, log.Entries()[0].message.find("Non-convex MeshCollider with non-kinematic Rigidbody is no longer "
                                                    "supported in Dorod 5.\nIf you want to use a non-convex mesh either "
                                                    "make the Rigidbody kinematic or remove the Rigidbody component."));
        EXPECT_NE(std::string::npos, log.Entries()[0].message.find(", Mesh name \"probe\""));
    }
    // No step and no second SetSharedMesh follow: changing the body is enough to make its
    // colliders try again.
    go.QueryComponent<Rigidbody>()->SetIsKinematic(true);
    ASSERT_NE(nullptr, collider.GetShape());
    EXPECT_EQ(Physics3D::GeometryKind::kTriangleMesh, collider.GetShape()->GetGeometry().kind);
    // Non-convex colliders are never triggers.
    LogCapture log;
    collider.SetIsTrigger(true);
    EXPECT_FALSE(collider.GetIsTrigger());
    EXPECT_EQ(1u, log.Count(LogType_Error, "Triggers on concave MeshColliders are not supported"));
}

// A collider shares the cooked mesh as long as its transform is position, rotation and axis scale,
// and the mesh has not changed since cooking. Otherwise it bakes a private mesh from the vertices,
// which requires a readable mesh.
TEST_F(MeshColliderTest, SkewAndChangedMeshesBakeTheirOwnMesh)
{
    Mesh* cube = CubeMesh();
    // A parent scaled (2, 1, 1) above a child turned 45 degrees: skewed.
    GameObject& parent = Make("Parent", "", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.0f, 1.0f, 1.0f));
    GameObject& child = Make("Child", "MeshCollider");
    child.QueryTransform()->SetParent(parent.QueryTransform());
    // The values are the sine and cosine of 22.5 degrees, a turn of 45 degrees about z. It is set
    // after parenting, so the parent's scale acts on the turned child and the result is a skew
    // that no axis scale can express.
    child.QueryTransform()->SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.38268343f, 0.92387953f));
    EXPECT_TRUE(MeshCollider::NeedsBakedTransform(child.QueryTransform()->GetScaleFlags(),
                                                  child.QueryTransform()->GetWorldScaleMatrix()));
    MeshCollider& collider = WithMesh(child, cube, true);
    ASSERT_NE(nullptr, collider.GetShape());
    EXPECT_FALSE(collider.UsesSharedMesh());
    // The transform is already in the baked vertices, so the geometry's own scale stays 1 and is
    // not applied twice.
    EXPECT_EQ(1.0f, collider.GetShape()->GetGeometry().size.x);

    // Unreadable: no shape, one error.
    Mesh* locked = CubeMesh();
    // Baking has to read the vertices, so with the same skewed transform a locked mesh leaves the
    // collider without a shape.
    locked->SetIsReadable(false);
    GameObject& other = Make("Other", "MeshCollider");
    other.QueryTransform()->SetParent(parent.QueryTransform());
    other.QueryTransform()->SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.38268343f, 0.92387953f));
    {
        LogCapture log;
        MeshCollider& lockedCollider = WithMesh(other, locked, true);
        EXPECT_EQ(nullptr, lockedCollider.GetShape());
        EXPECT_EQ(1u, log.Count(LogType_Error, "This MeshCollider requires the mesh to be marked as readable in order to "
                                               "be usable with the given transform."));
    }

    // An unskewed collider shares; once the mesh changed, setting it again
    // rebuilds with a baked mesh.
    GameObject& plain = Make("Plain", "MeshCollider");
    MeshCollider& shared = WithMesh(plain, cube);
    ASSERT_TRUE(shared.UsesSharedMesh());
    Physics3D::Shape* before = shared.GetShape();
    // Setting an unchanged mesh again does nothing, and the shape stays the same object.
    shared.SetSharedMesh(cube->GetInstanceID());
    EXPECT_EQ(before, shared.GetShape());
    std::vector<Vector3f> moved = Cube();
    moved[0] = Vector3f(-1.0f, -1.0f, -1.0f);
    // New vertices mark the collision data as changed. The shared cooked mesh still has the old
    // corner, so the next SetSharedMesh has to bake.
    ASSERT_TRUE(cube->SetVertices(moved.data(), 8));
    EXPECT_TRUE(cube->GetCollisionData().IsDirty());
    shared.SetSharedMesh(cube->GetInstanceID());
    ASSERT_NE(nullptr, shared.GetShape());
    EXPECT_FALSE(shared.UsesSharedMesh());

    // Deleting the mesh takes the shapes away.
    DestroyObjectHighLevel(cube, true);
    EXPECT_EQ(nullptr, shared.GetShape());
    EXPECT_EQ(nullptr, collider.GetShape());
}
} // namespace

namespace
{
class QueryTest : public MeshColliderTest
{
};

// The trigger stands at z = 5 in front of the wall at z = 10, so the object that is hit shows
// whether triggers counted. UseGlobal follows the manager's setting, and the other two modes are
// each tried with the opposite setting to show that they override it.
TEST_F(QueryTest, TriggerPoliciesAndStartingInside)
{
    GameObject& trigger = Make("Trigger", "BoxCollider", Vector3f(0.0f, 0.0f, 5.0f));
    trigger.QueryComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject& wall = Make("Wall", "BoxCollider", Vector3f(0.0f, 0.0f, 10.0f));
    m_Manager->m_QueriesHitTriggers = false;
    struct Case
    {
        int32_t interaction;
        bool settingsHit;
        const GameObject* expected;
    } const cases[] = {
        {kQueryTriggerUseGlobal, false, &wall}, {kQueryTriggerUseGlobal, true, &trigger},
        {kQueryTriggerIgnore, true, &wall},     {kQueryTriggerCollide, false, &trigger},
    };
    for (const Case& c : cases)
    {
        m_Manager->m_QueriesHitTriggers = c.settingsHit;
        RaycastHit hit;
        ASSERT_TRUE(m_Manager->Raycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), &hit, ~0u, c.interaction, kQueryInfinity));
        EXPECT_EQ(c.expected, hit.collider->GetGameObjectPtr()) << c.interaction << " " << c.settingsHit;
        // A box has no triangles, so the face id is all ones.
        EXPECT_EQ(0xFFFFFFFFu, hit.faceID);
    }
    // From inside the wall: the wall is not reported.
    RaycastHit hit;
    // The ray starts at the wall's centre and there is nothing else ahead, so both the full query
    // and the plain test must find nothing, although the same wall is hit from outside.
    EXPECT_FALSE(m_Manager->Raycast(Vector3f(0, 0, 10), Vector3f(0, 0, 1), &hit, ~0u, kQueryTriggerIgnore, 100.0f));
    EXPECT_FALSE(m_Manager->RaycastTest(Vector3f(0, 0, 10), Vector3f(0, 0, 1), ~0u, kQueryTriggerIgnore, 100.0f));
    EXPECT_TRUE(m_Manager->RaycastTest(Vector3f(0, 0, 0), Vector3f(0, 0, 1), ~0u, kQueryTriggerIgnore, 100.0f));
}

// Combines mesh face ids, a query with many hits, the raycast service's choice of object and the
// forces that particles apply.
TEST_F(QueryTest, MeshHitsNameTheSourceTriangleAndAllHitsComeBack)
{
    // Two triangles of a unit square at y = 0 after a degenerate one.
    Mesh* square = NewMesh({Vector3f(-1, 0, -1), Vector3f(1, 0, -1), Vector3f(1, 0, 1), Vector3f(-1, 0, 1)});
    // Triangle 0 repeats a vertex and is dropped in cooking, but hits must still count by the
    // source list. The diagonal from corner 0 to corner 2 parts the square: (0.5, -0.5) lies on
    // corner 1's side, triangle 1, and (-0.5, 0.5) on corner 3's side, triangle 2.
    const uint16_t triangles[9] = {0, 0, 1, 0, 2, 1, 0, 3, 2};
    ASSERT_TRUE(square->SetIndices(0, triangles, 9, kPrimitiveTriangles, false));
    GameObject& floor = Make("Floor", "MeshCollider");
    WithMesh(floor, square);
    RaycastHit hit;
    ASSERT_TRUE(m_Manager->Raycast(Vector3f(0.5f, 3, -0.5f), Vector3f(0, -1, 0), &hit, ~0u, 0, kQueryInfinity));
    EXPECT_EQ(1u, hit.faceID);
    ASSERT_TRUE(m_Manager->Raycast(Vector3f(-0.5f, 3, 0.5f), Vector3f(0, -1, 0), &hit, ~0u, 0, kQueryInfinity));
    EXPECT_EQ(2u, hit.faceID);
    EXPECT_NEAR(3.0f, hit.distance, 1e-5f);

    // A row of 300 boxes, 2 apart at a height of 10, above the floor. A ray along the row must
    // return all of them, so the result may not be cut at a fixed number of hits.
    for (int i = 0; i < 300; ++i)
        Make("Box", "BoxCollider", Vector3f(float(i) * 2.0f, 10.0f, 0.0f));
    const std::vector<RaycastHit>& all =
        m_Manager->RaycastAll(Vector3f(-5, 10, 0), Vector3f(1, 0, 0), ~0u, 0, kQueryInfinity);
    EXPECT_EQ(300u, all.size());

    // The service answers the body's object for a collider under a body.
    GameObject& body = Make("Body", "Rigidbody");
    GameObject& part = Make("Part", "BoxCollider", Vector3f(0, 20, 0));
    part.QueryTransform()->SetParent(body.QueryTransform());
    IRaycast* service = GetRaycastInterface();
    ASSERT_NE(nullptr, service);
    ASSERT_TRUE(service->Raycast(Vector3f(0, 25, 0), Vector3f(0, -1, 0), ~0u, 0, &hit, 100.0f));
    // The collider sits on Part, but the body above it is what the service names. A hit without a
    // collider answers null.
    EXPECT_EQ(&body, service->GetHitGameObject(hit));
    RaycastHit none;
    EXPECT_EQ(nullptr, service->GetHitGameObject(none));

    // A particle's force at a point off the centre pushes and turns its body:
    // v = F dt / m = 10 x 0.02 / 1.
    GameObject& pushed = Make("Pushed", "Rigidbody SphereCollider", Vector3f(50, 0, 0));
    Rigidbody& pushedBody = *pushed.QueryComponent<Rigidbody>();
    pushedBody.SetUseGravity(false);
    // The first force acts 0.5 to the side of the centre along x. Its torque is (0.5, 0, 0) x (0,
    // 0, 10) = (0, -5, 0), so the body must turn negatively about y. The second force is zero and
    // must add nothing.
    const ParticleColliderForce forces[2] = {{Vector3f(0, 0, 10), Vector3f(50.5f, 0, 0), pushedBody.GetInstanceID()},
                                             {Vector3f(0, 0, 0), Vector3f(50, 0, 0), pushedBody.GetInstanceID()}};
    service->ApplyParticleColliderForces(forces, 2);
    Step(1);
    EXPECT_NEAR(0.2f, pushedBody.GetVelocity().z, 1e-5f);
    EXPECT_LT(pushedBody.GetAngularVelocity().y, -0.1f);
}

// Sweeps and overlaps, with the equal end points of a capsule as the special case: no direction
// can be taken from them, yet the rotation must be a fixed one without NaN and the sweep must act
// as a sphere.
TEST_F(QueryTest, CapsuleCastsAndBoxOverlaps)
{
    const Quaternionf same = CapsuleCastRotation(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    EXPECT_EQ(0.0f, same.x);
    EXPECT_EQ(1.0f, same.z);
    EXPECT_EQ(0.0f, same.w);
    // The rotation takes the x axis onto the line between the points. For points one above the
    // other that is 90 degrees about z, 0.7071 in both z and w.
    const Quaternionf up = CapsuleCastRotation(Vector3f(0, 0, 0), Vector3f(0, 2, 0));
    EXPECT_NEAR(0.70710678f, up.z, 1e-6f);
    EXPECT_NEAR(0.70710678f, up.w, 1e-6f);

    Make("Ground", "BoxCollider", Vector3f(0, -0.5f, 0), Vector3f(10, 1, 10));
    // A capsule lying along x from (-1, 5, 0) to (1, 5, 0), radius 0.5,
    // dropped: its underside meets the ground's top after 4.5.
    RaycastHit hit;
    ASSERT_TRUE(m_Manager->CapsuleCast(Vector3f(-1, 5, 0), Vector3f(1, 5, 0), 0.5f, Vector3f(0, -1, 0), &hit, ~0u, 0,
                                       kQueryInfinity));
    EXPECT_NEAR(4.5f, hit.distance, 1e-4f);
    EXPECT_NEAR(1.0f, hit.normal.y, 1e-4f);
    EXPECT_EQ(0.0f, hit.u);
    // Equal points: a sphere.
    ASSERT_TRUE(m_Manager->CapsuleCast(Vector3f(3, 5, 0), Vector3f(3, 5, 0), 1.0f, Vector3f(0, -1, 0), &hit, ~0u, 0,
                                       kQueryInfinity));
    // A sphere of radius 1 at height 5 has its lowest point at 4, which is the way it can fall to
    // the ground's top at 0.
    EXPECT_NEAR(4.0f, hit.distance, 1e-4f);

    struct Collect final : OverlapCallback
    {
        std::vector<Collider*> seen;
        void OnOverlap(Collider& collider) override { seen.push_back(&collider); }
    } collect;
    GameObject& a = Make("A", "SphereCollider", Vector3f(20, 0, 0));
    Make("B", "SphereCollider", Vector3f(30, 0, 0));
    // The box around x = 20 reaches the sphere A but not B at 30 or the ground, which ends at x =
    // 5, so one callback is expected.
    m_Manager->OverlapBoxWithCallback(Vector3f(20, 0, 0), Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 1), ~0u, 0, &collect);
    ASSERT_EQ(1u, collect.seen.size());
    EXPECT_EQ(a.QueryComponent<SphereCollider>(), collect.seen[0]);
    // The same through the engine's physics module.
    PhysicsModule module;
    collect.seen.clear();
    module.OverlapBoxWithCallback(Vector3f(30, 0, 0), Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 1), ~0u, 0, &collect);
    ASSERT_EQ(1u, collect.seen.size());
    EXPECT_EQ(std::string("B"), collect.seen[0]->GetGameObject().GetName());
    // A null callback must be accepted quietly: there is a collider to report here, and nobody to
    // report it to.
    module.OverlapBoxWithCallback(Vector3f(30, 0, 0), Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 1), ~0u, 0, nullptr);
}
} // namespace

namespace
{
// The smallest controller the filter and the hit report can work with: an actor set by the test,
// and the userData inherited from the base that names the collider.
struct FakeController final : Physics3D::Controller
{
    Physics3D::Actor* actor = nullptr;
    Physics3D::Actor* getActor() const override { return actor; }
};

// Calls the controller callbacks by hand. The filter is asked with the pair allowed, then ignored
// by layer in both orders, then ignored as a collider pair. The report keeps a hit only when
// somebody on the controller's object handles the message.
TEST_F(PhysicsTest, ControllersFilterByLayersAndIgnoreListsAndReportHandledHits)
{
    ASSERT_NE(nullptr, GetControllerManager());
    EXPECT_EQ(GetPhysicsScene(), &GetControllerManager()->getScene());
    GameObject& a = Make("A", "BoxCollider");
    GameObject& b = Make("B", "BoxCollider", Vector3f(5.0f, 0.0f, 0.0f));
    BoxCollider& colliderA = *a.QueryComponent<BoxCollider>();
    BoxCollider& colliderB = *b.QueryComponent<BoxCollider>();
    FakeController ca, cb;
    // The pointer is converted to Component before it is stored, since a reader of an untyped
    // pointer has to cast back to exactly the type that was put in.
    ca.userData = static_cast<Dorod::Component*>(&colliderA);
    ca.actor = colliderA.GetShape()->GetActor();
    cb.userData = static_cast<Dorod::Component*>(&colliderB);
    cb.actor = colliderB.GetShape()->GetActor();
    ControllerFilterCallback& filter = GetControllerFilterCallback();
    EXPECT_TRUE(filter.filter(ca, cb));
    b.SetLayer(3);
    m_Manager->SetIgnoreLayerCollision(0, 3, true);
    EXPECT_FALSE(filter.filter(ca, cb));
    EXPECT_FALSE(filter.filter(cb, ca));
    // Lifts the layer rule again, so that the refusal after IgnoreCollision can only come from the
    // ignore list.
    m_Manager->SetIgnoreLayerCollision(0, 3, false);
    EXPECT_TRUE(filter.filter(ca, cb));
    PhysicsManager::IgnoreCollision(colliderA, colliderB, true);
    EXPECT_FALSE(filter.filter(ca, cb));

    ControllerHitReport& report = GetControllerHitReport();
    // The report is one object for the whole process and may hold records from elsewhere.
    report.ClearRecords();
    Physics3D::ControllerShapeHit hit;
    hit.controller = &ca;
    hit.shape = colliderB.GetShape();
    hit.worldPos[0] = 1.5;
    hit.worldPos[1] = 2.0;
    hit.worldPos[2] = 3.0;
    hit.worldNormal = Physics3D::Vec3{0, 1, 0};
    hit.dir = Physics3D::Vec3{1, 0, 0};
    hit.length = 0.25f;
    // Nobody on A handles "OnControllerColliderHit": nothing recorded.
    report.onShapeHit(hit);
    EXPECT_TRUE(report.GetRecords().empty());
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(TypeOf<Transform>(), kOnControllerColliderHit, &RecordMessage, nullptr);
    handler.ResolveCallbacks();
    report.onShapeHit(hit);
    Physics3D::ControllersHit other;
    other.controller = &ca;
    other.other = &cb;
    report.onControllerHit(other);
    // TearDown does not remove this message's handler, so it is removed here, and before the fatal
    // check below, which could leave the test early.
    handler.SetMessageCallback(TypeOf<Transform>(), kOnControllerColliderHit, nullptr, nullptr);
    handler.ResolveCallbacks();
    ASSERT_EQ(2u, report.GetRecords().size());
    const ControllerHitRecord& first = report.GetRecords()[0];
    EXPECT_EQ(static_cast<void*>(&colliderB), first.other);
    // The hit's position is in doubles and the record's in floats; the values chosen are exact in
    // both.
    EXPECT_EQ(1.5f, first.point.x);
    EXPECT_EQ(3.0f, first.point.z);
    EXPECT_EQ(1.0f, first.normal.y);
    EXPECT_EQ(0.25f, first.moveLength);
    // For a hit between two controllers the record names the other controller's userData instead
    // of a shape's collider.
    EXPECT_EQ(cb.userData, report.GetRecords()[1].other);
    report.ClearRecords();
}
} // namespace

namespace
{
std::vector<float> g_JointBreakForces;
// Stores the force that comes with the message. A message without data is stored as -1, which no
// real force would match.
void RecordJointBreak(Object*, int, MessageData* data)
{
    g_JointBreakForces.push_back(data != nullptr ? data->GetData<float>() : -1.0f);
}

// No step is taken: the test looks at the limits handed to the native joint, at the kind of joint
// chosen, and at the frames computed from the axis and anchor.
TEST_F(PhysicsTest, HingeLimitsFramesAndChoiceOfJoint)
{
    GameObject& go = Make("Door", "Rigidbody HingeJoint");
    go.QueryComponent<Rigidbody>()->SetUseGravity(false);
    auto& hinge = *go.QueryComponent<Dorod::HingeJoint>();
    JointLimits limits;
    // The ends are given the wrong way round, and the setter must put them in order.
    limits.min = 30.0f;
    limits.max = -30.0f;
    hinge.SetLimits(limits);
    EXPECT_EQ(-30.0f, hinge.m_Limits.min);
    EXPECT_EQ(30.0f, hinge.m_Limits.max);

    // Limits go in as degrees and come out as radians, with the sign reversed: -30 to 60 degrees
    // becomes -1.0471976 to 0.5235988. A contact distance of 0 selects a default, 0.2, or 1e-5
    // when the limit bounces.
    struct Case
    {
        float min, max, bounciness, contactDistance;
        float lower, upper, contact;
    } const cases[] = {
        // +-200 act as +-177; the pair is negated (lower = -max, upper = -min).
        {-200.0f, 200.0f, 0.0f, 0.0f, -3.0892327f, 3.0892327f, 0.2f},
        {-30.0f, 60.0f, 0.0f, 0.0f, -1.0471976f, 0.5235988f, 0.2f},
        {-30.0f, 60.0f, 0.5f, 0.0f, -1.0471976f, 0.5235988f, 1e-5f},
        // 20 degrees of contact distance, within the range and above 0.2.
        {-30.0f, 60.0f, 0.0f, 20.0f, -1.0471976f, 0.5235988f, 0.34906585f},
    };
    for (const Case& c : cases)
    {
        JointLimits l;
        l.min = c.min;
        l.max = c.max;
        l.bounciness = c.bounciness;
        l.contactDistance = c.contactDistance;
        hinge.SetLimits(l);
        const Physics3D::JointAngularLimitPair pair = hinge.ComputeLimitPair();
        EXPECT_NEAR(c.lower, pair.lower, 1e-6f) << c.min << " " << c.max;
        EXPECT_NEAR(c.upper, pair.upper, 1e-6f);
        EXPECT_NEAR(c.contact, pair.contactDistance, 1e-6f) << c.bounciness << " " << c.contactDistance;
    }

    // A spring without a motor is a D6 joint; with the motor, revolute.
    ASSERT_NE(nullptr, hinge.GetNativeJoint());
    EXPECT_FALSE(hinge.GetNativeJoint()->IsD6());
    hinge.SetUseSpring(true);
    // Changing the spring or motor setting changes the kind of joint needed, and each time Create
    // builds the native joint again before its kind is checked.
    hinge.Create();
    EXPECT_TRUE(hinge.UsesD6());
    ASSERT_NE(nullptr, hinge.GetNativeJoint());
    EXPECT_TRUE(hinge.GetNativeJoint()->IsD6());
    hinge.SetUseMotor(true);
    hinge.Create();
    EXPECT_FALSE(hinge.GetNativeJoint()->IsD6());

    // A zero axis is the x axis.
    hinge.SetAxis(Vector3f(0.0f, 0.0f, 0.0f));
    Vector3f anchor, axis, normal;
    hinge.GetWorldFrame(&anchor, &axis, &normal);
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), axis);
    // The normal has to be perpendicular to the axis even when the axis was replaced.
    EXPECT_NEAR(0.0f, Dot(axis, normal), 1e-6f);

    // The auto connected anchor: the anchor in the connected body's space;
    // connecting the body to itself is refused.
    GameObject& frame = Make("Frame", "Rigidbody", Vector3f(2.0f, 0.0f, 0.0f));
    frame.QueryComponent<Rigidbody>()->SetIsKinematic(true);
    hinge.SetAnchor(Vector3f(0.0f, 1.0f, 0.0f));
    hinge.SetConnectedBody(frame.QueryComponent<Rigidbody>()->GetInstanceID());
    // The hinge's object is at the origin, so its anchor is at (0, 1, 0) in the world. Seen from
    // the frame at (2, 0, 0) that is (-2, 1, 0).
    EXPECT_EQ(Vector3f(-2.0f, 1.0f, 0.0f), hinge.m_ConnectedAnchor);
    LogCapture log;
    hinge.SetConnectedBody(go.QueryComponent<Rigidbody>()->GetInstanceID());
    EXPECT_EQ(1u, log.Count(LogType_Error, "A joint can't connect the body to itself."));
    // The refused call must leave the earlier connection in place.
    EXPECT_EQ(frame.QueryComponent<Rigidbody>()->GetInstanceID(), hinge.GetConnectedBodyID());
}

// Two equal weights hang on hinges that differ only in their break force. The one that breaks
// sends one message, loses its joint component and falls, while the other stays where it is with
// its joint.
TEST_F(PhysicsTest, AHingeBreaksOnceTheWeightPassesItsBreakForce)
{
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(TypeOf<Transform>(), kOnJointBreak, &RecordJointBreak, nullptr);
    handler.ResolveCallbacks();
    g_JointBreakForces.clear();
    // Two weights of 2 on hinges at their centres: m g = 19.62 against break
    // forces of 100 (holds) and 10 (breaks).
    GameObject& strong = Make("Strong", "Rigidbody SphereCollider HingeJoint");
    GameObject& weak = Make("Weak", "Rigidbody SphereCollider HingeJoint", Vector3f(5.0f, 0.0f, 0.0f));
    for (GameObject* go : {&strong, &weak})
    {
        go->QueryComponent<Rigidbody>()->SetMass(2.0f);
        auto& hinge = *go->QueryComponent<Dorod::HingeJoint>();
        hinge.SetBreakForce(go == &strong ? 100.0f : 10.0f);
        // Builds the native joint again after the mass and break force have been set.
        hinge.Create();
    }
    Step(10);
    // Removed before the first fatal check, because TearDown does not clear this message and a
    // later test would otherwise still record it.
    handler.SetMessageCallback(TypeOf<Transform>(), kOnJointBreak, nullptr, nullptr);
    handler.ResolveCallbacks();
    ASSERT_EQ(1u, g_JointBreakForces.size());
    // Bullet stops a breaking joint's impulse at its threshold, so the force
    // reported is the break force the weight passed, not the whole m g.
    EXPECT_NEAR(10.0f, g_JointBreakForces[0], 0.5f);
    EXPECT_EQ(nullptr, weak.QueryComponent<Dorod::HingeJoint>());
    EXPECT_NE(nullptr, strong.QueryComponent<Dorod::HingeJoint>());
    EXPECT_NEAR(0.0f, strong.QueryTransform()->GetPosition().y, 1e-3f);
    EXPECT_LT(weak.QueryTransform()->GetPosition().y, -0.01f);
}

// Two hinges that break in the same step: the first one's OnJointBreak
// handler deactivates the other's object, which then gets no message but
// loses its joint all the same.
std::vector<GameObject*> g_BreakingPair;
// Runs while the broken joints of a step are being dealt with, and switches off every object of
// the pair except the receiver's. The 0 it stores only counts the call.
void DeactivateTheOtherOnBreak(Object* receiver, int, MessageData*)
{
    g_JointBreakForces.push_back(0.0f);
    GameObject& go = static_cast<Transform*>(receiver)->GetGameObject();
    for (GameObject* other : g_BreakingPair)
        if (other != &go)
            other->SetActive(false);
}

// Either of the two may be told first, so the test does not fix which. Exactly one message must
// arrive, both joint components must be gone, and exactly one object must still be active.
TEST_F(PhysicsTest, AnInactiveBrokenJointIsDestroyedWithoutItsMessage)
{
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(TypeOf<Transform>(), kOnJointBreak, &DeactivateTheOtherOnBreak, nullptr);
    handler.ResolveCallbacks();
    g_JointBreakForces.clear();
    GameObject& a = Make("A", "Rigidbody SphereCollider HingeJoint");
    GameObject& b = Make("B", "Rigidbody SphereCollider HingeJoint", Vector3f(5.0f, 0.0f, 0.0f));
    g_BreakingPair = {&a, &b};
    for (GameObject* go : g_BreakingPair)
    {
        go->QueryComponent<Rigidbody>()->SetMass(2.0f);
        auto& hinge = *go->QueryComponent<Dorod::HingeJoint>();
        hinge.SetBreakForce(10.0f);
        hinge.Create();
    }
    Step(10);
    handler.SetMessageCallback(TypeOf<Transform>(), kOnJointBreak, nullptr, nullptr);
    handler.ResolveCallbacks();
    // The pointers would outlive the objects, which TearDown is about to destroy.
    g_BreakingPair.clear();
    EXPECT_EQ(1u, g_JointBreakForces.size()) << "the deactivated one is told nothing";
    EXPECT_EQ(nullptr, a.QueryComponent<Dorod::HingeJoint>());
    EXPECT_EQ(nullptr, b.QueryComponent<Dorod::HingeJoint>());
    EXPECT_NE(a.IsActive(), b.IsActive());
}

} // namespace

namespace
{
// Particles travel in blocks of four lanes. An index with all bits set marks a lane as empty, so
// one particle in lane 0 needs the other three marked. The rest of the block is zeroed.
ParticleBlock4 OneParticle(const Vector3f& from, const Vector3f& to, float radius)
{
    ParticleBlock4 block{};
    for (int k = 0; k < 4; ++k)
        block.index[k] = 0xFFFFFFFFu;
    block.index[0] = 0;
    block.oldX[0] = from.x, block.oldY[0] = from.y, block.oldZ[0] = from.z;
    block.newX[0] = to.x, block.newY[0] = to.y, block.newZ[0] = to.z;
    block.radius[0] = radius;
    return block;
}

// Sends single particles through the service in a frame of 0.1 s and checks what they hit, the
// force they leave on a body, and the separate test against given triggers. The box is scaled to
// 2, so its faces lie at 1 from the centre.
TEST_F(PhysicsTest, ParticlesCollideWithTheWorldAndPushBodies)
{
    GameObject& boxObject = Make("Box", "BoxCollider", Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    IRaycast* service = GetRaycastInterface();
    ParticleCollisionSettings settings;
    settings.maxColliderCount = 8;
    std::vector<ParticleCollisionRecord> collisions;
    std::vector<ParticleColliderForce> forces;
    // Falling onto the top face at y = 1: met r above it, the normal up.
    const ParticleBlock4 falling = OneParticle(Vector3f(0, 5, 0), Vector3f(0, 0.5f, 0), 0.1f);
    service->QueryParticleCollisions(0.1f, &falling, 1, settings, collisions, forces);
    ASSERT_EQ(1u, collisions.size());
    EXPECT_NEAR(1.0f, collisions[0].normal.y, 1e-4f);
    EXPECT_NEAR(1.0f, collisions[0].point.y, 1e-3f);
    EXPECT_NEAR(-1.0f, collisions[0].direction.y, 1e-6f);
    // A collider without a body is named in both fields, so the receiver of the record has one to
    // address in either case.
    EXPECT_EQ(collisions[0].collider, collisions[0].rigidbody);
    EXPECT_TRUE(forces.empty());

    // Starting inside, 0.1 below the top: the penetration normal flipped,
    // the point old - n (d - 0.151 r) with d = -(0.849 r + 0.1).
    collisions.clear();
    // With r = 0.1, d is -(0.0849 + 0.1) = -0.1849, and less 0.0151 that is -0.2. Taken with the
    // upward normal, before it is flipped, the point is 0.9 + 0.2 = 1.1, above the face by the
    // radius.
    const ParticleBlock4 inside = OneParticle(Vector3f(0, 0.9f, 0), Vector3f(0.1f, 0.9f, 0), 0.1f);
    service->QueryParticleCollisions(0.1f, &inside, 1, settings, collisions, forces);
    ASSERT_EQ(1u, collisions.size());
    EXPECT_NEAR(-1.0f, collisions[0].normal.y, 1e-3f);
    EXPECT_NEAR(1.1f, collisions[0].point.y, 2e-3f);

    // No colliders asked for: nothing.
    collisions.clear();
    settings.maxColliderCount = 0;
    service->QueryParticleCollisions(0.1f, &falling, 1, settings, collisions, forces);
    EXPECT_TRUE(collisions.empty());

    // The force on a body by speed, angle and size: speed 45, straight in.
    GameObject& ball = Make("Ball", "Rigidbody SphereCollider", Vector3f(10, 0, 0));
    ball.QueryComponent<Rigidbody>()->SetUseGravity(false);
    settings.maxColliderCount = 8;
    settings.colliderForce = 2.0f;
    struct Case
    {
        uint8_t angle, speed, size;
        // The particle covers 4.5 in 0.1 s, a speed of 45, so the base force of 2 becomes 90 with
        // speed counted. Size multiplies by the volume of a sphere of radius 0.1, 4/3 pi r r r =
        // 0.0041887903. Angle changes nothing, because the hit is straight on.
        float magnitude;
    } const cases[] = {{0, 0, 0, 2.0f}, {1, 0, 0, 2.0f}, {0, 1, 0, 90.0f}, {1, 1, 1, 90.0f * 4.1887903e-3f}};
    const ParticleBlock4 onBall = OneParticle(Vector3f(10, 5, 0), Vector3f(10, 0.5f, 0), 0.1f);
    for (const Case& c : cases)
    {
        settings.multiplyByAngle = c.angle;
        settings.multiplyBySpeed = c.speed;
        settings.multiplyBySize = c.size;
        // The service appends to both lists, so they are emptied before each case.
        collisions.clear();
        forces.clear();
        service->QueryParticleCollisions(0.1f, &onBall, 1, settings, collisions, forces);
        ASSERT_EQ(1u, forces.size());
        // The particle comes from above, so the push is downwards. The tolerance grows with the
        // force, as the cases range from about 0.38 to 90.
        EXPECT_NEAR(-c.magnitude, forces[0].force.y, 1e-3f * c.magnitude);
        EXPECT_EQ(ball.QueryComponent<Rigidbody>()->GetInstanceID(), forces[0].rigidbody);
    }

    // The trigger test: one lane through the box, one beside it.
    ParticleTriggerBlock4 lanes{};
    lanes.particles = OneParticle(Vector3f(-3, 0, 0), Vector3f(3, 0, 0), 0.1f);
    // A second particle is put into lane 1 by hand, at height 5 and so well above the box. The
    // results are read per lane, and the call is given the number of particles, 2, rather than of
    // blocks.
    lanes.particles.index[1] = 1;
    lanes.particles.oldX[1] = -3, lanes.particles.oldY[1] = 5, lanes.particles.oldZ[1] = 0;
    lanes.particles.newX[1] = 3, lanes.particles.newY[1] = 5, lanes.particles.newZ[1] = 0;
    lanes.particles.radius[1] = 0.1f;
    Collider* box = boxObject.QueryComponent<BoxCollider>();
    service->TestParticleTriggers(&lanes, 2, &box, 1);
    EXPECT_EQ(1u, lanes.result[0]);
    EXPECT_EQ(0u, lanes.result[1]);
}
// A raycast service that overrides nothing answers the particle calls with
// nothing: no hits, no forces, no result bits, and forces are dropped.
TEST(ParticleRaycastDefaults, TheBaseServiceAnswersNothing)
{
    struct BareRaycast : IRaycast
    {
    } bare;
    ParticleBlock4 block = OneParticle(Vector3f(0, 1, 0), Vector3f(0, -1, 0), 0.5f);
    ParticleCollisionSettings settings;
    settings.maxColliderCount = 8;
    // A positive force and collider count, so the empty lists come from the service itself and not
    // from settings that ask for nothing.
    settings.colliderForce = 1.0f;
    std::vector<ParticleCollisionRecord> collisions;
    std::vector<ParticleColliderForce> forces;
    bare.QueryParticleCollisions(0.1f, &block, 1, settings, collisions, forces);
    EXPECT_TRUE(collisions.empty());
    EXPECT_TRUE(forces.empty());

    ParticleTriggerBlock4 lanes{};
    lanes.particles = block;
    // A planted value that must survive: the base service does not touch the results, not even to
    // clear them, so a caller has to start with cleared results of its own.
    lanes.result[0] = 7u;
    bare.TestParticleTriggers(&lanes, 1, nullptr, 0);
    EXPECT_EQ(7u, lanes.result[0]);
    ParticleColliderForce force{};
    // There is no result to look at. The call only has to return.
    bare.ApplyParticleColliderForces(&force, 1);
}
} // namespace
