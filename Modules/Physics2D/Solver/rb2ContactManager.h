// The contact manager: the world's broad phase and its list of contacts. New
// broad-phase pairs become contacts after the body and filter tests; each step
// the contacts are filtered again where asked, updated, or destroyed when
// their fat boxes part.
#pragma once

#include <cstdint>

#include "Modules/Physics2D/Solver/rb2BroadPhase.h"

class rb2BlockAllocator;
class rb2Contact;
class rb2ContactFilter;
class rb2ContactListener;

class rb2ContactManager;

// A pair search in place of the broad phase's own: it reports each new pair of
// the moved proxies once, in the broad phase's order, and clears the moves.
// The benchmarks measure the tree against a brute-force one here.
typedef void rb2PairSearchFcn(rb2ContactManager* manager);

class rb2ContactManager
{
public:
    rb2ContactManager();

    // The broad phase's pair callback.
    void AddPair(void* proxyUserDataA, void* proxyUserDataB);
    void FindNewContacts();
    void Collide();
    // Marks contact for the filter test of the next collide pass.
    void FlagForFiltering(rb2Contact* contact);
    // EndContact first when the contact is touching.
    void Destroy(rb2Contact* contact);
    // Forgets the pending moves and destroys every contact.
    void DestroyAllContacts();

    rb2BroadPhase m_broadPhase;
    rb2Contact* m_contactList;
    int32_t m_contactCount;
    // Contacts with a sensor fixture: the step's sensor refresh is skipped
    // without any.
    int32_t m_sensorContactCount;
    // A contact may carry the filter mark: set by FlagForFiltering, cleared
    // when a collide pass starts (it visits every contact).
    bool m_filterPending;
    rb2ContactFilter* m_contactFilter;
    rb2ContactListener* m_contactListener;
    rb2BlockAllocator* m_allocator;
    // None: the broad phase's tree.
    rb2PairSearchFcn* m_pairSearch;
};
