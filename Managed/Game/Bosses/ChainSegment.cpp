/*
 * Moves a chain of segments held together as a doubly linked list, with each follower trailing the
 * one before it. StartChain lets an unlinked segment draw its followers from the pool and attach
 * them one by one. From then on the segment with no live previous acts as head: its Update walks
 * the whole list, and the other segments' Updates return at once. The walk runs front to back, so
 * a follower reads a leader that has already moved this frame and receives that leader's turn.
 */
#include "Managed/Game/Bosses/ChainSegment.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Bosses/ZRotation.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>
#include <string>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Mathf_v;
using DorodEngine::Object_o;
using DorodEngine::Vector3_v;

// atan2 in degrees, in (-180, 180].
float Atan2Degrees(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))) * 57.29578f;
}

DorodEngine::SpriteRenderer_o* SegmentRenderer(ChainSegment_o* segment)
{
    return DorodEngine::GameObject_GetComponentInChildrenOf<DorodEngine::SpriteRenderer_o>(segment->get_gameObject());
}
} // namespace

int32_t ClampChainLinks(int32_t count, DorodEngine::Object_o* owner, const char* field)
{
    // Only the upper end is limited. Zero or a negative count passes through, and the spawning
    // loop in StartChain then runs no times.
    if (count <= kChainMaxLinks)
        return count;
    const std::string format = std::string("Chain: {0} asks for {1} ") + field + "; held to {2}";
    DorodEngine::Debug::LogError(
        vo::Format(format.c_str(), Object_o::op_Implicit(owner) ? owner->get_name() : nullptr, count, kChainMaxLinks),
        owner);
    return kChainMaxLinks;
}

DorodEngine::Transform_o* ChainSegment_o::get_CachedTransform()
{
    if (!Object_o::op_Implicit(cachedTransform))
        cachedTransform = get_gameObject()->get_transform();
    return cachedTransform;
}

void ChainSegment_o::Unlink()
{
    // Neighbours are joined to each other before the own links are cleared: in A-B-C, unlinking B
    // leaves A-C. A neighbour is changed only if it still points back here, so a stale link cannot
    // disturb a chain this segment has left.
    if (Alive(previous) && previous->next == this)
        previous->next = next;
    if (Alive(next) && next->previous == this)
        next->previous = previous;
    ClearLinks();
}

void ChainSegment_o::ClearLinks()
{
    previous = nullptr;
    next = nullptr;
}

void ChainSegment_o::Attach(ChainSegment_o* other)
{
    // Sets both directions of the link but does not release former neighbours; a segment that may
    // carry old links needs them cleared first, as StartChain does.
    next = other;
    vo::NullCheck(other)->previous = this;
}

ChainSegment_o* ChainSegment_o::GetLast()
{
    ChainSegment_o* at = this;
    while (Alive(at->next))
        at = at->next;
    return at;
}

ChainSegment_o* ChainSegment_o::GetFirst()
{
    ChainSegment_o* at = this;
    while (Alive(at->previous))
        at = at->previous;
    return at;
}

int32_t ChainSegment_o::GetCount()
{
    int32_t count = 0;
    // Counting starts from the head, so any segment of the chain gives the same total, itself and
    // the head included.
    for (ChainSegment_o* at = GetFirst(); Alive(at); at = at->next)
        ++count;
    return count;
}

void ChainSegment_o::SetSprite(DorodEngine::Sprite_o* sprite)
{
    DorodEngine::SpriteRenderer_o* renderer = SegmentRenderer(this);
    if (Object_o::op_Implicit(renderer))
        renderer->set_sprite(sprite);
}

void ChainSegment_o::SetColor(float r, float g, float b, float a)
{
    DorodEngine::SpriteRenderer_o* renderer = SegmentRenderer(this);
    if (!Object_o::op_Implicit(renderer))
        return;
    auto* material = static_cast<DorodEngine::Material_o*>(renderer->get_material());
    if (Object_o::op_Implicit(material))
        material->set_color(DorodEngine::Color_v{r, g, b, a});
}

float ChainSegment_o::LeaderHeading(ChainSegment_o* leader)
{
    return HeadingOf(leader, leader->get_CachedTransform());
}

float ChainSegment_o::HeadingOf(ChainSegment_o* leader, DorodEngine::Transform_o* at)
{
    // Followers have their angle written as a local z, so a leader that is itself a follower is
    // read the same way. Only the head of a world-space chain is read by its world angle.
    if (useLocalSpace || Alive(leader->previous))
        return PartLocalZ(at);
    return PartWorldZ(at);
}

void ChainSegment_o::PlaceAfter(ChainSegment_o* leader, float distance)
{
    // A head has no leader and keeps its place, which lets StartChain make this call without a
    // check.
    if (!Alive(leader))
        return;
    const Vector3_v h = GameUtil_o::AngleToVector(LeaderHeading(leader));
    const float d = Atan2Degrees(h.y, h.x);
    const Vector3_v u = GameUtil_o::AngleToVector(d);
    DorodEngine::Transform_o* own = get_CachedTransform();
    if (useLocalSpace)
    {
        const Vector3_v from = leader->get_CachedTransform()->localPosition();
        own->set_localPosition(Vector3_v{from.x - u.x * distance, from.y - u.y * distance, own->localPosition().z});
    }
    else
    {
        const float reach = distanceScale * distance;
        const Vector3_v from = leader->get_CachedTransform()->position();
        own->set_position(Vector3_v{from.x - u.x * reach, from.y - u.y * reach, own->position().z});
    }
    own->set_localEulerAngles(Vector3_v{0.0f, 0.0f, d});
}

float ChainSegment_o::FollowStep(ChainSegment_o* leader, float distance, float leaderTurn)
{
    DorodEngine::Transform_o* own = get_CachedTransform();
    DorodEngine::Transform_o* lead = leader->get_CachedTransform();
    const Vector3_v from = useLocalSpace ? lead->localPosition() : lead->position();
    const Vector3_v self = useLocalSpace ? own->localPosition() : own->position();
    const float heading = HeadingOf(leader, lead);
    // Starts from the offset towards the leader and shifts it towards the leader's heading by at
    // most followSpeed * deltaTime. Only the direction of the result is used. With no shift the
    // segment simply points at its leader; a larger one lines it up sooner.
    Vector3_v w = Vector3_v::MoveTowards(Vector3_v{from.x - self.x, from.y - self.y, 0.0f},
                                         GameUtil_o::AngleToVector(heading),
                                         DorodEngine::Time_o::get_deltaTime() * followSpeed);
    const float bend = Mathf_v::DeltaAngle(heading, GameUtil_o::Angle360(w.x, w.y));
    // Limits the angle between the segment and its leader. With a heading of 90, a direction of
    // 150 and maxBend 30, the bend of 60 is cut and the direction becomes 120.
    if (std::fabs(bend) > maxBend)
        w = GameUtil_o::AngleToVector(heading + maxBend * Mathf_v::Sign(bend));
    w = w.get_normalized();
    // The carried turn is added after the bend limit, so it can take the angle past maxBend. A
    // leader turn of 10 with turnCarry 0.5 adds 5 degrees.
    const float a = Atan2Degrees(w.y, w.x) + turnCarry * leaderTurn;
    const Vector3_v u = GameUtil_o::AngleToVector(a);
    // Must be measured before SetPartLocalZ overwrites the old angle. The difference is wrapped to
    // the short way round and returned as the next follower's leaderTurn.
    const float turn = Mathf_v::DeltaAngle(0.0f, GameUtil_o::NormalizeAngle(a - PartLocalZ(own)));
    const float reach = distanceScale * distance;
    // The place is worked out from the leader, not from the old position, so the gap equals reach
    // each frame and does not drift. A leader at (5, 0) with direction (1, 0) and reach 2 puts
    // this segment at (3, 0). Its own z is kept.
    if (useLocalSpace)
        own->set_localPosition(Vector3_v{from.x - u.x * reach, from.y - u.y * reach, self.z});
    else
        own->set_position(Vector3_v{from.x - u.x * reach, from.y - u.y * reach, self.z});
    SetPartLocalZ(own, a);
    return turn;
}

void ChainSegment_o::StartChain()
{
    frozen = false;
    // Only a segment without live neighbours builds a chain, so a linked follower running its own
    // Start does not spawn followers in turn.
    if (!Alive(previous) && !Alive(next))
    {
        const int32_t count = ClampChainLinks(followerCount, this, "followers");
        ObjectPool_o* pool = nullptr;
        ChainSegment_o* tail = this;
        for (int32_t i = 0; i < count; ++i)
        {
            if (pool == nullptr)
                pool = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance());
            DorodEngine::GameObject_o* spawned = pool->Spawn(get_gameObject());
            ChainSegment_o* segment = Object_o::op_Implicit(spawned)
                                          ? DorodEngine::GameObject_GetComponentOf<ChainSegment_o>(spawned)
                                          : nullptr;
            if (!Alive(segment))
                continue;
            // A pooled segment may still hold links from earlier use; they are dropped without
            // touching whatever they point to.
            segment->ClearLinks();
            tail->Attach(segment);
            DorodEngine::Transform_o* parent =
                useLocalSpace ? tail->get_CachedTransform()->get_parent() : get_CachedTransform()->get_parent();
            // In world space followers go beside the head's parent, not under it, so that parent's
            // movement does not drag them along. If there is no such grandparent, the parent
            // becomes null.
            if (!useLocalSpace && Object_o::op_Implicit(parent))
                parent = parent->get_parent();
            segment->get_CachedTransform()->set_parent(parent);
            // The tail advances only after a successful attach, so a failed spawn shortens the
            // chain but leaves no gap in it.
            tail = segment;
        }
    }
    PlaceAfter(previous, linkLength);
}

void ChainSegment_o::Start()
{
    StartChain();
}

void ChainSegment_o::Update()
{
    WalkChain();
}

void ChainSegment_o::WalkChain()
{
    if (Alive(previous) || frozen)
        return;
    float carry = 0.0f;
    // A frozen follower ends the walk, so it and everything behind it hold still while those ahead
    // keep moving.
    for (ChainSegment_o* p = next; Alive(p) && !p->frozen; p = p->next)
        carry = p->FollowStep(p->previous, p->linkLength, carry);
}

void ChainSegment_o::OnDisable()
{
    // Leaving the list on disable keeps the rest of the chain going. If the head is disabled, its
    // next is left with no previous and does the walking from then on.
    Unlink();
}
} // namespace SpaceShooter
