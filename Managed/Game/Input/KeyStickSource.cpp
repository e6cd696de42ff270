/*
 * Turns key-down and key-up events into held flags, and those into the press state and value that
 * InputControl carries.
 */
#include "Managed/Game/Input/KeyStickSource.h"

#include "Managed/DorodEngine/Input.h"

namespace SpaceShooter
{
namespace
{
void TrackKey(int32_t key, bool& held)
{
    // Up is tested last, so a key that goes down and up within one frame ends as not held.
    if (DorodEngine::Input_o::GetKeyDown(key))
        held = true;
    if (DorodEngine::Input_o::GetKeyUp(key))
        held = false;
}
} // namespace

void KeyStickSource_o::Constructor(int32_t left, int32_t right, int32_t fire)
{
    leftKey = left;
    rightKey = right;
    fireKey = fire;
}

void KeyStickSource_o::Update()
{
    // Taken before the keys are read, since the release is the change from this state to none
    // held.
    const bool wasSteering = leftHeld || rightHeld;
    TrackKey(leftKey, leftHeld);
    TrackKey(rightKey, rightHeld);
    steerReleased = wasSteering && !leftHeld && !rightHeld;
    TrackKey(fireKey, fireHeld);
    const DorodEngine::Vector2_v v{(rightHeld ? 1.0f : 0.0f) - (leftHeld ? 1.0f : 0.0f), 0.0f};
    if (leftHeld || rightHeld || fireHeld)
        Press(v);
    else if (isDown)
        Release();
    // Set after Press or Release, so the fire key alone decides it and steering never counts as a
    // press.
    pressedNow = fireHeld;
    InputControl_o::Update();
}

bool KeyStickSource_o::get_Steering()
{
    return leftHeld || rightHeld || steerReleased;
}
} // namespace SpaceShooter
