/*
 * Keeps the bodies and joints of a simulation in linked lists and advances them in time. Step
 * locks the world against creation and destruction, updates contacts, solves islands of connected
 * bodies in Solve, handles fast bodies in SolveTOI and last refreshes the sensors. Both solvers
 * mark bodies and contacts with the same island flags, so each depends on those being cleared
 * before its search. Objects come from the block allocator and have to be unlinked from everything
 * that points at them before they are freed. The queries at the end only read the broad phase.
 */
#include "Modules/Physics2D/Solver/rb2World.h"

#include <new>

#include "Modules/Physics2D/Solver/rb2Contact.h"
#include "Modules/Physics2D/Solver/rb2Distance.h"
#include "Modules/Physics2D/Solver/rb2Fixture.h"
#include "Modules/Physics2D/Solver/rb2GearJoint.h"
#include "Modules/Physics2D/Solver/rb2Island.h"
#include "Modules/Physics2D/Solver/rb2Timer.h"
#include "Modules/Physics2D/Solver/rb2WorldCallbacks.h"

namespace
{
// A time-of-impact island: the two event bodies and what they touch.
const int32_t kRb2ToiBodyCapacity = 2 * rb2_maxTOIContacts;
// Used for the sub-steps in place of the caller's position iteration count.
const int32_t kRb2ToiPositionIterations = 20;

// Kinematic bodies count as well as dynamic ones; a static body does not, even when its awake flag
// is set.
bool Rb2WorldBodyActive(const rb2Body* body)
{
    return body->IsAwake() && body->GetType() != rb2_staticBody;
}
}

rb2World::rb2World(const rb2Vec2& gravity)
{
    m_flags = e_clearForces;
    m_contactManager.m_allocator = &m_blockAllocator;
    m_bodyList = nullptr;
    m_jointList = nullptr;
    m_bodyCount = 0;
    m_jointCount = 0;
    m_gravity = gravity;
    m_allowSleep = true;
    // No step has run yet, so the first dtRatio comes out as 0 and scales any warm-starting
    // impulse away.
    m_inv_dt0 = 0.0f;
    m_warmStarting = true;
    m_continuousPhysics = true;
    m_subStepping = false;
    // Has to start true: Step runs Solve only when the previous step was completed.
    m_stepComplete = true;
    m_profile = rb2Profile();
}

rb2World::~rb2World()
{
    // The chains' vertex arrays live outside the block allocator: every shape
    // is destroyed; the rest goes with the allocator.
    for (rb2Body* b = m_bodyList; b != nullptr; b = b->m_next)
    {
        // Destroy leaves the fixture's own memory in place, so f->m_next can still be read
        // afterwards.
        for (rb2Fixture* f = b->m_fixtureList; f != nullptr; f = f->m_next)
            f->Destroy(&m_blockAllocator);
    }
}

void rb2World::SetContactFilter(rb2ContactFilter* filter)
{
    m_contactManager.m_contactFilter = filter;
}

void rb2World::SetContactListener(rb2ContactListener* listener)
{
    m_contactManager.m_contactListener = listener;
}

void rb2World::SetAllowSleeping(bool flag)
{
    if (flag == m_allowSleep)
        return;
    m_allowSleep = flag;
    if (!m_allowSleep)
    {
        // Bodies that already sleep are woken here; clearing the flag alone would leave them
        // asleep.
        for (rb2Body* b = m_bodyList; b != nullptr; b = b->m_next)
            b->SetAwake(true);
    }
}

void rb2World::SetAutoClearForces(bool flag)
{
    if (flag)
        m_flags |= e_clearForces;
    else
        m_flags &= ~e_clearForces;
}

rb2Body* rb2World::CreateBody(const rb2BodyDef* def)
{
    // The world is locked during Step, so a call made from a contact callback gets null.
    if (IsLocked() || def == nullptr)
        return nullptr;
    void* memory = m_blockAllocator.Allocate(static_cast<int32_t>(sizeof(rb2Body)));
    if (memory == nullptr)
        return nullptr;
    rb2Body* b = new (memory) rb2Body(def, this);

    // New bodies go in at the head, so the list runs from newest to oldest.
    b->m_prev = nullptr;
    b->m_next = m_bodyList;
    if (m_bodyList != nullptr)
        m_bodyList->m_prev = b;
    m_bodyList = b;
    ++m_bodyCount;
    return b;
}

// Takes the body apart from the outside in: joints, contacts, fixtures, list links, then memory. A
// null body, a locked world or a body of another world leaves everything as it is.
void rb2World::DestroyBody(rb2Body* b)
{
    if (b == nullptr || IsLocked() || b->m_world != this)
        return;

    // No destruction listener exists: the joints go with the body.
    // Always the head: destroying a joint may take a gear on it along.
    while (b->m_jointList != nullptr)
        DestroyJoint(b->m_jointList->joint);
    b->m_jointList = nullptr;

    // Contacts point at the fixtures, so they go before the fixtures are freed.
    b->DestroyContacts();

    rb2Fixture* f = b->m_fixtureList;
    while (f != nullptr)
    {
        // Read now, because f is freed before the loop moves on.
        rb2Fixture* next = f->m_next;
        // The broad-phase leaves carry pointers to the fixture's proxies, so they have to go while
        // those still exist.
        f->DestroyProxies(&m_contactManager.m_broadPhase);
        f->Destroy(&m_blockAllocator);
        f->~rb2Fixture();
        m_blockAllocator.Free(f, static_cast<int32_t>(sizeof(rb2Fixture)));
        f = next;
    }
    b->m_fixtureList = nullptr;
    b->m_fixtureCount = 0;

    if (b->m_prev != nullptr)
        b->m_prev->m_next = b->m_next;
    if (b->m_next != nullptr)
        b->m_next->m_prev = b->m_prev;
    // The head has no predecessor to relink, so the list start itself moves on.
    if (b == m_bodyList)
        m_bodyList = b->m_next;
    --m_bodyCount;

    b->~rb2Body();
    m_blockAllocator.Free(b, static_cast<int32_t>(sizeof(rb2Body)));
}

// Marks the contacts between two bodies so that the next collide pass decides again whether they
// may collide. One body's list is enough, because an edge names the body at the other end.
void rb2World::FlagContactsBetween(rb2Body* bodyA, rb2Body* bodyB)
{
    for (rb2ContactEdge* edge = bodyB->GetContactList(); edge != nullptr; edge = edge->next)
    {
        if (edge->other == bodyA)
            m_contactManager.FlagForFiltering(edge->contact);
    }
}

rb2Joint* rb2World::CreateJoint(const rb2JointDef* def)
{
    // A joint needs two bodies of this world.
    if (IsLocked() || def == nullptr || def->bodyA == nullptr || def->bodyB == nullptr || def->bodyA == def->bodyB ||
        def->bodyA->m_world != this || def->bodyB->m_world != this)
        return nullptr;

    rb2Joint* j = rb2Joint::Create(def, &m_blockAllocator);
    if (j == nullptr)
        return nullptr;

    // Joins the world's joint list at the head; the two edges below add it to each body's own
    // list.
    j->m_prev = nullptr;
    j->m_next = m_jointList;
    if (m_jointList != nullptr)
        m_jointList->m_prev = j;
    m_jointList = j;
    ++m_jointCount;

    // The edges are part of the joint itself, one for each body, and each names the opposite body.
    // Island searches walk from body to body through them.
    j->m_edgeA.joint = j;
    j->m_edgeA.other = j->m_bodyB;
    j->m_edgeA.prev = nullptr;
    j->m_edgeA.next = j->m_bodyA->m_jointList;
    if (j->m_bodyA->m_jointList != nullptr)
        j->m_bodyA->m_jointList->prev = &j->m_edgeA;
    j->m_bodyA->m_jointList = &j->m_edgeA;

    j->m_edgeB.joint = j;
    j->m_edgeB.other = j->m_bodyA;
    j->m_edgeB.prev = nullptr;
    j->m_edgeB.next = j->m_bodyB->m_jointList;
    if (j->m_bodyB->m_jointList != nullptr)
        j->m_bodyB->m_jointList->prev = &j->m_edgeB;
    j->m_bodyB->m_jointList = &j->m_edgeB;

    // The bodies may already be in contact from before the joint existed, and this joint forbids
    // that.
    if (!def->collideConnected)
        FlagContactsBetween(def->bodyA, def->bodyB);
    return j;
}

// Removes the gears that depend on the joint, then unlinks it from the world and from both bodies
// before freeing it. The bodies are woken, since they may now move freely.
void rb2World::DestroyJoint(rb2Joint* j)
{
    if (j == nullptr || IsLocked() || j->m_bodyA->m_world != this)
        return;

    // A gear reads the joints it couples: it goes before either of them.
    if (j->m_type == e_revoluteJoint || j->m_type == e_prismaticJoint)
    {
        // The recursion goes only one level deep: a gear is neither revolute nor prismatic and
        // skips this search.
        rb2Joint* g = m_jointList;
        while (g != nullptr)
        {
            rb2Joint* next = g->m_next;
            if (g->m_type == e_gearJoint)
            {
                rb2GearJoint* gear = static_cast<rb2GearJoint*>(g);
                if (gear->GetJoint1() == j || gear->GetJoint2() == j)
                {
                    // The next joint may be the gear's neighbour; start over.
                    DestroyJoint(g);
                    g = m_jointList;
                    continue;
                }
            }
            g = next;
        }
    }
    // This flag and the two body pointers are copied out because they are needed after the joint
    // is freed.
    bool collideConnected = j->m_collideConnected;

    if (j->m_prev != nullptr)
        j->m_prev->m_next = j->m_next;
    if (j->m_next != nullptr)
        j->m_next->m_prev = j->m_prev;
    if (j == m_jointList)
        m_jointList = j->m_next;

    rb2Body* bodyA = j->m_bodyA;
    rb2Body* bodyB = j->m_bodyB;
    bodyA->SetAwake(true);
    bodyB->SetAwake(true);

    if (j->m_edgeA.prev != nullptr)
        j->m_edgeA.prev->next = j->m_edgeA.next;
    if (j->m_edgeA.next != nullptr)
        j->m_edgeA.next->prev = j->m_edgeA.prev;
    // When the edge was the body's first, the body's list start has to move on, or it would point
    // into freed memory.
    if (&j->m_edgeA == bodyA->m_jointList)
        bodyA->m_jointList = j->m_edgeA.next;

    if (j->m_edgeB.prev != nullptr)
        j->m_edgeB.prev->next = j->m_edgeB.next;
    if (j->m_edgeB.next != nullptr)
        j->m_edgeB.next->prev = j->m_edgeB.prev;
    if (&j->m_edgeB == bodyB->m_jointList)
        bodyB->m_jointList = j->m_edgeB.next;

    rb2Joint::Destroy(j, &m_blockAllocator);
    --m_jointCount;

    // The joint no longer keeps the pair apart, so their contacts go through filtering again.
    if (!collideConnected)
        FlagContactsBetween(bodyA, bodyB);
}

// Splits the world into islands and solves them one at a time. From each awake body that is not
// static, a depth-first search gathers all it reaches through touching contacts and joints.
// Afterwards the fixtures of the moved bodies are brought up to date in the broad phase.
void rb2World::Solve(const rb2TimeStep& step)
{
    // These three are sums over the islands, so they start at zero.
    m_profile.solveInit = 0.0f;
    m_profile.solveVelocity = 0.0f;
    m_profile.solvePosition = 0.0f;

    // Sized for the worst case, in which a single island holds everything.
    rb2Island island(m_bodyCount, m_contactManager.m_contactCount, m_jointCount, &m_stackAllocator,
                     m_contactManager.m_contactListener);

    // The contacts' island marks were cleared by the collide pass of this
    // step, which visits every contact.
    // (Sleeping bodies are only read: nothing is written that is not set.)
    const uint16_t stale = rb2Body::e_islandFlag | rb2Body::e_startAsleepFlag;
    const uint16_t seedFlags = rb2Body::e_awakeFlag | rb2Body::e_activeFlag;
    bool anySeed = false;
    for (rb2Body* b = m_bodyList; b != nullptr; b = b->m_next)
    {
        if (b->m_flags & stale)
            b->m_flags &= ~stale;
        // A seed has to be awake, active and not static.
        anySeed = anySeed || ((b->m_flags & seedFlags) == seedFlags && b->GetType() != rb2_staticBody);
    }
    for (rb2Joint* j = m_jointList; j != nullptr; j = j->m_next)
        j->m_islandFlag = false;

    // A body is flagged when it is pushed, so it enters the stack at most once per island and
    // m_bodyCount slots are enough.
    int32_t stackSize = m_bodyCount;
    rb2Body** stack = static_cast<rb2Body**>(m_stackAllocator.Allocate(stackSize * static_cast<int32_t>(sizeof(rb2Body*))));
    // If any scratch array is lacking, no island is solved, but the new-contact search at the end
    // still runs. An empty world passes, as it needs no arrays.
    const bool haveScratch = (stack != nullptr && island.m_bodies != nullptr && island.m_contacts != nullptr &&
                              island.m_joints != nullptr && island.m_positions != nullptr && island.m_velocities != nullptr) ||
                             m_bodyCount == 0;

    // Without an awake body there is no island, and no body to synchronise.
    for (rb2Body* seed = anySeed ? m_bodyList : nullptr; seed != nullptr && haveScratch; seed = seed->m_next)
    {
        const uint16_t mask = rb2Body::e_islandFlag | rb2Body::e_awakeFlag | rb2Body::e_activeFlag;
        // One comparison checks that the body is awake and active and not yet part of an earlier
        // island.
        if ((seed->m_flags & mask) != (rb2Body::e_awakeFlag | rb2Body::e_activeFlag))
            continue;
        if (seed->GetType() == rb2_staticBody)
            continue;

        island.Clear();
        int32_t stackCount = 0;
        stack[stackCount++] = seed;
        seed->m_flags |= rb2Body::e_islandFlag;

        while (stackCount > 0)
        {
            rb2Body* b = stack[--stackCount];
            island.Add(b);

            // Static bodies bound islands without joining them together.
            if (b->GetType() == rb2_staticBody)
            {
                // A static body enters the island so its contacts can be solved, but its edges are
                // not followed. Two piles on the same floor thus remain two islands.
                b->PutToSleep();
                continue;
            }
            // Wakes sleeping bodies that the search reached from an awake one.
            b->SetAwake(true);

            for (rb2ContactEdge* ce = b->m_contactList; ce != nullptr; ce = ce->next)
            {
                rb2Contact* contact = ce->contact;
                // Passes only contacts that are touching and enabled and not yet in an island; the
                // flag also stops a contact from being added again from its other body.
                if ((contact->m_flags & (rb2Contact::e_islandFlag | rb2Contact::e_touchingFlag | rb2Contact::e_enabledFlag)) !=
                    (rb2Contact::e_touchingFlag | rb2Contact::e_enabledFlag))
                    continue;
                // Sensors detect overlap but do not push, so they do not connect bodies.
                if (contact->m_fixtureA->m_isSensor || contact->m_fixtureB->m_isSensor)
                    continue;
                if (contact->m_fixtureA->m_body->m_type != rb2_dynamicBody &&
                    contact->m_fixtureB->m_body->m_type != rb2_dynamicBody)
                    continue;

                island.Add(contact);
                contact->m_flags |= rb2Contact::e_islandFlag;

                rb2Body* other = ce->other;
                if (other->m_flags & rb2Body::e_islandFlag)
                    continue;
                stack[stackCount++] = other;
                other->m_flags |= rb2Body::e_islandFlag;
            }

            for (rb2JointEdge* je = b->m_jointList; je != nullptr; je = je->next)
            {
                if (je->joint->m_islandFlag)
                    continue;
                rb2Body* other = je->other;
                // A joint to an inactive body is left out of the island and has no effect in this
                // step.
                if (!other->IsActive())
                    continue;

                island.Add(je->joint);
                je->joint->m_islandFlag = true;

                if (other->m_flags & rb2Body::e_islandFlag)
                    continue;
                stack[stackCount++] = other;
                other->m_flags |= rb2Body::e_islandFlag;
            }
        }

        rb2Profile profile = rb2Profile();
        island.Solve(&profile, step, m_gravity, m_allowSleep);
        m_profile.solveInit += profile.solveInit;
        m_profile.solveVelocity += profile.solveVelocity;
        m_profile.solvePosition += profile.solvePosition;

        for (int32_t i = 0; i < island.m_bodyCount; ++i)
        {
            rb2Body* b = island.m_bodies[i];
            // Frees static bodies for the next island, which may rest on the same one. Moving
            // bodies keep the flag, so they are solved once and can be recognised below.
            if (b->GetType() == rb2_staticBody)
                b->m_flags &= ~rb2Body::e_islandFlag;
        }
    }

    // Released before the island, which was handed the same allocator first, goes out of scope:
    // last in, first out.
    m_stackAllocator.Free(stack);

    rb2Timer timer;
    for (rb2Body* b = anySeed ? m_bodyList : nullptr; b != nullptr; b = b->m_next)
    {
        // Bodies without the flag were in no island and have not moved, so their proxies are still
        // right.
        if ((b->m_flags & rb2Body::e_islandFlag) == 0 || b->GetType() == rb2_staticBody)
            continue;
        b->SynchronizeFixtures();
    }
    // Runs after all the proxies have moved, so new pairs are found from the final positions of
    // this solve.
    m_contactManager.FindNewContacts();
    m_profile.broadphase = timer.GetMilliseconds();
}

// Stops bullets from passing through things. It finds the earliest impact in the rest of the step,
// moves the two bodies to that moment, solves them with their neighbours for the remaining time
// and searches again until no impact is left. Times are fractions of the step, from 0 to 1.
void rb2World::SolveTOI(const rb2TimeStep& step)
{
    // The joint capacity is 0: joints take no part in these sub-steps.
    rb2Island island(kRb2ToiBodyCapacity, rb2_maxTOIContacts, 0, &m_stackAllocator, m_contactManager.m_contactListener);
    if (island.m_bodies == nullptr || island.m_contacts == nullptr || island.m_positions == nullptr ||
        island.m_velocities == nullptr)
        return;

    // A complete step starts afresh; the contacts are reset by the first
    // event search, which visits each of them before it reads it.
    bool resetContacts = m_stepComplete;
    if (m_stepComplete)
    {
        bool anyBullet = false;
        for (rb2Body* b = m_bodyList; b != nullptr; b = b->m_next)
        {
            if (b->m_flags & rb2Body::e_islandFlag)
                b->m_flags &= ~rb2Body::e_islandFlag;
            // alpha0 is how far into the step a body has already been advanced; a new step starts
            // at 0.
            if (b->m_sweep.alpha0 != 0.0f)
                b->m_sweep.alpha0 = 0.0f;
            anyBullet = anyBullet || b->IsBullet();
        }
        // Only a contact with a bullet can have an event; without one the
        // search is skipped (the next complete step resets the contacts).
        if (!anyBullet)
            return;
    }

    for (;;)
    {
        // The earliest event of the remaining step.
        rb2Contact* minContact = nullptr;
        // The comparison below is strict, so a contact with alpha 1, meaning no impact in this
        // step, is not picked.
        float minAlpha = 1.0f;
        for (rb2Contact* c = m_contactManager.m_contactList; c != nullptr; c = c->m_next)
        {
            if (resetContacts)
            {
                c->m_flags &= ~(rb2Contact::e_toiFlag | rb2Contact::e_islandFlag);
                c->m_toiCount = 0;
                c->m_toi = 1.0f;
            }
            if (!c->IsEnabled())
                continue;
            // Each event raises the contact's count. Past the limit it is ignored, so a pair that
            // keeps colliding cannot hold the loop forever.
            if (c->m_toiCount > rb2_maxSubSteps)
                continue;

            float alpha = 1.0f;
            if (c->m_flags & rb2Contact::e_toiFlag)
            {
                // The cached time holds until one of the bodies moves; the flag is cleared then.
                alpha = c->m_toi;
            }
            else
            {
                rb2Body* bA = c->GetBodyA();
                rb2Body* bB = c->GetBodyB();
                if (!Rb2WorldBodyActive(bA) && !Rb2WorldBodyActive(bB))
                    continue;
                if (!bA->IsBullet() && !bB->IsBullet())
                    continue;
                rb2Fixture* fA = c->GetFixtureA();
                rb2Fixture* fB = c->GetFixtureB();
                if (fA->IsSensor() || fB->IsSensor())
                    continue;

                // Both sweeps must start at the same moment before they are compared. With A at
                // 0.25 and B at 0.5, A is advanced to 0.5.
                float alpha0 = bA->m_sweep.alpha0;
                if (bA->m_sweep.alpha0 < bB->m_sweep.alpha0)
                {
                    alpha0 = bB->m_sweep.alpha0;
                    bA->m_sweep.Advance(alpha0);
                }
                else if (bB->m_sweep.alpha0 < bA->m_sweep.alpha0)
                {
                    alpha0 = bA->m_sweep.alpha0;
                    bB->m_sweep.Advance(alpha0);
                }

                rb2TOIInput input;
                input.proxyA.Set(fA->GetShape(), c->GetChildIndexA());
                input.proxyB.Set(fB->GetShape(), c->GetChildIndexB());
                input.sweepA = bA->m_sweep;
                input.sweepB = bB->m_sweep;
                input.tMax = 1.0f;

                rb2TOIOutput output;
                rb2TimeOfImpact(&output, &input);

                // beta is a fraction of what is left of the step, not of the whole. With alpha0 =
                // 0.5 and beta = 0.4, the impact is at 0.5 + 0.5 * 0.4 = 0.7.
                float beta = output.t;
                if (output.state == rb2TOIOutput::e_touching)
                    alpha = rb2Min(alpha0 + (1.0f - alpha0) * beta, 1.0f);
                else
                    alpha = 1.0f;

                c->m_toi = alpha;
                c->m_flags |= rb2Contact::e_toiFlag;
            }

            if (alpha < minAlpha)
            {
                minContact = c;
                minAlpha = alpha;
            }
        }
        resetContacts = false;

        // An impact within a few rounding errors of the end counts as none. This also keeps the
        // sub-step length below from being zero.
        if (minContact == nullptr || 1.0f - 10.0f * rb2_epsilon < minAlpha)
        {
            m_stepComplete = true;
            break;
        }

        rb2Fixture* fA = minContact->GetFixtureA();
        rb2Fixture* fB = minContact->GetFixtureB();
        rb2Body* bA = fA->m_body;
        rb2Body* bB = fB->m_body;

        // Kept so that both bodies can be put back if the contact turns out not to touch.
        rb2Sweep backup1 = bA->m_sweep;
        rb2Sweep backup2 = bB->m_sweep;
        bA->Advance(minAlpha);
        bB->Advance(minAlpha);

        // Touching and enabled states have to be worked out afresh at the positions of the impact.
        minContact->Update(m_contactManager.m_contactListener);
        minContact->m_flags &= ~rb2Contact::e_toiFlag;
        ++minContact->m_toiCount;

        if (!minContact->IsEnabled() || !minContact->IsTouching())
        {
            // Disabling it keeps the next search from choosing the same event again. The restored
            // sweeps also need their transforms rebuilt to match.
            minContact->SetEnabled(false);
            bA->m_sweep = backup1;
            bB->m_sweep = backup2;
            bA->SynchronizeTransform();
            bB->SynchronizeTransform();
            continue;
        }

        bA->SetAwake(true);
        bB->SetAwake(true);

        island.Clear();
        // The event bodies go in first, so the capacity check below cannot leave them out.
        island.Add(bA);
        island.Add(bB);
        island.Add(minContact);
        bA->m_flags |= rb2Body::e_islandFlag;
        bB->m_flags |= rb2Body::e_islandFlag;
        minContact->m_flags |= rb2Contact::e_islandFlag;

        rb2Body* bodies[2] = {bA, bB};
        for (int32_t i = 0; i < 2; ++i)
        {
            rb2Body* body = bodies[i];
            // Only dynamic bodies are pushed by contacts, so only they bring in their neighbours.
            if (body->m_type != rb2_dynamicBody)
                continue;
            for (rb2ContactEdge* ce = body->m_contactList; ce != nullptr; ce = ce->next)
            {
                // Once the island is full, further neighbours are left out of this sub-step.
                if (island.m_bodyCount == island.m_bodyCapacity || island.m_contactCount == island.m_contactCapacity)
                    break;
                rb2Contact* contact = ce->contact;
                if (contact->m_flags & rb2Contact::e_islandFlag)
                    continue;
                rb2Body* other = ce->other;
                // Two ordinary dynamic bodies are not paired here; at least one has to be a
                // bullet.
                if (other->m_type == rb2_dynamicBody && !body->IsBullet() && !other->IsBullet())
                    continue;
                if (contact->m_fixtureA->m_isSensor || contact->m_fixtureB->m_isSensor)
                    continue;

                rb2Sweep backup = other->m_sweep;
                // A body already in the island has been advanced to minAlpha before.
                if ((other->m_flags & rb2Body::e_islandFlag) == 0)
                    other->Advance(minAlpha);

                contact->Update(m_contactManager.m_contactListener);
                if (!contact->IsEnabled() || !contact->IsTouching())
                {
                    // The neighbour does not touch at this moment, so it goes back to where it was
                    // and stays out.
                    other->m_sweep = backup;
                    other->SynchronizeTransform();
                    continue;
                }

                contact->m_flags |= rb2Contact::e_islandFlag;
                island.Add(contact);

                // The contact is new to the island, but the body was already added through another
                // one.
                if (other->m_flags & rb2Body::e_islandFlag)
                    continue;
                other->m_flags |= rb2Body::e_islandFlag;
                if (other->m_type != rb2_staticBody)
                    other->SetAwake(true);
                island.Add(other);
            }
        }

        rb2TimeStep subStep;
        // Only the time after the impact is left to simulate: an impact at 0.75 of a 0.02 s step
        // leaves 0.005 s.
        subStep.dt = (1.0f - minAlpha) * step.dt;
        subStep.inv_dt = 1.0f / subStep.dt;
        subStep.dtRatio = 1.0f;
        subStep.positionIterations = kRb2ToiPositionIterations;
        subStep.velocityIterations = step.velocityIterations;
        subStep.warmStarting = false;
        // Names the two event bodies by the positions they were given in the island.
        island.SolveTOI(subStep, bA->m_islandIndex, bB->m_islandIndex);

        for (int32_t i = 0; i < island.m_bodyCount; ++i)
        {
            rb2Body* body = island.m_bodies[i];
            body->m_flags &= ~rb2Body::e_islandFlag;
            if (body->m_type != rb2_dynamicBody)
                continue;
            // The body has moved, so its proxies are updated and the impact times cached on its
            // contacts are dropped; they came from the old sweep.
            body->SynchronizeFixtures();
            for (rb2ContactEdge* ce = body->m_contactList; ce != nullptr; ce = ce->next)
                ce->contact->m_flags &= ~(rb2Contact::e_toiFlag | rb2Contact::e_islandFlag);
        }

        m_contactManager.FindNewContacts();

        if (m_subStepping)
        {
            // Handles one event per Step call. The next Step sees the false flag, skips Solve and
            // goes on from here with the remaining events.
            m_stepComplete = false;
            break;
        }
    }
}

// Both solvers pass over sensor contacts, so their overlap is tested here, once the bodies have
// reached their final positions for the step. Pairs in which neither body is awake and movable are
// left as they are.
void rb2World::RefreshSensors()
{
    if (m_contactManager.m_sensorContactCount == 0)
        return;
    for (rb2Contact* c = m_contactManager.m_contactList; c != nullptr; c = c->m_next)
    {
        if (!c->IsEnabled())
            continue;
        if (!c->m_fixtureA->m_isSensor && !c->m_fixtureB->m_isSensor)
            continue;
        if (!Rb2WorldBodyActive(c->m_fixtureA->m_body) && !Rb2WorldBodyActive(c->m_fixtureB->m_body))
            continue;
        c->Update(m_contactManager.m_contactListener);
    }
}

// Advances the world by dt seconds. With dt = 0 contacts and sensors are still updated, but
// nothing moves.
void rb2World::Step(float dt, int32_t velocityIterations, int32_t positionIterations)
{
    rb2Timer stepTimer;

    // Fixtures added since the last step have no contacts yet, so pairs are searched before the
    // collide pass.
    if (m_flags & e_newFixture)
    {
        m_contactManager.FindNewContacts();
        m_flags &= ~e_newFixture;
    }

    // From here to the end, creating or destroying bodies and joints is refused, because the
    // solvers hold pointers into the lists.
    m_flags |= e_locked;

    rb2TimeStep step;
    step.dt = dt;
    step.velocityIterations = velocityIterations;
    step.positionIterations = positionIterations;
    step.inv_dt = dt > 0.0f ? 1.0f / dt : 0.0f;
    // After a step of 1/60 s, one of 1/30 s gives 60 / 30 = 2: the stored impulses are doubled to
    // stand for the same force over twice the time.
    step.dtRatio = m_inv_dt0 * dt;
    step.warmStarting = m_warmStarting;

    {
        rb2Timer timer;
        // The collide pass updates only contacts with an awake dynamic or
        // kinematic body. Without such a body, and with no contact marked
        // for filtering, it would change nothing but clear the contacts'
        // island marks, which are read only by the island search of a solve
        // that has an awake body to start from, and so after a pass that
        // clears them.
        bool anyMoving = m_contactManager.m_filterPending;
        for (rb2Body* b = anyMoving ? nullptr : m_bodyList; b != nullptr && !anyMoving; b = b->m_next)
            anyMoving = b->IsAwake() && b->GetType() != rb2_staticBody;
        if (anyMoving)
            m_contactManager.Collide();
        m_profile.collide = timer.GetMilliseconds();
    }

    // Skipped while an earlier step still has impact events to work through; otherwise the bodies
    // would be moved on twice.
    if (m_stepComplete && step.dt > 0.0f)
    {
        rb2Timer timer;
        Solve(step);
        m_profile.solve = timer.GetMilliseconds();
    }

    if (m_continuousPhysics && step.dt > 0.0f)
    {
        rb2Timer timer;
        SolveTOI(step);
        m_profile.solveTOI = timer.GetMilliseconds();
    }

    // A zero-length step leaves the old value, so the next real step still scales from the last
    // real one.
    if (step.dt > 0.0f)
        m_inv_dt0 = step.inv_dt;

    if (m_flags & e_clearForces)
        ClearForces();

    RefreshSensors();

    m_profile.step = stepTimer.GetMilliseconds();
    m_flags &= ~e_locked;
}

void rb2World::ClearForces()
{
    for (rb2Body* body = m_bodyList; body != nullptr; body = body->m_next)
    {
        // Writes only to bodies that have something to clear.
        if (body->m_force.x != 0.0f || body->m_force.y != 0.0f || body->m_torque != 0.0f)
        {
            body->m_force.SetZero();
            body->m_torque = 0.0f;
        }
    }
}

namespace
{
// Hands each leaf of a box query to the world's callback as its fixture.
struct Rb2WorldQueryFixtures
{
    // Passes the callback's answer back to the tree query, which can end the search by it.
    bool QueryCallback(int32_t proxyId)
    {
        rb2FixtureProxy* proxy = static_cast<rb2FixtureProxy*>(broadPhase->GetUserData(proxyId));
        return callback->ReportFixture(proxy->fixture);
    }

    const rb2BroadPhase* broadPhase;
    rb2QueryCallback* callback;
};

// Hands each leaf of a box query to the world's callback as its proxy.
struct Rb2WorldQueryProxies
{
    bool QueryCallback(int32_t proxyId)
    {
        return callback->ReportProxy(static_cast<rb2FixtureProxy*>(broadPhase->GetUserData(proxyId)));
    }

    const rb2BroadPhase* broadPhase;
    rb2QueryProxyCallback* callback;
};

// Casts the ray against the shape child of each leaf the tree's cast reaches.
struct Rb2WorldRayCaster
{
    float RayCastCallback(const rb2RayCastInput& input, int32_t proxyId)
    {
        rb2FixtureProxy* proxy = static_cast<rb2FixtureProxy*>(broadPhase->GetUserData(proxyId));
        rb2Fixture* fixture = proxy->fixture;
        rb2RayCastOutput output;
        // A miss returns the current maxFraction, which leaves the ray's length unchanged. The
        // leaf's box was hit, but the shape inside was not.
        if (!fixture->GetShape()->RayCast(&output, input, fixture->GetBody()->GetTransform(), proxy->childIndex))
            return input.maxFraction;
        float fraction = output.fraction;
        // A ray from (0, 0) to (10, 0) hit at fraction 0.25 gives the point (2.5, 0).
        rb2Vec2 point = (1.0f - fraction) * input.p1 + fraction * input.p2;
        return callback->ReportFixture(fixture, point, output.normal, fraction);
    }

    const rb2BroadPhase* broadPhase;
    rb2RayCastCallback* callback;
};
}

// Reports by leaf, so a fixture whose shape has several children can be reported more than once.
// The test is against the boxes stored in the tree, not the exact shapes.
void rb2World::QueryAABB(rb2QueryCallback* callback, const rb2AABB& aabb) const
{
    if (callback == nullptr)
        return;
    Rb2WorldQueryFixtures query{&m_contactManager.m_broadPhase, callback};
    m_contactManager.m_broadPhase.Query(&query, aabb);
}

// The same search, but the proxy it reports also tells which child of the shape was found.
void rb2World::QueryAABB(rb2QueryProxyCallback* callback, const rb2AABB& aabb) const
{
    if (callback == nullptr)
        return;
    Rb2WorldQueryProxies query{&m_contactManager.m_broadPhase, callback};
    m_contactManager.m_broadPhase.Query(&query, aabb);
}

void rb2World::RayCast(rb2RayCastCallback* callback, const rb2Vec2& point1, const rb2Vec2& point2) const
{
    if (callback == nullptr)
        return;
    Rb2WorldRayCaster caster{&m_contactManager.m_broadPhase, callback};
    rb2RayCastInput input;
    input.p1 = point1;
    input.p2 = point2;
    // A fraction of 1 ends the ray at point2, so nothing beyond it is hit.
    input.maxFraction = 1.0f;
    m_contactManager.m_broadPhase.RayCast(&caster, input);
}
