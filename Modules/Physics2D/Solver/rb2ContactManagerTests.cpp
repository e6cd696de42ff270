/*
 * Exercises the contact manager through small worlds: how pairs become contacts, whom they wake,
 * and when contacts are refiltered or destroyed. Most scenes place shapes that overlap by a
 * hundredth or two, so one step yields touching contacts with little push. Some tests run a whole
 * step, others call the manager directly to isolate one pass. The recording listener counts events
 * by letter, 'B' for begin and 'E' for end.
 */
#include <gtest/gtest.h>

#include "Modules/Physics2D/Solver/rb2WorldTestKit.h"

using namespace rb2TestKit;

namespace
{
const float kRb2ManagerTestDt = 1.0f / 60.0f;

// Refuses every pair and counts the questions, so a test can tell a refused pair from one that was
// never offered.
struct Rb2ManagerTestRefuseAll : public rb2ContactFilter
{
    bool ShouldCollide(rb2Fixture*, rb2Fixture*) override
    {
        ++calls;
        return false;
    }
    int calls = 0;
};
}

TEST(Rb2ContactManagerTest, APairFoundTwiceInEitherOrderMakesOneContactAtTheListHeads)
{
    auto world = MakeWorld();
    rb2Body* a = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), Circle(0.5f));
    rb2Body* b = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.8f, 0.0f), Circle(0.5f));
    // AddPair takes untyped, non-const pointers, as the broad phase's callback does, so the const
    // proxy has to be cast to be passed by hand.
    rb2FixtureProxy* pa = const_cast<rb2FixtureProxy*>(a->GetFixtureList()->GetProxy(0));
    rb2FixtureProxy* pb = const_cast<rb2FixtureProxy*>(b->GetFixtureList()->GetProxy(0));
    rb2ContactManager& manager = world->m_contactManager;
    manager.AddPair(pa, pb);
    // The same pair in reverse must be caught by the duplicate search, and the proxy paired with
    // itself by the same-body test. Neither may raise the count.
    manager.AddPair(pb, pa);
    manager.AddPair(pa, pa);
    EXPECT_EQ(manager.m_contactCount, 1);
    ASSERT_NE(manager.m_contactList, nullptr);
    EXPECT_EQ(a->GetContactList()->contact, manager.m_contactList);
    EXPECT_EQ(a->GetContactList()->other, b);
    EXPECT_EQ(b->GetContactList()->other, a);

    // The third circle is about 0.64 from both others (the root of 0.16 + 0.25), less than the
    // radii's sum of 1.0, so it adds two contacts. The pair made by hand must still have only one.
    rb2Body* c = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.4f, 0.5f), Circle(0.5f));
    world->Step(kRb2ManagerTestDt, 8, 3);
    EXPECT_EQ(world->GetContactCount(), 3);
    EXPECT_EQ(ContactCountBetween(a, b), 1);
    EXPECT_EQ(ContactCountBetween(c, a), 1);
    EXPECT_EQ(ContactCountBetween(c, b), 1);
}

TEST(Rb2ContactManagerTest, NewPairsWakeBodiesByTheSensorRule)
{
    // One row of the sensor rule: the type of the body carrying the sensor, how the other body
    // came to be asleep, and whether the new pair should wake it.
    struct Case
    {
        const char* name;
        rb2BodyType sensorType;
        bool sleeperStartsAsleep;  // created asleep rather than put to sleep
        bool expectAwake;
    };
    const Case cases[] = {
        {"a sensor on a dynamic body leaves a sleeper asleep", rb2_dynamicBody, false, false},
        {"a sensor on a kinematic body leaves a sleeper asleep", rb2_kinematicBody, false, false},
        {"a sensor on a static body wakes a sleeper", rb2_staticBody, false, true},
        {"a body created asleep is not woken by a new pair", rb2_staticBody, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
        rb2BodyDef def;
        // Falling asleep by definition and by SetAwake(false) are different cases: only a body
        // that began asleep is expected to ignore a new pair.
        def.awake = !c.sleeperStartsAsleep;
        rb2Body* sleeper = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), Circle(0.5f), FixtureSettings(), def);
        if (!c.sleeperStartsAsleep)
            sleeper->SetAwake(false);
        AddBody(world.get(), c.sensorType, rb2Vec2(0.5f, 0.0f), Box(0.5f, 0.5f), FixtureSettings{1.0f, 0.2f, 0.0f, true});
        // The pair search is called alone, so no other part of a step can change who is awake.
        world->m_contactManager.FindNewContacts();
        // The contact exists in all the cases, including those without waking; the sensor rule
        // decides only about sleep.
        EXPECT_EQ(world->GetContactCount(), 1);
        EXPECT_EQ(sleeper->IsAwake(), c.expectAwake);
    }

    // Two solid bodies wake each other.
    auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
    rb2Body* sleeper = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), Circle(0.5f));
    sleeper->SetAwake(false);
    AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.5f, 0.0f), Circle(0.5f));
    world->m_contactManager.FindNewContacts();
    EXPECT_TRUE(sleeper->IsAwake());
}

TEST(Rb2ContactManagerTest, CollideLeavesContactsOfSleepingBodiesAndDestroysThoseWhoseBoxesPart)
{
    auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
    RecordingListener listener;
    world->SetContactListener(&listener);
    rb2Body* a = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), Circle(0.5f));
    // The centres are 0.99 apart and the radii add up to 1.0, so the circles overlap by 0.01 and
    // begin touching in the first step.
    rb2Body* b = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.99f, 0.0f), Circle(0.5f));
    world->Step(kRb2ManagerTestDt, 8, 3);
    ASSERT_EQ(world->GetContactCount(), 1);
    ASSERT_EQ(listener.Count('B'), 1);

    a->SetAwake(false);
    b->SetAwake(false);
    // The bodies are put to sleep before one is moved far away, so the collide pass must skip the
    // contact before it compares boxes.
    b->SetTransform(rb2Vec2(10.0f, 0.0f), 0.0f);
    world->m_contactManager.Collide();
    EXPECT_EQ(world->GetContactCount(), 1) << "neither body is active: the contact is left as it is";
    EXPECT_TRUE(world->GetContactList()->IsTouching());

    // Waking one body is enough, because the pass skips a contact only when both are inactive. The
    // boxes are now compared and found apart.
    b->SetAwake(true);
    world->m_contactManager.Collide();
    EXPECT_EQ(world->GetContactCount(), 0);
    EXPECT_EQ(listener.Count('E'), 1) << "a touching contact ends before it is destroyed";
}

TEST(Rb2ContactManagerTest, RefilteringEndsTouchingContactsTheFilterNowRefuses)
{
    auto world = MakeWorld();
    RecordingListener listener;
    world->SetContactListener(&listener);
    AddGround(world.get());
    rb2Body* box = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.49f), Box(0.5f, 0.5f));
    world->Step(kRb2ManagerTestDt, 8, 3);
    ASSERT_EQ(world->GetContactCount(), 1);

    rb2Filter filter;
    // This mask clears the lowest category bit alone. The refusal expected below relies on the
    // ground's category being that bit.
    filter.maskBits = 0xFFFE;
    box->GetFixtureList()->SetFilterData(filter);
    // Changing the filter data only marks the contact. It stays in the list until the next step
    // tests it again.
    EXPECT_EQ(world->GetContactList()->m_flags & rb2Contact::e_filterFlag, static_cast<uint32_t>(rb2Contact::e_filterFlag));
    world->Step(kRb2ManagerTestDt, 8, 3);
    EXPECT_EQ(world->GetContactCount(), 0);
    EXPECT_EQ(listener.Count('E'), 1);

    // A filter that refuses everything keeps new pairs out, and is asked.
    Rb2ManagerTestRefuseAll refuse;
    world->SetContactFilter(&refuse);
    // Plain filter data would let the box meet the ground again, so only the refusing filter can
    // keep the count at 0. The call count shows that it was really asked.
    box->GetFixtureList()->SetFilterData(rb2Filter());
    world->Step(kRb2ManagerTestDt, 8, 3);
    EXPECT_EQ(world->GetContactCount(), 0);
    EXPECT_GE(refuse.calls, 1);
}

TEST(Rb2ContactManagerTest, AJointWithoutCollideConnectedEndsAnExistingContactAndItsRemovalRestoresIt)
{
    NullJointScope joints;
    auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
    rb2Body* a = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), Box(0.5f, 0.5f));
    rb2Body* b = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.99f, 0.0f), Box(0.5f, 0.5f));
    world->Step(kRb2ManagerTestDt, 8, 3);
    ASSERT_EQ(world->GetContactCount(), 1);
    a->SetAwake(false);
    b->SetAwake(false);

    // The joint is made while both bodies sleep, so the contact can disappear only through the
    // filter mark, not through an update of active bodies.
    rb2Joint* joint = Join(world.get(), a, b, false);
    EXPECT_FALSE(a->IsAwake()) << "creating a joint wakes nobody";
    EXPECT_EQ(world->GetJointCount(), 1);
    world->Step(kRb2ManagerTestDt, 8, 3);
    EXPECT_EQ(world->GetContactCount(), 0) << "the filter flag is honoured even between sleeping bodies";

    world->DestroyJoint(joint);
    EXPECT_TRUE(a->IsAwake());
    EXPECT_TRUE(b->IsAwake());
    EXPECT_EQ(a->GetJointList(), nullptr);
    // The old contact was destroyed, so no mark can bring it back; the pair has to be found anew,
    // and refiltering one fixture is enough for that.
    a->GetFixtureList()->Refilter();
    world->Step(kRb2ManagerTestDt, 8, 3);
    EXPECT_EQ(world->GetContactCount(), 1);

    // A joint that lets its bodies collide changes nothing.
    Join(world.get(), a, b, true);
    world->Step(kRb2ManagerTestDt, 8, 3);
    EXPECT_EQ(world->GetContactCount(), 1);
}

TEST(Rb2ContactManagerTest, DestroyAllContactsEndsTheTouchingOnesAndForgetsPendingMoves)
{
    auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
    RecordingListener listener;
    world->SetContactListener(&listener);
    AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), Circle(0.5f));
    AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.99f, 0.0f), Circle(0.5f));
    // This circle is 1.1 from the first and about 1.48 from the second, beyond the 1.0 needed to
    // touch. Its contacts come from overlapping fat boxes alone.
    AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 1.1f), Circle(0.5f));
    world->Step(kRb2ManagerTestDt, 8, 3);
    ASSERT_EQ(world->GetContactCount(), 3);
    // The number of begins is read from the listener and not assumed to be 3, because contacts
    // that do not touch report neither begin nor end.
    int touching = listener.Count('B');
    // A body added after the step leaves its move waiting in the broad phase, which gives
    // DestroyAllContacts something to forget.
    AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.5f, 0.5f), Circle(0.5f));
    EXPECT_GT(world->GetContactManager().m_broadPhase.GetMoveCount(), 0);

    world->m_contactManager.DestroyAllContacts();
    EXPECT_EQ(world->GetContactCount(), 0);
    EXPECT_EQ(world->GetContactList(), nullptr);
    EXPECT_EQ(listener.Count('E'), touching);
    EXPECT_EQ(world->GetContactManager().m_broadPhase.GetMoveCount(), 0);
}

TEST(Rb2ContactManagerTest, FilterMarksAreHonouredWhileEveryBodySleeps)
{
    // The step skips the collide pass while nothing moves; a contact marked
    // for filtering between sleeping bodies must still be refiltered.
    for (const bool byJoint : {false, true})
    {
        SCOPED_TRACE(byJoint ? "a joint between the bodies" : "a refiltered fixture");
        NullJointScope joints;
        auto world = MakeWorld();
        RecordingListener listener;
        world->SetContactListener(&listener);
        AddGround(world.get());
        rb2Body* lower = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.49f), Box(0.5f, 0.5f));
        // The centres are 0.98 apart and the half heights add up to 1.0, so the boxes overlap by
        // 0.02.
        rb2Body* upper = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 1.47f), Box(0.5f, 0.5f));
        world->Step(kRb2ManagerTestDt, 8, 3);
        ASSERT_EQ(ContactCountBetween(lower, upper), 1);
        lower->SetAwake(false);
        upper->SetAwake(false);
        // This step runs with both boxes already asleep, so the mark is set in a world that has
        // nothing left to move.
        world->Step(kRb2ManagerTestDt, 8, 3);

        if (byJoint)
            ASSERT_NE(Join(world.get(), lower, upper, false), nullptr);
        else
        {
            rb2Filter filter;
            // Two fixtures sharing a negative group index never collide. Both boxes need it, as a
            // group shared with no one falls back to the category and mask bits.
            filter.groupIndex = -1;
            lower->GetFixtureList()->SetFilterData(filter);
            upper->GetFixtureList()->SetFilterData(filter);
        }
        // If marking woke a body, the collide pass would run anyway and the test would prove
        // nothing.
        ASSERT_FALSE(lower->IsAwake());
        ASSERT_FALSE(upper->IsAwake());
        world->Step(kRb2ManagerTestDt, 8, 3);
        EXPECT_EQ(ContactCountBetween(lower, upper), 0);
        // Exactly one end is expected: the lower box's contact with the ground passes its tests
        // and stays.
        EXPECT_EQ(listener.Count('E'), 1);
    }
}
