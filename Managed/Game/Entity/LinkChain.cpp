#include "Managed/Game/Entity/LinkChain.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/SceneGraphValueTypes.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Services/TaskCallback.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
constexpr const char* kLinkSpawnMessage = "OnSpawned";
constexpr const char* kLinkAnchorName = "LinkChainAnchor";
constexpr float kLinkDegToRad = 0.017453292f;
} // namespace

// A head placed in a scene or copied under a wave builds itself like a
// spawned one; a link the pool has spawned already had its message.
void LinkChain_o::Start()
{
    if (!spawned && !Alive(previous))
        BroadcastMessage(vo::StringNew(kLinkSpawnMessage), DorodEngine::SendMessageOptions_DontRequireReceiver);
}

// The links of a head leaving play go back to the pool. Only when the head
// itself is switched off (its parent still in play): under a parent being
// switched off or destroyed the links, its siblings, cannot be moved and go
// with the parent anyway.
void LinkChain_o::OnDisable()
{
    if (Alive(previous) || !Alive(next))
        return;
    DorodEngine::Transform_o* parent = get_transform()->get_parent();
    if (Alive(parent) && !parent->get_gameObject()->get_activeInHierarchy())
        return;
    LinkChain_o* l = next;
    next = nullptr;
    while (Alive(l))
    {
        LinkChain_o* after = l->next;
        l->previous = nullptr;
        l->next = nullptr;
        if (Singleton<ObjectPool_o>::get_Exists())
            Singleton<ObjectPool_o>::get_Instance()->Despawn(l->get_gameObject());
        else
            DorodEngine::Object_o::Destroy(l->get_gameObject());
        l = after;
    }
}

void LinkChain_o::OnSpawned()
{
    if (!setUpByChain)
    {
        // Not appended by a chain: whatever it was linked to in an earlier
        // life belongs to another chain now.
        previous = nullptr;
        next = nullptr;
        index = 0;
    }
    setUpByChain = false;
    spawned = true;
    if (Alive(previous))
        return;
    Grow(minimumLinks);
    if (!Alive(anchor))
    {
        anchor = DorodEngine::NewGameObject(vo::StringNew(kLinkAnchorName));
        anchor->get_transform()->set_position(GameUtil_o::Vector3Of(0.0f, 0.0f, 0.0f));
    }
}

void LinkChain_o::LateUpdate()
{
    if (!Alive(previous) && Alive(anchor))
        Follow(this, anchor->get_transform(), 0.0f);
}

DorodEngine::Transform_o* LinkChain_o::get_CachedTransform()
{
    if (!Alive(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

int32_t LinkChain_o::Count()
{
    int32_t n = 1;
    for (LinkChain_o* l = previous; Alive(l); l = l->previous)
        ++n;
    for (LinkChain_o* l = next; Alive(l); l = l->next)
        ++n;
    return n;
}

void LinkChain_o::Grow(int32_t n)
{
    const int32_t count = Count();
    if (count < n)
        Append(this, n - count);
}

// One link at a time behind the tail, each set up by AppendStep before its
// spawn message; a loop rather than a set-up that appends the next, so a
// long chain does not nest its spawns, and a spawn that links nothing (no
// prefab) ends it.
void LinkChain_o::Append(LinkChain_o* link, int32_t k)
{
    if (k <= 0 || !Alive(link))
        return;
    LinkChain_o* tail = link->GetTail();
    for (int32_t j = 0; j < k; ++j)
    {
        LinkChain_o* before = tail->next;
        vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())
            ->SpawnWithCallback(tail->linkPrefab,
                                TaskCallback_o::New(tail, vo::ClassGetMethod(vo_Class(), "AppendStep", 1)));
        if (!Alive(tail->next) || tail->next == before)
            return;
        tail = tail->next;
    }
}

void LinkChain_o::AppendStep(DorodEngine::GameObject_o* clone)
{
    LinkChain_o* added = Alive(clone) ? DorodEngine::GameObject_GetComponentOf<LinkChain_o>(clone) : nullptr;
    if (!Alive(added))
        return;
    DorodEngine::Transform_o* own = get_CachedTransform();
    DorodEngine::Transform_o* t = added->get_CachedTransform();
    t->set_parent(own->get_parent());
    next = added;
    added->previous = this;
    added->next = nullptr;
    added->setUpByChain = true;
    added->index = index + 1;
    t->set_rotation(own->rotation());
    const float z = own->eulerAngles().z * kLinkDegToRad;
    const DorodEngine::Vector3_v at = own->position();
    t->set_position(GameUtil_o::Vector3Of(at.x - std::cos(z) * length, at.y - std::sin(z) * length, at.z));
    Place(own, added, length, 0.0f);
    SetDepthByIndex(added, added->index);
}

void LinkChain_o::Remove()
{
    if (Alive(next))
        next->previous = previous;
    if (Alive(previous))
        previous->next = next;
    previous = nullptr;
    next = nullptr;
    vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->Despawn(get_gameObject());
}

LinkChain_o* LinkChain_o::GetHead()
{
    LinkChain_o* l = this;
    while (Alive(l->previous))
        l = l->previous;
    return l;
}

LinkChain_o* LinkChain_o::GetTail()
{
    LinkChain_o* l = this;
    while (Alive(l->next))
        l = l->next;
    return l;
}

void LinkChain_o::ForEach(LinkChainVisitor_o* visitor)
{
    LinkChain_o* l = GetHead();
    while (Alive(l))
    {
        LinkChain_o* after = l->next;
        if (visitor != nullptr)
            visitor->Invoke(l);
        l = after;
    }
}

void LinkChain_o::Follow(LinkChain_o* link, DorodEngine::Transform_o* target, float turn)
{
    while (Alive(link) && Alive(target))
    {
        turn = Place(target, link, link->length, turn);
        SetDepthByIndex(link, link->index);
        if (!Alive(link->next))
            return;
        target = link->get_CachedTransform();
        turn *= 0.9f;
        link = link->next;
    }
}

float LinkChain_o::Place(DorodEngine::Transform_o* target, LinkChain_o* link, float length, float extra)
{
    DorodEngine::Transform_o* t = link->get_CachedTransform();
    const DorodEngine::Vector3_v to = target->position();
    const DorodEngine::Vector3_v at = t->position();
    const DorodEngine::Vector3_v u =
        GameUtil_o::Vector3Of(to.x - at.x, to.y - at.y, to.z - at.z).get_normalized();
    const float a = std::fmod(std::fmod(GameUtil_o::Angle360(u) + extra, 360.0f) + 360.0f, 360.0f);
    const float rad = a * kLinkDegToRad;
    t->set_position(GameUtil_o::Vector3Of(to.x - std::cos(rad) * length, to.y - std::sin(rad) * length, to.z));
    const DorodEngine::Vector3_v old = t->eulerAngles();
    const float turned = DorodEngine::Mathf_v::DeltaAngle(old.z, a);
    t->set_eulerAngles(GameUtil_o::Vector3Of(old.x, old.y, a));
    return turned;
}

void LinkChain_o::SetDepthByIndex(LinkChain_o* link, int32_t i)
{
    DorodEngine::Transform_o* t = link->get_CachedTransform();
    const DorodEngine::Vector3_v at = t->position();
    t->set_position(GameUtil_o::Vector3Of(at.x, at.y, static_cast<float>(i) * 0.1f));
}
} // namespace SpaceShooter
