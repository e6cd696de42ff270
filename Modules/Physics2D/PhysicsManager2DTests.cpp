// The 2D physics manager on scenes built in memory: the collision and trigger
// messages and their order, the contact-pair state machine with re-entrant
// changes from callbacks, the step's guards, and bodies moved by the world,
// by their Transforms and by the interpolation between steps.
#include "Modules/Physics2D/PhysicsManager2D.h"

#include "Managed/DorodEngine/Physics2DModule/Collision2D.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"

#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/DistanceJoint2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Physics2DMessages.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/rb2RevoluteJoint.h"
#include "Modules/Physics2D/Solver/rb2Settings.h"
#include "Modules/Physics2D/Solver/rb2World.h"
#include "Modules/Physics2D/Testing/Physics2DWorldTest.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
// One delivery as plain data. The names and field values are copied out because the manager reuses
// its contact records from step to step and tests destroy objects, so a kept pointer could go
// stale before the assertions read it.
struct RecordedContactMessage
{
    std::string target;
    std::string message;
    std::string other;
    // Filled for collision messages. A trigger message carries no contact record, so all of these
    // stay zero for it.
    Collision2DFields fields;
};

// Global because the observer is a bare function pointer with no place for a context. SetUp
// empties it, and tests clear it between steps so that Lines() shows the messages of the latest
// step alone.
std::vector<RecordedContactMessage> s_ContactMessages;
// Run once per delivery, before the recording, when set.
void (*s_ContactMessageHook)(Dorod::Component& target, const MessageIdentifier& message, const MessageData& data) = nullptr;

// Installed as the manager's observer, so it runs inside Simulate while a delivery is under way.
// The type tag of the message data decides how to read the pointer: a collision carries its
// ContactPair2D, a trigger carries the other side's collider as an Object.
void RecordContactMessage(Dorod::Component& target, const MessageIdentifier& message, const MessageData& data)
{
    RecordedContactMessage record;
    record.target = target.GetGameObject().GetName();
    record.message = message.messageName;
    record.fields = {};
    if (data.type == &NonObjectTypes::s_Collision2D)
    {
        const ContactPair2D& pair = *data.GetData<ContactPair2D*>();
        record.fields = PhysicsManager2D::GetCollision2DFields(pair);
        // One pair record serves both sides, and receivingCollider says whose turn it is. The
        // other side is whichever of colliderA and colliderB is not the receiver: with receiver A,
        // the name stored is that of B's GameObject.
        const Collider2D* receiver = pair.receivingCollider;
        record.other = (receiver == pair.colliderA ? pair.colliderB : pair.colliderA)->GetGameObject().GetName();
    }
    else
        record.other = static_cast<Collider2D*>(data.GetData<Object*>())->GetGameObject().GetName();
    // Stored before the hook is called. A hook may disable colliders or start further work, and
    // the list still shows this delivery ahead of whatever that causes.
    s_ContactMessages.push_back(record);
    if (s_ContactMessageHook != nullptr)
        s_ContactMessageHook(target, message, data);
}

// The fixture of the manager tests: each test builds a small scene with Make, steps it with
// Simulate and compares the recorded messages or the solver's state. The manager and settings
// pointers come from the base fixture, so they are usable after its SetUp has run.
class PhysicsManager2DTest : public Physics2DWorldTest
{
protected:
    // The base goes first, since the observer is set on the manager it provides. List and hook are
    // globals that outlive a fixture object, so both are put back here to keep one test's messages
    // and hook out of the next.
    void SetUp() override
    {
        Physics2DWorldTest::SetUp();
        m_Manager->SetContactMessageObserver(&RecordContactMessage);
        s_ContactMessages.clear();
        s_ContactMessageHook = nullptr;
    }

    // The reverse order of SetUp: observer and hook are detached while m_Manager can still be
    // used, so objects torn down by the base no longer report into this test's globals.
    void TearDown() override
    {
        m_Manager->SetContactMessageObserver(nullptr);
        s_ContactMessageHook = nullptr;
        Physics2DWorldTest::TearDown();
    }

    // Creates a GameObject at (x, y, 0) with up to two further components. The component names go
    // on as a null-terminated list, so a null component2 ends it early; with a null component1
    // nothing is added and component2 is not looked at.
    GameObject& Make(const char* name, float x, float y, const char* component1 = nullptr,
                     const char* component2 = nullptr)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        // The position is set before the components are added, so a body or collider starts out at
        // its place and the first step sees no Transform change away from the origin.
        go.QueryTransform()->SetPosition(Vector3f(x, y, 0.0f));
        if (component1 != nullptr)
            AddComponents(&go, component1, component2, nullptr);
        // Noted by instance ID, not by address: several tests destroy their objects themselves,
        // and an ID can still be looked up after that where a pointer could not be used.
        m_Objects.push_back(go.GetInstanceID());
        return go;
    }

    // The result of the query is dereferenced unchecked, so the GameObject must have a
    // Rigidbody2D.
    Rigidbody2D& Body(GameObject& go) { return *go.QueryComponent<Rigidbody2D>(); }

    // Renders the recorded messages as "receiver:message:other side", in delivery order, for
    // example "A:OnCollisionEnter2D:B". Comparing whole vectors thus checks the kinds, the order
    // and the absence of extra messages at once.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const RecordedContactMessage& m : s_ContactMessages)
            lines.push_back(m.target + ":" + m.message + ":" + m.other);
        return lines;
    }

    // Two circles of radius 0.5, 0.9 apart (overlapping), dynamic without
    // gravity. Objects made later get smaller instance IDs: B is made first
    // so that A's collider is the pair's collider A.
    void TwoTouchingCircles()
    {
        m_B = &Make("B", 0.9f, 0.0f, "Rigidbody2D", "CircleCollider2D");
        m_A = &Make("A", 0.0f, 0.0f, "Rigidbody2D", "CircleCollider2D");
        // Many expected orders below depend on this. As a fatal assertion in a helper it returns
        // from the helper alone; the calling test goes on, with both pointers already set.
        ASSERT_LT(m_A->QueryComponent<Collider2D>()->GetInstanceID(), m_B->QueryComponent<Collider2D>()->GetInstanceID());
    }

    // Set by TwoTouchingCircles and null in tests that do not call it; googletest builds a fresh
    // fixture object for each test.
    GameObject* m_A = nullptr;
    GameObject* m_B = nullptr;
};

// Follows one pair through its whole life: entered in the first step, staying in the second,
// exited when moved apart, and then forgotten.
TEST_F(PhysicsManager2DTest, TouchingCollidersGetEnterStayAndExitInColliderOrder)
{
    TwoTouchingCircles();
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    // A record has up to four receivers: each collider and each collider's body. Here collider and
    // body sit on the same GameObject, which hears the message once, so two lines come out and not
    // four.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A:OnCollisionEnter2D:B", "B:OnCollisionEnter2D:A"}));
    s_ContactMessages.clear();
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A:OnCollisionStay2D:B", "B:OnCollisionStay2D:A"}));

    // Parting: the exit goes out in the step in which they separate.
    s_ContactMessages.clear();
    // Just the Transform is moved. Simulate pushes changed Transforms into the solver before
    // stepping, so the circles are 10 apart when contacts are examined and the exit belongs to
    // that same step.
    m_B->QueryTransform()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A:OnCollisionExit2D:B", "B:OnCollisionExit2D:A"}));
    s_ContactMessages.clear();
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    EXPECT_TRUE(s_ContactMessages.empty());
    // The exit has to drop the pair's record as well. A leftover record would still be counted
    // here, even if it sent nothing.
    EXPECT_EQ(m_Manager->GetContactPairCount(), 0u);
}

// Both messages come from one shared pair record, so this checks that the fields are turned round
// for each receiver: the IDs swap places and the relative velocity changes sign.
TEST_F(PhysicsManager2DTest, CollisionFieldsAreSeenFromEachSide)
{
    TwoTouchingCircles();
    // Gives the pair a relative velocity. With both circles at rest, the comparison of a value
    // with its own negative would hold for zeros and show nothing.
    Body(*m_A).SetVelocity(Vector2f(1.0f, 0.0f));
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    // Fatal, because the two entries are indexed next. The references taken there stay good
    // because no further step appends to the vector.
    ASSERT_EQ(s_ContactMessages.size(), 2u);
    const Collision2DFields& a = s_ContactMessages[0].fields;
    const Collision2DFields& b = s_ContactMessages[1].fields;
    const InstanceID colliderA = m_A->QueryComponent<CircleCollider2D>()->GetInstanceID();
    const InstanceID colliderB = m_B->QueryComponent<CircleCollider2D>()->GetInstanceID();
    // The first field is the other side's collider, the second the receiver.
    EXPECT_EQ(a.collider, colliderB);
    EXPECT_EQ(a.otherCollider, colliderA);
    EXPECT_EQ(a.rigidbody, Body(*m_B).GetInstanceID());
    EXPECT_EQ(a.otherRigidbody, Body(*m_A).GetInstanceID());
    EXPECT_EQ(b.collider, colliderA);
    EXPECT_EQ(b.otherCollider, colliderB);
    EXPECT_EQ(b.rigidbody, Body(*m_A).GetInstanceID());
    // Exact equality is right here: both sides derive from the same stored velocity, one of them
    // negated. For y, zero and negative zero compare equal.
    EXPECT_EQ(a.relativeVelocity.x, -b.relativeVelocity.x);
    EXPECT_EQ(a.relativeVelocity.y, -b.relativeVelocity.y);
    EXPECT_NE(a.relativeVelocity.x, 0.0f);
    EXPECT_EQ(a.enabled, 1);
    EXPECT_EQ(b.enabled, 1);
}

TEST_F(PhysicsManager2DTest, EnterAndExitInOneStep)
{
    // A fast circle that starts inside a trigger leaves it within the step:
    // the pair begins at the step's collision and ends at its sensor
    // refresh (entered and exited), and the collection turns it into an
    // enter record and an exit record, delivered in that order, and drops
    // the pair.
    GameObject& ball = Make("Ball", -0.9f, 0.0f, "Rigidbody2D", "CircleCollider2D");
    // Made after the ball, so its collider has the smaller instance ID and becomes collider A.
    // That is why the sensor's message precedes the ball's in both the enter and the exit.
    GameObject& sensor = Make("Sensor", 0.0f, 0.0f, "CircleCollider2D");
    sensor.QueryComponent<Collider2D>()->SetIsTrigger(true);
    // 100 units a second for 0.02 s is 2 units, taking the ball from x -0.9 to about 1.1. It
    // starts within the 1.0 at which the two circles touch and ends outside it.
    Body(ball).SetVelocity(Vector2f(100.0f, 0.0f));
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    EXPECT_GT(ball.QueryTransform()->GetPosition().x, 1.0f);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Sensor:OnTriggerEnter2D:Ball", "Ball:OnTriggerEnter2D:Sensor",
                                                 "Sensor:OnTriggerExit2D:Ball", "Ball:OnTriggerExit2D:Sensor"}));
    EXPECT_EQ(m_Manager->GetContactPairCount(), 0u);
    s_ContactMessages.clear();
    // A second step must stay silent: the pair was closed within the first, so neither a stay nor
    // another exit may follow.
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    EXPECT_TRUE(s_ContactMessages.empty());
}

TEST_F(PhysicsManager2DTest, TriggersCarryTheOtherCollider)
{
    Make("Ball", 0.5f, 0.0f, "Rigidbody2D", "CircleCollider2D");
    GameObject& sensor = Make("Sensor", 0.0f, 0.0f, "CircleCollider2D");
    // Set before the first step, so the pair is a trigger from its first contact and no collision
    // message comes before the trigger messages.
    sensor.QueryComponent<Collider2D>()->SetIsTrigger(true);
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Sensor:OnTriggerEnter2D:Ball", "Ball:OnTriggerEnter2D:Sensor"}));
    s_ContactMessages.clear();
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Sensor:OnTriggerStay2D:Ball", "Ball:OnTriggerStay2D:Sensor"}));
}

TEST_F(PhysicsManager2DTest, ChildColliderMessagesReachItsObjectThenTheBodys)
{
    // Made first, and so given the larger instance ID; the child's side is then delivered ahead of
    // the wall's. Having no Rigidbody2D, the wall accounts for one delivery, which makes three in
    // all.
    Make("Wall", 0.5f, 0.0f, "BoxCollider2D");
    GameObject& parent = Make("Parent", 0.0f, 0.0f, "Rigidbody2D");
    GameObject& child = Make("Child", 0.0f, 0.0f, "CircleCollider2D");
    // Re-parenting moves the child's fixtures from the ground to the body.
    child.QueryTransform()->SetParent(parent.QueryTransform());
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    // Guards the checks after it: re-parenting must leave the collider with fixtures, now attached
    // to the parent's body, or the step would have nothing to collide.
    ASSERT_FALSE(child.QueryComponent<Collider2D>()->GetFixtures().empty());
    EXPECT_EQ(child.QueryComponent<Collider2D>()->GetAttachedRigidbody(false), &Body(parent));
    // The child's collider was made after the wall's: it is collider A.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Child:OnCollisionEnter2D:Wall", "Parent:OnCollisionEnter2D:Wall",
                                                 "Wall:OnCollisionEnter2D:Child"}));
}

// A table of pairs without a dynamic body. Each case overlaps two circles 0.5 apart, steps once
// and counts messages: 0 when the filter keeps them apart, 2 when both sides hear an enter.
TEST_F(PhysicsManager2DTest, StaticAndKinematicPairsCollideOnlyWithSensorsOrFullContacts)
{
    struct Case
    {
        // Null means a collider without a Rigidbody2D, which is static. Any other string makes a
        // kinematic body; its text serves as the label in the trace.
        const char* first;
        const char* second;
        bool fullKinematic;
        bool sensor;
        size_t messages;
    };
    const Case cases[] = {
        {nullptr, nullptr, false, false, 0},           // two static colliders
        {"kinematic", "kinematic", false, false, 0},   // two kinematic bodies
        {"kinematic", "kinematic", true, false, 2},    // full kinematic contacts
        {"kinematic", nullptr, false, true, 2},        // a sensor is involved
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.first ? c.first : "static") + " " + (c.second ? c.second : "static"));
        s_ContactMessages.clear();
        GameObject& one = c.first ? Make("One", 0.0f, 0.0f, "Rigidbody2D", "CircleCollider2D") : Make("One", 0.0f, 0.0f, "CircleCollider2D");
        GameObject& two = c.second ? Make("Two", 0.5f, 0.0f, "Rigidbody2D", "CircleCollider2D") : Make("Two", 0.5f, 0.0f, "CircleCollider2D");
        // A static case has no Rigidbody2D, so the query returns null and that object is left as
        // it is.
        for (GameObject* go : {&one, &two})
            if (Rigidbody2D* body = go->QueryComponent<Rigidbody2D>())
            {
                body->m_UseFullKinematicContacts = c.fullKinematic;
                body->SetBodyType(Rigidbody2D::kKinematic);
            }
        // The sensor is the second object, so in the last case the static collider is the trigger
        // and the kinematic body is the one that meets it.
        if (c.sensor)
            two.QueryComponent<Collider2D>()->SetIsTrigger(true);
        ASSERT_TRUE(m_Manager->Simulate(0.02f));
        EXPECT_EQ(s_ContactMessages.size(), c.messages);
        // Every case uses the same positions, so survivors would overlap the next pair and add to
        // its count. The two references dangle from here on.
        DestroyObjectHighLevel(&one, true);
        DestroyObjectHighLevel(&two, true);
    }
}

TEST_F(PhysicsManager2DTest, SleepingPairsSendNoStay)
{
    TwoTouchingCircles();
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    // Both bodies are put to sleep. The last part of the test shows that waking one of them is
    // enough for messages to flow again.
    Body(*m_A).SetAsleep(true);
    Body(*m_B).SetAsleep(true);
    s_ContactMessages.clear();
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    EXPECT_TRUE(s_ContactMessages.empty());
    // The pair was kept while asleep, not dropped. Once B is awake the next step reports it again,
    // although nothing has moved.
    Body(*m_B).SetAsleep(false);
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    EXPECT_FALSE(s_ContactMessages.empty());
}

// Disabling a collider from a handler collects its contacts while the step's list is still being
// delivered. With the setting on, the record under way loses its remaining receivers, and the exit
// that joins the list goes to the receivers that had already heard the enter.
TEST_F(PhysicsManager2DTest, ChangeStopsCallbacksSkipsTheRecordsRemainingDeliveries)
{
    TwoTouchingCircles();
    m_Settings->m_ChangeStopsCallbacks = true;
    // A lambda passed as a plain function pointer cannot capture, but it can use a static. The
    // value is assigned apart from the declaration, since a static's initialiser runs once per
    // process.
    static GameObject* s_B = nullptr;
    s_B = m_B;
    // A's collider is collider A, so its enter is the first delivery and B is disabled before B's
    // turn comes. The hook runs again for A's exit, where B is disabled already and nothing more
    // follows.
    s_ContactMessageHook = [](Dorod::Component& target, const MessageIdentifier&, const MessageData&) {
        if (target.GetGameObject().GetName() == std::string("A"))
            s_B->QueryComponent<Collider2D>()->SetEnabled(false);
    };
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    // B was disabled in A's handler: B's enter is not sent, and the exit
    // collected inside the callback follows, only to A, the side that heard
    // the enter.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A:OnCollisionEnter2D:B", "A:OnCollisionExit2D:B"}));
}

TEST_F(PhysicsManager2DTest, DisablingOwnColliderInCallbackStillSendsTheExit)
{
    TwoTouchingCircles();
    static GameObject* s_A = nullptr;
    s_A = m_A;
    // Message identifiers are compared by address, each being a single global object. The check on
    // the message keeps the hook from acting again on the exit that it causes.
    s_ContactMessageHook = [](Dorod::Component& target, const MessageIdentifier& message, const MessageData&) {
        if (target.GetGameObject().GetName() == std::string("A") && &message == &kOnCollisionEnter2D)
            s_A->QueryComponent<Collider2D>()->SetEnabled(false);
    };
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    // Without m_ChangeStopsCallbacks the record's deliveries go on; the exit
    // collected inside the callback follows them.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A:OnCollisionEnter2D:B", "B:OnCollisionEnter2D:A",
                                                 "A:OnCollisionExit2D:B", "B:OnCollisionExit2D:A"}));
    s_ContactMessages.clear();
    // The collider is off and its exit has gone out, so the next step has to be silent; a second
    // exit here would mean the pair outlived the callback.
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    EXPECT_TRUE(s_ContactMessages.empty());
}

TEST_F(PhysicsManager2DTest, AColliderDisabledInItsFirstEnterKeepsEveryPairWhole)
{
    // A shot touching two targets in one step disables its collider in the
    // first enter it hears. Whatever else goes out, every side hears a
    // pair's exit only after its enter, and every enter it heard is closed
    // by an exit. Without m_ChangeStopsCallbacks both targets hear the shot
    // enter and leave; with it, the record being delivered stops, so the
    // target of that record hears nothing of the shot, the other both.
    struct Case
    {
        const char* name;
        bool trigger;
        bool changeStopsCallbacks;
    };
    const Case cases[] = {
        {"collisions", false, false},
        {"triggers", true, false},
        {"collisions, change stops callbacks", false, true},
        {"triggers, change stops callbacks", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_ContactMessages.clear();
        m_Settings->m_ChangeStopsCallbacks = c.changeStopsCallbacks;
        // Made last, the shot's collider has the smallest ID: it is collider
        // A of both pairs and hears each enter first.
        GameObject& y = Make("Y", 0.9f, 0.0f, "CircleCollider2D");
        // Y and Z each lie 0.9 from the shot, close enough to touch it, but 1.8 from one another.
        // The scene therefore has exactly two pairs, both involving the shot.
        GameObject& z = Make("Z", -0.9f, 0.0f, "CircleCollider2D");
        GameObject& shot = Make("Shot", 0.0f, 0.0f, "Rigidbody2D", "CircleCollider2D");
        // The targets carry the trigger flag while the shot stays an ordinary collider. A pair
        // counts as a trigger pair when one side is a trigger.
        for (GameObject* target : {&y, &z})
            target->QueryComponent<Collider2D>()->SetIsTrigger(c.trigger);
        static Collider2D* s_Shot = nullptr;
        s_Shot = shot.QueryComponent<Collider2D>();
        // Handles both kinds of enter, since the cases cover collisions and triggers. Testing
        // GetEnabled makes the disabling happen once, at the first enter the shot hears.
        s_ContactMessageHook = [](Dorod::Component& target, const MessageIdentifier& message, const MessageData&) {
            const bool enter = &message == &kOnCollisionEnter2D || &message == &kOnTriggerEnter2D;
            if (&target.GetGameObject() == &s_Shot->GetGameObject() && enter && s_Shot->GetEnabled())
                s_Shot->SetEnabled(false);
        };
        ASSERT_TRUE(m_Manager->Simulate(0.02f));
        // The second step would bring out anything left pending by the first, such as a late exit
        // or a repeated enter, before the lists are judged.
        ASSERT_TRUE(m_Manager->Simulate(0.02f));
        EXPECT_FALSE(s_Shot->GetEnabled());

        // Per receiver and other side: the kinds heard, in order.
        std::map<std::string, std::string> heard;
        for (const RecordedContactMessage& m : s_ContactMessages)
        {
            const bool enter = m.message.find("Enter") != std::string::npos;
            const bool exit = m.message.find("Exit") != std::string::npos;
            // One letter per message, appended in order, keyed by receiver and other side. A whole
            // pair reads "EX"; "E" would be an enter left open, "X" an exit nobody announced, and
            // "EXX" a pair closed twice.
            heard[m.target + ":" + m.other] += enter ? "E" : exit ? "X" : "S";
        }
        for (const auto& [key, kinds] : heard)
            EXPECT_EQ(kinds, "EX") << key;
        if (c.changeStopsCallbacks)
        {
            // Which target loses its messages depends on which pair is delivered first, so the
            // test asks that exactly one of the two heard the shot. count is used because indexing
            // the map would insert a key and alter the size checked next.
            EXPECT_EQ(heard.count("Y:Shot") + heard.count("Z:Shot"), 1u);
            EXPECT_EQ(heard.size(), 3u);
        }
        else
        {
            EXPECT_EQ(heard["Y:Shot"], "EX");
            EXPECT_EQ(heard["Z:Shot"], "EX");
            // Four keys: the shot hearing Y, the shot hearing Z, and each target hearing the shot.
            EXPECT_EQ(heard.size(), 4u);
        }
        // Cleared before the shot is destroyed: the hook reads s_Shot, which would dangle if
        // destroying the targets sent another message.
        s_ContactMessageHook = nullptr;
        for (GameObject* go : {&shot, &z, &y})
            DestroyObjectHighLevel(go, true);
    }
}

// Simulate refuses a negative length and a call from within a message handler, each with a warning
// and a false result. A length of zero is accepted.
TEST_F(PhysicsManager2DTest, SimulateGuards)
{
    TwoTouchingCircles();
    LogCapture log;
    EXPECT_TRUE(m_Manager->Simulate(0.0f));
    // Even a step of no length finds the overlapping circles and delivers their enter, one message
    // per side.
    EXPECT_EQ(s_ContactMessages.size(), 2u);
    EXPECT_FALSE(m_Manager->Simulate(-0.01f));
    EXPECT_TRUE(log.Contains(LogType_Warning, "was called with a negative time"));
    static PhysicsManager2D* s_Manager = nullptr;
    static bool s_InnerResult = true;
    s_Manager = m_Manager;
    // Runs during the outer step's deliveries, so the inner call is made while the manager is
    // dispatching. It must be turned away without spoiling the outer step, which still returns
    // true.
    s_ContactMessageHook = [](Dorod::Component&, const MessageIdentifier&, const MessageData&) {
        s_InnerResult = s_Manager->Simulate(0.02f);
    };
    EXPECT_TRUE(m_Manager->Simulate(0.02f));
    EXPECT_FALSE(s_InnerResult);
    EXPECT_TRUE(log.Contains(LogType_Warning, "was called from a physics callback"));
}

// Checks the free fall of a body against the same recurrence worked out beside it, bit for bit,
// and that a 2D step leaves the Transform's z alone.
TEST_F(PhysicsManager2DTest, DynamicBodyFollowsTheSolverRecurrence)
{
    m_Settings->m_Gravity = Vector2f(0.0f, -10.0f);
    // The gravity was written straight to the settings field; this call hands it to the solver
    // world.
    m_Settings->ApplyGravity();
    GameObject& ball = Make("Ball", 1.0f, 2.0f, "Rigidbody2D", "CircleCollider2D");
    ball.QueryTransform()->SetPosition(Vector3f(1.0f, 2.0f, 5.0f));
    Body(ball).m_AngularDrag = 0.0f;
    // Semi-implicit Euler without damping: v += g h; p += v h.
    float v = 0.0f;
    float y = 2.0f;
    const float h = 0.02f;
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(m_Manager->Simulate(h));
        // The velocity is updated before the position uses it: -0.2 and 1.996 after the first
        // step, -0.4 and 1.988 after the second, about 1.94 after the fifth. The order and
        // grouping of the operations matter, because the result is compared exactly and another
        // grouping could round differently.
        v = v + h * -10.0f;
        y = y + h * v;
    }
    const Vector3f p = ball.QueryTransform()->GetPosition();
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, 5.0f);
}

TEST_F(PhysicsManager2DTest, NonFiniteInputsAreRefusedWithAWarning)
{
    // A ball resting on a column of six boxes. Each input that is not finite
    // is refused with a warning and leaves the scene as it stood: had the
    // ball taken it, the step would have carried it into every box.
    m_Settings->m_Gravity = Vector2f(0.0f, -10.0f);
    m_Settings->ApplyGravity();
    // The box is 1 high and centred at -0.5, so its upper face lies at y 0 and the column can be
    // laid out upwards from there.
    Make("Ground", 0.0f, -0.5f, "BoxCollider2D").QueryComponent<BoxCollider2D>()->SetSize(Vector2f(20.0f, 1.0f));
    std::vector<GameObject*> boxes;
    // Centres are 1.02 apart starting at 0.52, which puts the sixth at 5.62; the ball at 6.64
    // follows at the same spacing. The small gaps close while the stack settles.
    for (int i = 0; i < 6; ++i)
        boxes.push_back(&Make("Box", 0.0f, 0.52f + 1.02f * float(i), "Rigidbody2D", "BoxCollider2D"));
    GameObject& ball = Make("Ball", 0.0f, 6.64f, "Rigidbody2D", "CircleCollider2D");
    for (GameObject* go : boxes)
        Body(*go).SetSleepMode(0);
    Body(ball).SetSleepMode(0);
    // 0.6 s of settling before any pose is recorded, so that the closing of the gaps is not taken
    // for the effect of a refused input.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(m_Manager->Simulate(0.02f));

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        const char* warning;
        // A plain function pointer, which a captureless lambda converts to; the ball and the two
        // special values are therefore passed in as arguments.
        void (*apply)(GameObject& ball, float inf, float nan);
    };
    const Case cases[] = {
        {"velocity", "Rigidbody2D.velocity", [](GameObject& b, float inf, float) {
             b.QueryComponent<Rigidbody2D>()->SetVelocity(Vector2f(inf, 0.0f));
         }},
        {"force", "Rigidbody2D.AddForce", [](GameObject& b, float inf, float) {
             b.QueryComponent<Rigidbody2D>()->AddForce(Vector2f(-inf, 0.0f), 0);
         }},
        {"impulse", "Rigidbody2D.AddForce", [](GameObject& b, float, float nan) {
             b.QueryComponent<Rigidbody2D>()->AddForce(Vector2f(0.0f, nan), 1);
         }},
        {"position", "Rigidbody2D.position", [](GameObject& b, float, float nan) {
             b.QueryComponent<Rigidbody2D>()->SetPosition(Vector2f(nan, 0.0f));
         }},
        {"move position", "Rigidbody2D.MovePosition", [](GameObject& b, float inf, float) {
             b.QueryComponent<Rigidbody2D>()->MovePosition(Vector2f(0.0f, inf));
         }},
        {"move rotation", "Rigidbody2D.MoveRotation", [](GameObject& b, float, float nan) {
             b.QueryComponent<Rigidbody2D>()->MoveRotation(nan);
         }},
        {"collider offset", "Collider2D.offset", [](GameObject& b, float, float nan) {
             b.QueryComponent<Collider2D>()->SetOffset(Vector2f(nan, 0.0f));
         }},
        {"settings gravity", "Physics2D gravity", [](GameObject&, float, float nan) {
             GetPhysics2DSettings()->SetGravity(Vector2f(0.0f, nan));
         }},
    };
    // The poses are measured afresh for each case, so slow drift of the stack over earlier cases
    // does not use up the tolerance of later ones.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Vector3f> before;
        for (GameObject* go : boxes)
            before.push_back(go->QueryTransform()->GetPosition());
        const Vector3f ballBefore = ball.QueryTransform()->GetPosition();
        LogCapture log;
        c.apply(ball, inf, nan);
        // Two separate searches: the first finds the name of the property or method that refused
        // the value, the second the reason given for refusing it.
        EXPECT_TRUE(log.Contains(LogType_Warning, c.warning));
        EXPECT_TRUE(log.Contains(LogType_Warning, "not finite"));
        // An accepted value might show up as soon as the body is integrated, or later through
        // contact with the column, hence several steps before the poses are compared. A NaN
        // position fails EXPECT_NEAR too, since no comparison with NaN is true.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(m_Manager->Simulate(0.02f));
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            const Vector3f p = boxes[i]->QueryTransform()->GetPosition();
            EXPECT_NEAR(p.x, before[i].x, 0.01f) << "box " << i;
            EXPECT_NEAR(p.y, before[i].y, 0.01f) << "box " << i;
        }
        const Vector3f p = ball.QueryTransform()->GetPosition();
        EXPECT_NEAR(p.x, ballBefore.x, 0.05f);
        EXPECT_NEAR(p.y, ballBefore.y, 0.05f);
    }
    // SetGravity refused the NaN and kept the previous value. That differs from the consistency
    // check below, which replaces a bad value by the default.
    EXPECT_EQ(m_Settings->m_Gravity.y, -10.0f);

    // A gravity beyond the float range, as the settings asset reads it:
    // the check replaces it by the default and says so.
    LogCapture log;
    // Assigned to the field directly, because SetGravity would refuse it. The whole vector is
    // replaced, so the finite x also comes from the default.
    m_Settings->m_Gravity = Vector2f(0.0f, -inf);
    m_Settings->CheckConsistency();
    EXPECT_TRUE(log.Contains(LogType_Warning, "gravity is not finite"));
    EXPECT_EQ(m_Settings->m_Gravity.x, 0.0f);
    EXPECT_EQ(m_Settings->m_Gravity.y, -9.81f);

    // A load awakes the settings without that check: the settings refuse
    // the gravity and the tuning that is not finite before applying them,
    // and the column still stands after a step.
    LogCapture loadLog;
    m_Settings->m_Gravity = Vector2f(nan, -inf);
    m_Settings->m_DefaultContactOffset = nan;
    m_Settings->m_MaxTranslationSpeed = inf;
    m_Settings->AwakeAfterLoad(3);
    EXPECT_TRUE(loadLog.Contains(LogType_Warning, "gravity is not finite"));
    EXPECT_TRUE(loadLog.Contains(LogType_Warning, "not finite"));
    // The world was running with -10, so reading -9.81 shows that the default was applied, and not
    // that the load merely left the old gravity standing.
    EXPECT_EQ(m_Manager->GetWorld()->GetGravity().y, -9.81f);
    // The solver's tuning lives in globals, not in the world. These two reads show what it was
    // given in place of the contact offset and translation speed that were not finite.
    EXPECT_EQ(rb2_polygonRadius, 0.0001f);
    EXPECT_EQ(rb2_maxTranslation, 1000000.0f);
    const Vector3f top = boxes.back()->QueryTransform()->GetPosition();
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    EXPECT_NEAR(boxes.back()->QueryTransform()->GetPosition().y, top.y, 0.01f);
    // Fresh settings put the solver's tuning back for the tests after.
    m_Settings->Reset();
}

// Steps a ball twice at 1 unit a second, sets the clock halfway between two steps and checks the
// pose shown for each mode. The clock is replaced by a TimeManager of the test's own, so the fixed
// and current times are exactly what the test sets.
TEST_F(PhysicsManager2DTest, InterpolationAndExtrapolationBetweenSteps)
{
    GameManager* previousTime = GetGameManager(kTimeManager);
    Object* object =
        Object::Produce(TypeOf<TimeManager>(), TypeOf<TimeManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    TimeManager& time = *static_cast<TimeManager*>(object);
    ASSERT_TRUE(SetGameManager(kTimeManager, &time));

    struct Case
    {
        int32_t mode;
        float expectedX; // 0.01 s after the second step at x 0.04
    };
    // Interpolating: halfway between the poses of the two steps (0.02 and
    // 0.04); extrapolating: 0.01 further along the velocity (1, 0).
    for (const Case c : {Case{1, 0.03f}, Case{2, 0.05f}})
    {
        SCOPED_TRACE(c.mode);
        GameObject& ball = Make("Ball", 0.0f, 0.0f, "Rigidbody2D", "CircleCollider2D");
        ball.QueryTransform()->SetPosition(Vector3f(0.0f, 0.0f, 7.0f));
        Rigidbody2D& body = Body(ball);
        body.m_Interpolate = c.mode;
        body.m_AngularDrag = 0.0f;
        body.SetVelocity(Vector2f(1.0f, 0.0f));
        // The mode was written as a bare field, so the body is linked again afterwards for the
        // manager to sort it in with its new mode.
        m_Manager->LinkRigidbodyByDepth(body);
        // The fixed time is set before each step, so that the manager knows when the latest one
        // took place: 0.0 for the first, then 0.02 for the second.
        time.SetFixedTime(0.0);
        ASSERT_TRUE(m_Manager->Simulate(0.02f));
        time.SetFixedTime(0.02);
        ASSERT_TRUE(m_Manager->Simulate(0.02f));
        // After a step the Transform holds the simulated pose. The value between steps appears
        // when Interpolate is called.
        EXPECT_FLOAT_EQ(ball.QueryTransform()->GetPosition().x, 0.04f);
        // 0.01 s past the last step, half of its 0.02. Interpolating gives 0.02 + 0.5 x (0.04 -
        // 0.02) = 0.03; extrapolating gives 0.04 + 1 x 0.01 = 0.05.
        time.SetCurTime(0.03);
        m_Manager->Interpolate();
        const Vector3f p = ball.QueryTransform()->GetPosition();
        EXPECT_FLOAT_EQ(p.x, c.expectedX);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_EQ(p.z, 7.0f);
        // The body itself stays where the step left it.
        EXPECT_FLOAT_EQ(body.GetBody()->GetPosition().x, 0.04f);
        // The second case puts its ball at the same spot, where a leftover from the first would
        // collide with it.
        DestroyObjectHighLevel(&ball, true);
    }
    // The previous manager goes back into its slot before the test's own is destroyed, so the slot
    // does not refer to a destroyed object in between.
    SetGameManager(kTimeManager, previousTime);
    DestroyObjectHighLevel(&time, true);
}

// The Transform of an interpolating body is rewritten between steps, so a sync cannot take every
// tiny difference as a wish to move the body. A change of 0.00005 is passed over; one of 0.5 moves
// the body there.
TEST_F(PhysicsManager2DTest, SmallMovesOfAnInterpolatingBodyDoNotTeleportIt)
{
    GameObject& ball = Make("Ball", 0.0f, 0.0f, "Rigidbody2D", "CircleCollider2D");
    Rigidbody2D& body = Body(ball);
    body.m_Interpolate = 1;
    m_Manager->LinkRigidbodyByDepth(body);
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    // Two steps provide the two poses that interpolation needs. Without valid interpolation the
    // small move below would not be testing the interpolating case.
    ASSERT_TRUE(body.GetMotionState().interpolationValid);
    ball.QueryTransform()->SetPosition(Vector3f(0.00005f, 0.0f, 0.0f));
    m_Manager->SyncTransforms();
    EXPECT_EQ(body.GetBody()->GetPosition().x, 0.0f);
    ball.QueryTransform()->SetPosition(Vector3f(0.5f, 0.0f, 0.0f));
    m_Manager->SyncTransforms();
    EXPECT_EQ(body.GetBody()->GetPosition().x, 0.5f);
}

// Root motion arrives as a message carrying a pointer to one shared record. Its applied flag is
// what keeps a second delivery of the same record from moving the body again.
TEST_F(PhysicsManager2DTest, RootMotionIsAppliedOnce)
{
    GameObject& ship = Make("Ship", 1.0f, 2.0f, "Rigidbody2D", "BoxCollider2D");
    Body(ship).SetBodyType(Rigidbody2D::kKinematic);
    RootMotionData record{Vector3f(0.5f, -0.25f, 3.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, false};
    MessageData data;
    data.SetData<RootMotionData*>(&record, &NonObjectTypes::s_RootMotionData);
    ship.SendMessageAny(kOnAnimatorMoveBuiltin, &data);
    EXPECT_TRUE(record.applied);
    ship.SendMessageAny(kOnAnimatorMoveBuiltin, &data);
    // One application gives 1 + 0.5 = 1.5 and 2 - 0.25 = 1.75, whereas two would give 2.0 and 1.5.
    // The z of the motion has no place in a 2D body. No step runs in between, so the body moved
    // during the message.
    EXPECT_EQ(Body(ship).GetBody()->GetPosition().x, 1.5f);
    EXPECT_EQ(Body(ship).GetBody()->GetPosition().y, 1.75f);

    // A static body ignores it.
    Body(ship).SetBodyType(Rigidbody2D::kStatic);
    // Put back to false, so that finding it still false afterwards shows the static body left the
    // record untouched for others.
    record.applied = false;
    ship.SendMessageAny(kOnAnimatorMoveBuiltin, &data);
    EXPECT_FALSE(record.applied);
}

TEST_F(PhysicsManager2DTest, KinematicBodyMovedThroughItsTransform)
{
    GameObject& ship = Make("Ship", 0.0f, 0.0f, "Rigidbody2D", "BoxCollider2D");
    Body(ship).SetBodyType(Rigidbody2D::kKinematic);
    ship.QueryTransform()->SetPosition(Vector3f(3.0f, -1.0f, 0.0f));
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    // A kinematic body with no velocity stays where the sync put it, so the position is compared
    // exactly after a full step.
    EXPECT_EQ(Body(ship).GetBody()->GetPosition().x, 3.0f);
    EXPECT_EQ(Body(ship).GetBody()->GetPosition().y, -1.0f);
}

TEST_F(PhysicsManager2DTest, ParticleForcesPushOnlyDynamicBodiesAndWakeThem)
{
    // The dynamic body's centre of mass is its circle's centre, (1.5, 2).
    GameObject& ball = Make("Ball", 1.0f, 2.0f, "Rigidbody2D", "CircleCollider2D");
    // Shifts the centre of mass away from the body's origin, from x 1 to 1.5. The torque checks
    // can then tell whether lever arms are measured from the centre of mass or from the origin.
    ball.QueryComponent<CircleCollider2D>()->SetOffset(Vector2f(0.5f, 0.0f));
    GameObject& wall = Make("Wall", 5.0f, 0.0f, "Rigidbody2D", "BoxCollider2D");
    Body(wall).SetBodyType(Rigidbody2D::kStatic);
    GameObject& ship = Make("Ship", -5.0f, 0.0f, "Rigidbody2D", "BoxCollider2D");
    Body(ship).SetBodyType(Rigidbody2D::kKinematic);
    rb2Body& dynamic = *Body(ball).GetBody();
    ASSERT_FLOAT_EQ(dynamic.GetWorldCenter().x, 1.5f);
    ASSERT_FLOAT_EQ(dynamic.GetWorldCenter().y, 2.0f);
    Body(ball).SetAsleep(true);
    // Sleep is given a non-zero timer by hand, so that the zero found afterwards shows the force
    // reset it as well as waking the body.
    dynamic.m_sleepTime = 0.7f;
    ASSERT_FALSE(dynamic.IsAwake());

    const PhysicsManager2D::ParticleForce records[] = {
        {Vector2f(3.0f, -1.0f), Vector2f(2.0f, 4.0f), &Body(ball)},
        {Vector2f(1.0f, 0.0f), Vector2f(1.5f, 3.0f), &Body(ball)},
        {Vector2f(7.0f, 7.0f), Vector2f(0.0f, 0.0f), &Body(wall)},
        {Vector2f(7.0f, 7.0f), Vector2f(0.0f, 0.0f), &Body(ship)},
        {Vector2f(7.0f, 7.0f), Vector2f(0.0f, 0.0f), nullptr},
    };
    // Covers one body named twice, a static one, a kinematic one and a null. No step follows
    // before the checks, so the solver's accumulators still hold exactly what was added.
    m_Manager->ApplyParticleCollisionForces(records, 5);

    EXPECT_TRUE(dynamic.IsAwake());
    EXPECT_EQ(dynamic.m_sleepTime, 0.0f);
    // The two forces on the ball add up: (3, -1) + (1, 0) = (4, -1).
    EXPECT_FLOAT_EQ(dynamic.m_force.x, 4.0f);
    EXPECT_FLOAT_EQ(dynamic.m_force.y, -1.0f);
    // (0.5, 2) x (3, -1) = -6.5, then (0, 1) x (1, 0) = -1.
    EXPECT_FLOAT_EQ(dynamic.m_torque, -7.5f);
    // The static and kinematic bodies were offered a force of 7 on each axis, so a zero here means
    // it was refused and not that none was sent.
    for (GameObject* skipped : {&wall, &ship})
    {
        EXPECT_EQ(Body(*skipped).GetBody()->m_force.x, 0.0f);
        EXPECT_EQ(Body(*skipped).GetBody()->m_force.y, 0.0f);
        EXPECT_EQ(Body(*skipped).GetBody()->m_torque, 0.0f);
    }
}

// The particle systems' records name their bodies by instance ID: a dynamic
// Rigidbody2D takes the force (x, y) at the point (x, y); IDs of other
// objects, of gone bodies and of none are skipped.
TEST_F(PhysicsManager2DTest, ParticleColliderForcesFindTheirBodiesByID)
{
    GameObject& ball = Make("Ball", 1.0f, 2.0f, "Rigidbody2D", "CircleCollider2D");
    GameObject& wall = Make("Wall", 5.0f, 0.0f, "Rigidbody2D", "BoxCollider2D");
    Body(wall).SetBodyType(Rigidbody2D::kStatic);
    rb2Body& dynamic = *Body(ball).GetBody();
    // Belongs to the ball's own GameObject but names a collider, not a Rigidbody2D. The record
    // using it must be skipped, not redirected to the body beside it.
    const InstanceID collider = ball.QueryComponent<CircleCollider2D>()->GetInstanceID();
    const ParticleColliderForce records[] = {
        {Vector3f(3.0f, -1.0f, 9.0f), Vector3f(2.0f, 4.0f, 9.0f), Body(ball).GetInstanceID()},
        {Vector3f(7.0f, 7.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), Body(wall).GetInstanceID()},
        {Vector3f(7.0f, 7.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), collider},
        {Vector3f(7.0f, 7.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), kInstanceIDNone},
        {Vector3f(7.0f, 7.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), -123456},
    };
    // Called through the interface, the way modules that know just IPhysics2D reach the manager.
    IPhysics2D& physics = *m_Manager;
    physics.ApplyColliderForces(records, 5);
    // The z values of 9 are dropped. Had the collider's record been credited to the ball, x would
    // read 10.
    EXPECT_FLOAT_EQ(dynamic.m_force.x, 3.0f);
    EXPECT_FLOAT_EQ(dynamic.m_force.y, -1.0f);
    // (2, 4) - (1, 2) = (1, 2); (1, 2) x (3, -1) = -7.
    EXPECT_FLOAT_EQ(dynamic.m_torque, -7.0f);
    EXPECT_EQ(Body(wall).GetBody()->m_force.x, 0.0f);
}

TEST_F(PhysicsManager2DTest, MoveRotationTakesTheShorterWayRound)
{
    GameObject& ball = Make("Ball", 0.0f, 0.0f, "Rigidbody2D", "CircleCollider2D");
    Body(ball).MoveRotation(350.0f);
    // -10 degrees over the fixed step (0.02 without a time manager).
    EXPECT_NEAR(Body(ball).GetBody()->GetAngularVelocity(), -10.0f * 0.017453292f / 0.02f, 1e-4f);
    Body(ball).SetBodyType(Rigidbody2D::kStatic);
    LogCapture log;
    // On a static body the call is answered with a warning instead.
    Body(ball).MoveRotation(10.0f);
    EXPECT_TRUE(log.Contains(LogType_Warning, "Cannot use 'MoveRotation' on a static body."));
}

TEST_F(PhysicsManager2DTest, FrozenAxesBecomeWheelJointsFromTheGround)
{
    GameObject& ball = Make("Ball", 0.0f, 0.0f, "Rigidbody2D", "CircleCollider2D");
    Rigidbody2D& body = Body(ball);
    body.m_Constraints = Rigidbody2D::kFreezePositionX | Rigidbody2D::kFreezePositionY;
    // The constraints were written as a bare field; this call turns them into solver joints, one
    // for each frozen axis, which is where the joint count of 2 comes from.
    body.UpdateConstraints(false);
    EXPECT_NE(body.GetFreezeJointX(), nullptr);
    EXPECT_NE(body.GetFreezeJointY(), nullptr);
    EXPECT_EQ(m_Manager->GetWorld()->GetJointCount(), 2);
    body.SetBodyType(Rigidbody2D::kStatic);
    EXPECT_EQ(body.GetFreezeJointX(), nullptr);
    // Both joints have to be gone from the world, not just forgotten by the body: a joint left
    // behind would still be counted.
    EXPECT_EQ(m_Manager->GetWorld()->GetJointCount(), 0);
}

// Rebuilding fixtures on every rounding difference would be wasteful and would drop their
// contacts, so changes are compared with a tolerance: 0.000005 falls below it, 0.0001 above it.
TEST_F(PhysicsManager2DTest, SmallTransformChangesDoNotRebuildColliders)
{
    GameObject& wall = Make("Wall", 0.0f, 0.0f, "BoxCollider2D");
    BoxCollider2D& box = *wall.QueryComponent<BoxCollider2D>();
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    const rb2Fixture* before = box.GetFixtures()[0];
    wall.QueryTransform()->SetLocalScaleNotify(Vector3f(1.000005f, 1.0f, 1.0f));
    m_Manager->SyncTransforms();
    // The same fixture address shows that the collider kept its fixture and was not rebuilt.
    EXPECT_EQ(box.GetFixtures()[0], before);
    wall.QueryTransform()->SetLocalScaleNotify(Vector3f(1.0001f, 1.0f, 1.0f));
    m_Manager->SyncTransforms();
    // The larger change is taken over in full. For a collider without a body the scale goes into
    // the relative matrix, while the recorded body scale stays at 1.
    EXPECT_EQ(box.GetRelativeMatrix().Get(0, 0), 1.0001f);
    EXPECT_EQ(box.GetRecordedBodyScale().x, 1.0f);

    // Offsets likewise, through the setter.
    box.SetOffset(Vector2f(0.000005f, 0.0f));
    // A change below the tolerance is dropped altogether: the offset keeps its old value of
    // exactly 0, so it does not creep.
    EXPECT_EQ(box.GetOffset().x, 0.0f);
    box.SetOffset(Vector2f(0.0001f, 0.0f));
    EXPECT_EQ(box.GetOffset().x, 0.0001f);
}

TEST_F(PhysicsManager2DTest, IgnoredPairsAndLayersDoNotCollide)
{
    TwoTouchingCircles();
    // Set before the first step, so the contact filter turns the overlapping pair away before any
    // contact exists and no enter is ever due.
    m_Manager->IgnoreCollision(m_A->QueryComponent<Collider2D>(), m_B->QueryComponent<Collider2D>(), true);
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    EXPECT_TRUE(s_ContactMessages.empty());
    // The pair is found again at the end of the next step and touches in
    // the one after.
    m_Manager->IgnoreCollision(m_A->QueryComponent<Collider2D>(), m_B->QueryComponent<Collider2D>(), false);
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A:OnCollisionEnter2D:B", "B:OnCollisionEnter2D:A"}));

    // Only one entry of the matrix says the layers do not collide: the pair
    // is ignored whichever fixture the solver hands over first.
    s_ContactMessages.clear();
    // C and D overlap at x 20, far from A and B, so they can touch nothing but each other.
    GameObject& c = Make("C", 20.0f, 0.0f, "Rigidbody2D", "CircleCollider2D");
    GameObject& d = Make("D", 20.5f, 0.0f, "Rigidbody2D", "CircleCollider2D");
    c.SetLayer(3);
    d.SetLayer(5);
    // Clears the bit for layer 3 in the row of layer 5 and leaves the row of layer 3 alone, which
    // makes the matrix lopsided on purpose.
    m_Settings->m_LayerCollisionMatrix[5] &= ~(1u << 3);
    // States that the pair itself is not ignored, so that silence between C and D can be put down
    // to the layers.
    m_Manager->IgnoreCollision(c.QueryComponent<Collider2D>(), d.QueryComponent<Collider2D>(), false);
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    // A and B still touch and go on sending messages, so the list is searched for C and D instead
    // of being expected empty.
    for (const RecordedContactMessage& m : s_ContactMessages)
        EXPECT_TRUE(m.target != "C" && m.target != "D") << m.target;
}
} // namespace

namespace
{
// The managed collision object each side's message hands its script.
class Collision2DObjectTest : public PhysicsManager2DTest
{
protected:
    // The scripting runtime is started once for the whole suite and kept in s_Mono, since each
    // test needs just a running one.
    static void SetUpTestSuite()
    {
        PhysicsManager2DTest::SetUpTestSuite();
        // The 2D physics assembly, loaded after the core module as the
        // player loads it.
        s_Mono = StartMonoManagerForTests(DorodEngine::kPhysics2DModuleAssembly, &DorodEngine::RegisterPhysics2DModuleClasses);
    }
    static void TearDownTestSuite() { StopMonoManagerForTests(s_Mono); }

    static MonoManager* s_Mono;
};
MonoManager* Collision2DObjectTest::s_Mono = nullptr;

// Copies of the managed objects' contents, not references, so the checks after the step do not
// depend on how long the scripting runtime keeps the objects.
std::vector<DorodEngine::Collision2D_o> s_Collision2DObjects;

// Used as the contact hook. It builds the managed object during the delivery, while the message
// data still points at the record and receivingCollider still names the side being served.
void ReadCollision2DObject(Dorod::Component&, const MessageIdentifier&, const MessageData& data)
{
    auto* object = static_cast<DorodEngine::Collision2D_o*>(PhysicsManager2D::Get()->CreateCollision2D(data));
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(object)), "Collision2D");
    s_Collision2DObjects.push_back(*object);
}

TEST_F(Collision2DObjectTest, FieldsAreFilledFromTheReceivingSide)
{
    ASSERT_NE(s_Mono, nullptr);
    TwoTouchingCircles();
    Body(*m_A).SetVelocity(Vector2f(1.0f, 0.5f));
    s_Collision2DObjects.clear();
    s_ContactMessageHook = &ReadCollision2DObject;
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
    ASSERT_EQ(s_Collision2DObjects.size(), 2u);
    const DorodEngine::Collision2D_o& a = s_Collision2DObjects[0];
    const DorodEngine::Collision2D_o& b = s_Collision2DObjects[1];
    const InstanceID colliderA = m_A->QueryComponent<Collider2D>()->GetInstanceID();
    const InstanceID colliderB = m_B->QueryComponent<Collider2D>()->GetInstanceID();
    // As in the native fields, m_Collider is the other side and m_OtherCollider the receiver, and
    // the rigidbody IDs follow the same rule.
    EXPECT_EQ(a.m_Collider, colliderB);
    EXPECT_EQ(a.m_OtherCollider, colliderA);
    EXPECT_EQ(a.m_Rigidbody, Body(*m_B).GetInstanceID());
    EXPECT_EQ(a.m_OtherRigidbody, Body(*m_A).GetInstanceID());
    EXPECT_EQ(b.m_Collider, colliderA);
    EXPECT_EQ(b.m_OtherCollider, colliderB);
    EXPECT_EQ(b.m_Rigidbody, Body(*m_A).GetInstanceID());
    EXPECT_EQ(b.m_OtherRigidbody, Body(*m_B).GetInstanceID());
    // The contact points are not part of what is filled in here, so the array reference is null on
    // both sides.
    EXPECT_EQ(a.m_Contacts, nullptr);
    EXPECT_EQ(b.m_Contacts, nullptr);
    EXPECT_NE(a.m_RelativeVelocity.x, 0.0f);
    EXPECT_EQ(a.m_RelativeVelocity.x, -b.m_RelativeVelocity.x);
    EXPECT_EQ(a.m_RelativeVelocity.y, -b.m_RelativeVelocity.y);
    EXPECT_EQ(a.m_Enabled, 1);
    EXPECT_EQ(b.m_Enabled, 1);

    // A record of another kind, or none, builds nothing.
    MessageData none;
    EXPECT_EQ(m_Manager->CreateCollision2D(none), nullptr);
}

// Walks joints through their life: refusing a connection to themselves, pinning to the ground,
// measuring a distance, and losing the solver joint when either body goes away.
TEST_F(PhysicsManager2DTest, JointsConnectConfigureAndShape)
{
    // Connected to its own body: the warning and no solver joint.
    GameObject& self = Make("Self", 0.0f, 0.0f, "Rigidbody2D", "HingeJoint2D");
    HingeJoint2D& selfHinge = *self.QueryComponent<HingeJoint2D>();
    {
        LogCapture log;
        selfHinge.SetConnectedBody(&Body(self));
        EXPECT_EQ(log.Count(LogType_Warning, "Cannot create 2D joint on 'Self' as it connects to itself.\n"), 1u);
    }
    EXPECT_EQ(selfHinge.GetSolverJoint(), nullptr);

    // Without a connected body the connected anchor is a world point on the
    // ground body.
    GameObject& pinned = Make("Pinned", 2.0f, 3.0f, "Rigidbody2D");
    AddComponents(&pinned, "HingeJoint2D", nullptr);
    HingeJoint2D& pin = *pinned.QueryComponent<HingeJoint2D>();
    // The body stands at (2, 3) without rotation, so the local anchor (0.5, 0) is the world point
    // (2.5, 3). The connected anchor, expressed in the ground body's space, has to come out the
    // same.
    pin.SetAnchor(Vector2f(0.5f, 0.0f));
    ASSERT_NE(pin.GetSolverJoint(), nullptr);
    EXPECT_EQ(pin.GetSolverJoint()->GetBodyB(), m_Manager->GetGroundBody());
    EXPECT_FLOAT_EQ(pin.m_ConnectedAnchor.x, 2.5f);
    EXPECT_FLOAT_EQ(pin.m_ConnectedAnchor.y, 3.0f);

    // Auto-configured distance: the anchors' distance, at least 0.005; a
    // rope only limits it, a rod keeps it.
    GameObject& far = Make("Far", 3.0f, 4.0f, "Rigidbody2D");
    GameObject& same = Make("Same", 0.0f, 0.0f, "Rigidbody2D");
    for (bool rope : {false, true})
    {
        SCOPED_TRACE(rope ? "rope" : "rod");
        GameObject& holder = Make("Holder", 0.0f, 0.0f, "Rigidbody2D");
        // A static holder stays at the origin, so the distance of the far body from the origin is
        // the joint's length.
        Body(holder).SetBodyType(Rigidbody2D::kStatic);
        AddComponents(&holder, "DistanceJoint2D", nullptr);
        DistanceJoint2D& joint = *holder.QueryComponent<DistanceJoint2D>();
        joint.m_MaxDistanceOnly = rope;
        joint.SetConnectedBody(&Body(far));
        ASSERT_NE(joint.GetSolverJoint(), nullptr);
        // The far body is at (3, 4) and the holder at the origin: the square root of 9 + 16 is 5.
        EXPECT_FLOAT_EQ(joint.m_Distance, 5.0f);
        EXPECT_EQ(joint.GetSolverJoint()->GetType(), rope ? e_ropeJoint : e_distanceJoint);
        // Speed 5 straight towards the holder. Over ten steps of 0.02 s a free body would cover 1
        // unit and end near distance 4, which the rope allows and the rod prevents; the limits 4.5
        // and 5.0 tell the two apart.
        Body(far).SetVelocity(Vector2f(-3.0f, -4.0f));
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(m_Manager->Simulate(0.02f));
        const Vector2f p = Body(far).GetPosition();
        const float distance = std::sqrt(p.x * p.x + p.y * p.y);
        if (rope)
            EXPECT_LT(distance, 4.5f);
        else
            EXPECT_NEAR(distance, 5.0f, 0.01f);
        joint.SetConnectedBody(&Body(same));
        // Both bodies are at the origin, so the measured distance is 0 and the minimum takes its
        // place.
        EXPECT_FLOAT_EQ(joint.m_Distance, DistanceJoint2D::kMinDistance);
        Body(far).SetVelocity(Vector2f(0.0f, 0.0f));
        // The far body is shared by both passes, so its speed and place are put back before the
        // rope is tried.
        Body(far).SetPosition(Vector2f(3.0f, 4.0f));
        DestroyObjectHighLevel(&holder, true);
    }

    // The connected body's deactivation and destruction take the solver
    // joint with them; the own body's too.
    GameObject& hanger = Make("Hanger", 0.0f, -2.0f, "Rigidbody2D", "HingeJoint2D");
    HingeJoint2D& hang = *hanger.QueryComponent<HingeJoint2D>();
    hang.SetConnectedBody(&Body(far));
    ASSERT_NE(hang.GetSolverJoint(), nullptr);
    far.SetActive(false);
    EXPECT_EQ(hang.GetSolverJoint(), nullptr);
    far.SetActive(true);
    // Asked for explicitly, so the joint exists again before the next check, in which the
    // connected body's component is destroyed while its GameObject remains.
    hang.ReCreate(false);
    ASSERT_NE(hang.GetSolverJoint(), nullptr);
    DestroyObjectHighLevel(&Body(far), true);
    EXPECT_EQ(hang.GetSolverJoint(), nullptr);
    hang.SetConnectedBody(nullptr);
    // Without a connected body the joint attaches to the ground, so the same component gets a new
    // solver joint after losing the old one.
    ASSERT_NE(hang.GetSolverJoint(), nullptr);
    hanger.SetActive(false);
    EXPECT_EQ(hang.GetSolverJoint(), nullptr);
    // A last step over the world after all these removals; a joint still linked to a removed body
    // would be met here.
    ASSERT_TRUE(m_Manager->Simulate(0.02f));
}

TEST_F(PhysicsManager2DTest, HingeLimitsAndReferenceAngle)
{
    GameObject& a = Make("A", 0.0f, 0.0f, "Rigidbody2D");
    GameObject& b = Make("B", 1.0f, 0.0f, "Rigidbody2D");
    GameObject& c = Make("C", 0.0f, 1.0f, "Rigidbody2D");
    b.QueryTransform()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.7853982f));
    c.QueryTransform()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f));
    // The rotations have to reach the bodies before the joint is made, because the reference angle
    // is measured from the bodies at that moment.
    m_Manager->SyncTransforms();
    AddComponents(&a, "HingeJoint2D", nullptr);
    HingeJoint2D& hinge = *a.QueryComponent<HingeJoint2D>();
    hinge.SetConnectedBody(&Body(b));
    // Fetches the solver joint anew at each use. The setters may replace it, as the changes of
    // anchor and connected body do, and a stored pointer would then be stale.
    const auto solver = [&] { return static_cast<rb2RevoluteJoint*>(hinge.GetSolverJoint()); };
    ASSERT_NE(solver(), nullptr);
    // The connected body's angle less the own body's: 45 degrees less 0, or 0.7853982 radians.
    EXPECT_NEAR(solver()->GetReferenceAngle(), 0.7853982f, 1e-5f);

    // Limits given the wrong way round are applied in order, in radians.
    hinge.SetLimits(JointAngleLimits2D{30.0f, -30.0f});
    // SetLimits switches the limits on by itself, as SetMotor does the motor below. The pair 30
    // and -30 is sorted to -30 and 30 degrees, about 0.5236 radians either way.
    EXPECT_TRUE(solver()->IsLimitEnabled());
    EXPECT_NEAR(solver()->GetLowerLimit(), -0.5235988f, 1e-6f);
    EXPECT_NEAR(solver()->GetUpperLimit(), 0.5235988f, 1e-6f);
    hinge.SetMotor(JointMotor2D{90.0f, 50.0f});
    EXPECT_TRUE(hinge.m_UseMotor);
    EXPECT_TRUE(solver()->IsMotorEnabled());
    // 90 degrees a second becomes half of pi in radians, while the torque of 50 passes through
    // unconverted.
    EXPECT_NEAR(solver()->GetMotorSpeed(), 1.5707964f, 1e-6f);
    EXPECT_EQ(solver()->GetMaxMotorTorque(), 50.0f);
    hinge.SetUseLimits(false);
    EXPECT_FALSE(solver()->IsLimitEnabled());
    // Switched on again so that the lower limit can be checked after the anchor change has gone
    // through.
    hinge.SetUseLimits(true);

    // Moving the anchor keeps the reference angle even after the bodies
    // turned; a new connected body re-measures it.
    Body(b).GetBody()->SetTransform(Body(b).GetBody()->GetPosition(), 2.0f);
    hinge.SetAnchor(Vector2f(0.25f, 0.0f));
    ASSERT_NE(solver(), nullptr);
    // Body B now stands at 2 radians, so a reference measured again would read 2.0. The old
    // 0.7853982 shows that it was kept.
    EXPECT_NEAR(solver()->GetReferenceAngle(), 0.7853982f, 1e-5f);
    EXPECT_NEAR(solver()->GetLowerLimit(), -0.5235988f, 1e-6f);
    hinge.SetConnectedBody(&Body(c));
    EXPECT_NEAR(solver()->GetReferenceAngle(), 1.5707964f, 1e-5f);
}

namespace
{
// What the handler saw at the time of the break. The joint is kept by ID, since it is destroyed
// once the handlers have run.
struct JointBreakRecord
{
    InstanceID joint;
    bool aliveInHandler;
};
std::vector<JointBreakRecord> s_JointBreaks;
// Destroyed by the handler of the first break when set.
std::vector<InstanceID> s_JointBreakVictims;

// A native handler for the joint break message. Looking up the joint's ID shows whether the joint
// is still alive while its handlers run.
void RecordJointBreak(Object*, int, MessageData* data)
{
    Joint2D* joint = static_cast<Joint2D*>(data->GetData<Object*>());
    s_JointBreaks.push_back({joint->GetInstanceID(), ResolveInstanceID(joint->GetInstanceID()) == joint});
    // A native handler may destroy at once, past the restriction.
    const uint32_t saved = SetExecutionRestrictions(0);
    // Victims are resolved one at a time just before they are destroyed, so one that has already
    // gone is skipped. The list is then emptied, which limits the destruction to the first break.
    for (InstanceID victim : s_JointBreakVictims)
        if (Object* object = ResolveInstanceID(victim))
            DestroyObjectHighLevel(object, true);
    s_JointBreakVictims.clear();
    SetExecutionRestrictions(saved);
}
} // namespace

TEST_F(PhysicsManager2DTest, JointsBreakAfterTheirHandler)
{
    // A unit mass hanging 1 below a world anchor on a rod, at rest: in the
    // first step of 1/64 the rod's reaction equals the gravity, exactly 10
    // for g = 10.
    GetMessageHandler().SetMessageCallback(TypeOf<Rigidbody2D>(), kOnJointBreak2D, &RecordJointBreak, TypeOf<Joint2D>());
    // Needed after changing the callback table, so that the handler set just above is the one
    // found when the message is sent; the end of the test does the same after removing it.
    GetMessageHandler().ResolveCallbacks();
    struct Case
    {
        float breakForce;
        float gravity;
        bool breaks;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    // The limit has to be exceeded, not merely reached: 10 against 10 holds and 10 against 10.001
    // breaks, while 0 breaks under any load.
    const Case cases[] = {{infinity, 10.0f, false}, {0.0f, 10.0f, true}, {10.0f, 10.0f, false}, {10.0f, 10.001f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.breakForce << " against " << c.gravity);
        m_Settings->m_Gravity = Vector2f(0.0f, -c.gravity);
        m_Settings->ApplyGravity();
        GameObject& weight = Make("Weight", 0.0f, -1.0f, "Rigidbody2D", "DistanceJoint2D");
        DistanceJoint2D& rod = *weight.QueryComponent<DistanceJoint2D>();
        const InstanceID id = rod.GetInstanceID();
        rod.SetBreakForce(c.breakForce);
        // A joint whose limits are infinite is not listed at all, so the check after each step
        // does not visit it.
        EXPECT_EQ(m_Manager->GetBreakableJoints().size(), c.breakForce == infinity ? 0u : 1u);
        s_JointBreaks.clear();
        // 1/64 is a power of two, so multiplying and dividing by it does not round. That lets a
        // reaction of exactly 10 be set against a limit of exactly 10.
        ASSERT_TRUE(m_Manager->Simulate(0.015625f));
        ASSERT_EQ(s_JointBreaks.size(), c.breaks ? 1u : 0u);
        if (c.breaks)
        {
            EXPECT_EQ(s_JointBreaks[0].joint, id);
            EXPECT_TRUE(s_JointBreaks[0].aliveInHandler);
            EXPECT_EQ(ResolveInstanceID(id), nullptr);
            EXPECT_TRUE(m_Manager->GetBreakableJoints().empty());
            // A further step confirms that the broken joint is no longer examined and sends no
            // second message.
            ASSERT_TRUE(m_Manager->Simulate(0.015625f));
            EXPECT_EQ(s_JointBreaks.size(), 1u);
        }
        else
        {
            EXPECT_NEAR(rod.GetReactionForce(0.015625f).y, -c.gravity, 1e-5f);
            EXPECT_NE(rod.GetSolverJoint(), nullptr);
        }
        DestroyObjectHighLevel(&weight, true);
    }

    // Two joints breaking in one step; the first handler destroys both: each
    // is destroyed once and the second gets no message.
    m_Settings->m_Gravity = Vector2f(0.0f, -10.0f);
    m_Settings->ApplyGravity();
    GameObject& first = Make("First", 0.0f, -1.0f, "Rigidbody2D", "DistanceJoint2D");
    GameObject& second = Make("Second", 5.0f, -1.0f, "Rigidbody2D", "DistanceJoint2D");
    DistanceJoint2D* joints[2] = {first.QueryComponent<DistanceJoint2D>(), second.QueryComponent<DistanceJoint2D>()};
    for (DistanceJoint2D* joint : joints)
        joint->SetBreakForce(1.0f);
    // The IDs are taken in list order, which is also the order in which joints are checked after
    // the step. They are read now because both joints will be gone when the results are examined.
    const InstanceID firstID = m_Manager->GetBreakableJoints()[0]->GetInstanceID();
    const InstanceID secondID = m_Manager->GetBreakableJoints()[1]->GetInstanceID();
    s_JointBreaks.clear();
    // The second joint is destroyed first, from inside the first one's handler. The manager then
    // meets a joint that vanished while it was working through the breaks, and a joint that its
    // own handler has already destroyed.
    s_JointBreakVictims = {secondID, firstID};
    {
        LogCapture log;
        ASSERT_TRUE(m_Manager->Simulate(0.015625f));
        // Nothing may be logged: destroying a joint a second time or using one that has gone would
        // be expected to leave a message.
        EXPECT_EQ(log.Count(), 0u);
    }
    ASSERT_EQ(s_JointBreaks.size(), 1u);
    EXPECT_EQ(s_JointBreaks[0].joint, firstID);
    EXPECT_EQ(ResolveInstanceID(firstID), nullptr);
    EXPECT_EQ(ResolveInstanceID(secondID), nullptr);
    EXPECT_TRUE(m_Manager->GetBreakableJoints().empty());
    // The message handler is shared by the whole process, so this test's callback is removed again
    // lest later tests record into its lists.
    GetMessageHandler().SetMessageCallback(TypeOf<Rigidbody2D>(), kOnJointBreak2D, nullptr, nullptr);
    GetMessageHandler().ResolveCallbacks();
}
} // namespace
