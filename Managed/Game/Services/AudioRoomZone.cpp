/*
 * Forwards enable, frame and disable messages to the shared zone list; entering and refreshing run
 * the same listener test, while leaving passes false without testing the position.
 */
#include "Managed/Game/Services/AudioRoomZone.h"

#include "Managed/Game/Services/AudioRoomZones.h"

namespace SpaceShooter
{
void AudioRoomZone_o::OnEnable()
{
    Enter();
}

void AudioRoomZone_o::Update()
{
    Refresh();
}

void AudioRoomZone_o::OnDisable()
{
    Leave();
}

void AudioRoomZone_o::Enter()
{
    AudioRoomZones_o::Update(this, AudioRoomZones_o::IsListenerInside(this));
}

void AudioRoomZone_o::Refresh()
{
    AudioRoomZones_o::Update(this, AudioRoomZones_o::IsListenerInside(this));
}

void AudioRoomZone_o::Leave()
{
    AudioRoomZones_o::Update(this, false);
}
} // namespace SpaceShooter
