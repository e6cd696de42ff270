// SpaceShooter.StateImage: an icon showing one of two sprites. SetState
// stores any value; only 0 and 1 change the image's sprite.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/Core/Image.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(StateImage, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Sprite_o*, sprite0),
    FIELD(Public, DorodEngine::Sprite_o*, sprite1),
    FIELD(Public, DorodEngine::UI::Image_o*, image),
    FIELD(Public, int32_t, state),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, SetState, (int32_t s)));
} // namespace SpaceShooter
