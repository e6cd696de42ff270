// The game's fixed names: layers objects are switched to and messages that
// are broadcast, in one place.
#pragma once

namespace SpaceShooter
{
// The layer of an option satellite no ship holds (it collides with ships
// only), and of one flying with a ship (it takes enemy hits).
constexpr const char* kFreeOptionLayer = "FreeOption";
constexpr const char* kOptionLayer = "Option";
// Broadcast to an option satellite's hierarchy when it finds itself without
// a parent (receivers optional).
constexpr const char* kOptionDetachedMessage = "OnOptionDetached";
// The tag of the scene's boss gauge, which a boss's health bar drives.
constexpr const char* kBossGaugeTag = "BossGauge";
} // namespace SpaceShooter
