// SpaceShooter.LinkChain: one link of a tail or rope of separate pooled
// objects, each carrying a LinkChain, kept as a doubly linked list (previous
// towards the head, next towards the tail; index 0 at the head, z = index x
// 0.1). The head follows its anchor in its late step and every further link
// trails its predecessor one length behind, facing it; a link's turn of the
// frame, x 0.9 per link, is added to the angles of the links behind it, so
// the chain swings like a whip.
//
// - OnSpawned (the pool's spawn message): a head (no previous) grows the
//   chain to minimumLinks, then makes an anchor at the origin when it has
//   none. Start sends that message to a head that has not had it (one
//   placed in a scene or copied from a prefab, not spawned), wherever it
//   hangs: its links go under its parent.
// - OnDisable: a head switched off itself (given back to the pool, or
//   destroyed) gives its links back to the pool, each unlinked, so none is
//   left behind flying or held by a chain that is gone. A head switched off
//   with its parent keeps its chain: the links go with the parent.
// - Grow(n), Append(link, k): the missing links come from the object pool,
//   one after the other, each set up by AppendStep before its own spawn
//   message (linked behind the tail, one length behind it along its
//   facing). A link spawned without that set-up is a new head: its links
//   of an earlier life are dropped, so a reused link never walks into
//   another chain.
// - Remove: the neighbours are joined, the link's own links cleared and the
//   link given back to the pool (the others keep their indices).
// - ForEach(visitor) reads each link's next before the visit, so a visitor
//   may remove the link it is given.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
struct LinkChain_o;
VO_MANAGED_DELEGATE(LinkChainVisitor, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(LinkChain_o*));

VO_MANAGED_CLASS(LinkChain, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, linkPrefab),
    FIELD(Public, float, length, 0.3f),
    FIELD(Public, int32_t, minimumLinks, 10),
    FIELD(Public, DorodEngine::GameObject_o*, anchor),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, LinkChain_o*, previous),
    FIELD(Public | NonSerialized, LinkChain_o*, next),
    FIELD(Public | NonSerialized, int32_t, index),
    // Set by AppendStep, read by the spawn message that follows it.
    FIELD(Private | NonSerialized, bool, setUpByChain),
    // Set by the first spawn message.
    FIELD(Private | NonSerialized, bool, spawned),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnSpawned, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Public, int32_t, Count, ()),
    METHOD(Public, void, Grow, (int32_t n)),
    STATIC_METHOD(Public, void, Append, (LinkChain_o * link, int32_t k)),
    METHOD(Public, void, AppendStep, (DorodEngine::GameObject_o * clone)),
    METHOD(Public, void, Remove, ()),
    METHOD(Public, LinkChain_o*, GetHead, ()),
    METHOD(Public, LinkChain_o*, GetTail, ()),
    METHOD(Public, void, ForEach, (LinkChainVisitor_o * visitor)),
    STATIC_METHOD(Public, void, Follow, (LinkChain_o * link, DorodEngine::Transform_o* target, float turn)),
    STATIC_METHOD(Public, float, Place,
                  (DorodEngine::Transform_o * target, LinkChain_o* link, float length, float extra)),
    STATIC_METHOD(Public, void, SetDepthByIndex, (LinkChain_o * link, int32_t i)));
} // namespace SpaceShooter
