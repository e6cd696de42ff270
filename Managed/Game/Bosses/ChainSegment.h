// SpaceShooter.ChainSegment: one link of a serpent chain, a doubly linked
// list of game objects whose head is steered from outside and whose other
// links trail their leaders at linkLength x distanceScale, turning toward the
// leader's heading by at most followSpeed (units of direction per second)
// and bending no more than maxBend degrees against it.
//
// - A leader's heading is its local z angle, or the world z angle when the
//   leader is the head and this segment works in world space.
// - The head walks the chain each frame (Update) up to the first missing or
//   frozen link; each link's turn, times turnCarry, goes on to the next.
// - PlaceAfter scales the distance only in world space; FollowStep in both.
//   Neither changes z.
// - On start a lone segment (no links) grows followerCount clones of its own
//   object from the pool; a count above 1,000 is logged and held to 1,000.
//   Disabling a segment unlinks it.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ChainSegment, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, ChainSegment_o*, previous),
    FIELD(Public | NonSerialized, ChainSegment_o*, next),
    FIELD(Public, float, linkLength, 0.4f),
    FIELD(Public, float, followSpeed, 2.0f),
    FIELD(Public, float, maxBend, 180.0f),
    FIELD(Public, int32_t, followerCount),
    FIELD(Public, bool, useLocalSpace),
    FIELD(Public, float, turnCarry, 0.9f),
    FIELD(Public, float, distanceScale, 1.0f),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, bool, frozen),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Public, void, Unlink, ()),
    METHOD(Public, void, ClearLinks, ()),
    METHOD(Public, void, Attach, (ChainSegment_o * other)),
    METHOD(Public, ChainSegment_o*, GetLast, ()),
    METHOD(Public, ChainSegment_o*, GetFirst, ()),
    METHOD(Public, int32_t, GetCount, ()),
    METHOD(Public, void, SetSprite, (DorodEngine::Sprite_o * sprite)),
    METHOD(Public, void, SetColor, (float r, float g, float b, float a)),
    METHOD(Public, void, PlaceAfter, (ChainSegment_o * leader, float distance)),
    METHOD(Public, float, FollowStep, (ChainSegment_o * leader, float distance, float leaderTurn)),
    // The leader's heading as this segment sees it.
    METHOD(Public, float, LeaderHeading, (ChainSegment_o * leader)),
    CPP(float HeadingOf(ChainSegment_o* leader, DorodEngine::Transform_o* leaderTransform);),
    METHOD(Public, void, StartChain, ()),
    // The head's walk of its chain (each frame; nothing for a linked or
    // frozen segment).
    METHOD(Public, void, WalkChain, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDisable, ()));

// The most followers or body segments one object may ask for.
inline constexpr int32_t kChainMaxLinks = 1000;
// count held to at most kChainMaxLinks, with an error naming the object and
// the field when it was above.
int32_t ClampChainLinks(int32_t count, DorodEngine::Object_o* owner, const char* field);
} // namespace SpaceShooter
