/*
 * Keeps the world's contacts in step with its broad phase. AddPair turns a reported pair into a
 * contact and links it into three lists: the manager's own and one for each body. Collide walks
 * the manager's list, and either destroys a contact, leaves it alone or updates it. Destroy undoes
 * what AddPair did, so the links and the two counters must be changed in both places together.
 */
#include "Modules/Physics2D/Solver/rb2ContactManager.h"

#include "Modules/Physics2D/Solver/rb2Body.h"
#include "Modules/Physics2D/Solver/rb2Contact.h"
#include "Modules/Physics2D/Solver/rb2Fixture.h"
#include "Modules/Physics2D/Solver/rb2WorldCallbacks.h"

namespace
{
// A body counts as active in the collide pass when it is awake and not static.
bool Rb2ManagerBodyActive(const rb2Body* body)
{
    return body->IsAwake() && body->GetType() != rb2_staticBody;
}

void Rb2ManagerWake(rb2Body* body)
{
    // A body still flagged as started asleep is not woken by a new contact; other bodies are.
    if ((body->GetFlags() & rb2Body::e_startAsleepFlag) == 0)
        body->SetAwake(true);
}
}

// The filter and listener start as shared defaults, yet both are tested for null before use, so
// either may be cleared. The allocator starts null and is passed straight to contact creation and
// destruction, so it has to be set before the first pair arrives.
rb2ContactManager::rb2ContactManager()
    : m_contactList(nullptr), m_contactCount(0), m_sensorContactCount(0), m_filterPending(false), m_contactFilter(&rb2_defaultFilter), m_contactListener(&rb2_defaultListener),
      m_allocator(nullptr), m_pairSearch(nullptr)
{
}

void rb2ContactManager::Destroy(rb2Contact* c)
{
    rb2Fixture* fixtureA = c->GetFixtureA();
    rb2Fixture* fixtureB = c->GetFixtureB();
    rb2Body* bodyA = fixtureA->GetBody();
    rb2Body* bodyB = fixtureB->GetBody();

    // The listener is told while the contact is still linked and its fixtures can still be read. A
    // contact that never touched, or no longer touches, ends without a report.
    if (m_contactListener != nullptr && c->IsTouching())
        m_contactListener->EndContact(c);

    if (c->m_prev != nullptr)
        c->m_prev->m_next = c->m_next;
    if (c->m_next != nullptr)
        c->m_next->m_prev = c->m_prev;
    if (c == m_contactList)
        m_contactList = c->m_next;

    if (c->m_nodeA.prev != nullptr)
        c->m_nodeA.prev->next = c->m_nodeA.next;
    if (c->m_nodeA.next != nullptr)
        c->m_nodeA.next->prev = c->m_nodeA.prev;
    // A node with no predecessor is the head of its body's list, so the head must move on;
    // otherwise the body would point into freed memory.
    if (&c->m_nodeA == bodyA->m_contactList)
        bodyA->m_contactList = c->m_nodeA.next;

    if (c->m_nodeB.prev != nullptr)
        c->m_nodeB.prev->next = c->m_nodeB.next;
    if (c->m_nodeB.next != nullptr)
        c->m_nodeB.next->prev = c->m_nodeB.prev;
    if (&c->m_nodeB == bodyB->m_contactList)
        bodyB->m_contactList = c->m_nodeB.next;

    // The sensor test mirrors the one at the end of AddPair, and the count falls by one even when
    // both fixtures are sensors.
    if (fixtureA->IsSensor() || fixtureB->IsSensor())
        --m_sensorContactCount;
    rb2Contact::Destroy(c, m_allocator);
    --m_contactCount;
}

void rb2ContactManager::DestroyAllContacts()
{
    // Pending moves are dropped first, so the next pair search does not bring contacts back from
    // moves made before this call.
    m_broadPhase.ClearMoveBuffer();
    while (m_contactList != nullptr)
        Destroy(m_contactList);
}

void rb2ContactManager::FlagForFiltering(rb2Contact* contact)
{
    contact->FlagForFiltering();
    // The mark on the contact says what to test; this flag tells the step that a collide pass is
    // needed even if no body is moving.
    m_filterPending = true;
}

void rb2ContactManager::Collide()
{
    // Marks set from here on (by the listener) keep the flag for the next
    // pass.
    m_filterPending = false;
    rb2Contact* c = m_contactList;
    while (c != nullptr)
    {
        // The list is walked by pointer: ask for the next contact early.
        __builtin_prefetch(c->m_next);
        rb2Fixture* fixtureA = c->GetFixtureA();
        rb2Fixture* fixtureB = c->GetFixtureB();
        int32_t indexA = c->GetChildIndexA();
        int32_t indexB = c->GetChildIndexB();
        rb2Body* bodyA = c->GetBodyA();
        rb2Body* bodyB = c->GetBodyB();

        // Island marks live only within the solve; the pass over every
        // contact that comes first clears them.
        if (c->m_flags & rb2Contact::e_islandFlag)
            c->m_flags &= ~rb2Contact::e_islandFlag;

        // The filter test stands before the activity test, so a marked contact between two
        // sleeping bodies is still refiltered and, if refused, destroyed.
        if (c->m_flags & rb2Contact::e_filterFlag)
        {
            if (!bodyB->ShouldCollide(bodyA) ||
                (m_contactFilter != nullptr && !m_contactFilter->ShouldCollide(fixtureA, fixtureB)))
            {
                rb2Contact* doomed = c;
                // The successor is read before Destroy, because the contact's memory is released
                // there.
                c = doomed->GetNext();
                Destroy(doomed);
                continue;
            }
            c->m_flags &= ~rb2Contact::e_filterFlag;
        }

        // One active body is enough to continue. With none, the contact keeps its manifold and
        // touching state, even if its boxes have parted meanwhile.
        if (!Rb2ManagerBodyActive(bodyA) && !Rb2ManagerBodyActive(bodyB))
        {
            c = c->GetNext();
            continue;
        }

        int32_t proxyIdA = fixtureA->m_proxies[indexA].proxyId;
        int32_t proxyIdB = fixtureB->m_proxies[indexB].proxyId;
        // This compares the fat boxes and not the shapes, so a contact can outlive the touching of
        // its shapes and be updated as not touching.
        if (!m_broadPhase.TestOverlap(proxyIdA, proxyIdB))
        {
            rb2Contact* doomed = c;
            c = doomed->GetNext();
            Destroy(doomed);
            continue;
        }

        c->Update(m_contactListener);
        c = c->GetNext();
    }
}

void rb2ContactManager::FindNewContacts()
{
    if (m_pairSearch != nullptr)
    {
        m_pairSearch(this);
        return;
    }
    m_broadPhase.UpdatePairs(this);
}

void rb2ContactManager::AddPair(void* proxyUserDataA, void* proxyUserDataB)
{
    rb2FixtureProxy* proxyA = static_cast<rb2FixtureProxy*>(proxyUserDataA);
    rb2FixtureProxy* proxyB = static_cast<rb2FixtureProxy*>(proxyUserDataB);

    rb2Fixture* fixtureA = proxyA->fixture;
    rb2Fixture* fixtureB = proxyB->fixture;
    int32_t indexA = proxyA->childIndex;
    int32_t indexB = proxyB->childIndex;
    rb2Body* bodyA = fixtureA->GetBody();
    rb2Body* bodyB = fixtureB->GetBody();

    // Fixtures of one body never make a contact. The linking below also relies on two different
    // bodies, since each gets its own node.
    if (bodyA == bodyB)
        return;

    for (rb2ContactEdge* edge = bodyB->GetContactList(); edge != nullptr; edge = edge->next)
    {
        if (edge->other != bodyA)
            continue;
        const rb2Fixture* fA = edge->contact->GetFixtureA();
        const rb2Fixture* fB = edge->contact->GetFixtureB();
        int32_t iA = edge->contact->GetChildIndexA();
        int32_t iB = edge->contact->GetChildIndexB();
        if (fA == fixtureA && fB == fixtureB && iA == indexA && iB == indexB)
            return;
        // The stored order may be the reverse of the reported one. A circle (index 0) reported
        // with a chain (index 3) matches an existing contact that holds the chain at 3 as A and
        // the circle at 0 as B.
        if (fA == fixtureB && fB == fixtureA && iA == indexB && iB == indexA)
            return;
    }

    if (!bodyB->ShouldCollide(bodyA))
        return;
    if (m_contactFilter != nullptr && !m_contactFilter->ShouldCollide(fixtureA, fixtureB))
        return;

    rb2Contact* c = rb2Contact::Create(fixtureA, indexA, fixtureB, indexB, m_allocator);
    // Nothing has been linked, counted or woken yet, so giving up here leaves no trace.
    if (c == nullptr)
        return;

    // The registry may have exchanged the fixtures.
    fixtureA = c->GetFixtureA();
    fixtureB = c->GetFixtureB();
    bodyA = fixtureA->GetBody();
    bodyB = fixtureB->GetBody();

    c->m_prev = nullptr;
    c->m_next = m_contactList;
    if (m_contactList != nullptr)
        m_contactList->m_prev = c;
    m_contactList = c;

    // Node A hangs in body A's list but names body B, and node B the reverse. GetBodyA and
    // GetBodyB depend on this crossing.
    c->m_nodeA.contact = c;
    c->m_nodeA.other = bodyB;
    c->m_nodeA.prev = nullptr;
    c->m_nodeA.next = bodyA->m_contactList;
    if (bodyA->m_contactList != nullptr)
        bodyA->m_contactList->prev = &c->m_nodeA;
    bodyA->m_contactList = &c->m_nodeA;

    c->m_nodeB.contact = c;
    c->m_nodeB.other = bodyA;
    c->m_nodeB.prev = nullptr;
    c->m_nodeB.next = bodyB->m_contactList;
    if (bodyB->m_contactList != nullptr)
        bodyB->m_contactList->prev = &c->m_nodeB;
    bodyB->m_contactList = &c->m_nodeB;

    // A sensor wakes only what a static sensor touches, or what touches a
    // static sensor.
    bool wake;
    // A moving sensor against a solid body wakes nobody, even if that solid body is static. A
    // static sensor against a dynamic solid wakes both, whichever of them is fixture A.
    if (!fixtureA->IsSensor())
        wake = !fixtureB->IsSensor() || bodyB->GetType() == rb2_staticBody;
    else
        wake = bodyA->GetType() == rb2_staticBody || (fixtureB->IsSensor() && bodyB->GetType() == rb2_staticBody);
    if (wake)
    {
        Rb2ManagerWake(bodyA);
        Rb2ManagerWake(bodyB);
    }

    ++m_contactCount;
    if (fixtureA->IsSensor() || fixtureB->IsSensor())
        ++m_sensorContactCount;
}
