// SpaceShooter.ImageHitThreshold: gives the image on its object its alpha
// hit-test threshold when it awakes (the image does not store one in scene
// data), so that touches on texels of lower alpha pass through it: the menu
// porthole's disc answers only inside the disc.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ImageHitThreshold, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, m_Threshold, 0.5f),
    METHOD(Private, void, Awake, ()));
} // namespace SpaceShooter
