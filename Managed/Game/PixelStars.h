// The level's star backdrop (see GameAssembly.h): a texture, a quad mesh, a
// sprite and a temporary render texture made from script.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/Game/GameAssembly.h"

namespace SpaceShooter
{
// Serialized: the texture's side in texels, the seed of the star field, how
// many stars, how many twinkle at a time and every how many frames, and the
// quad's half side in units.
VO_MANAGED_CLASS(PixelStars, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, m_Size, 64),
    FIELD(Public, int32_t, m_Seed, 7),
    FIELD(Public, int32_t, m_StarCount, 48),
    FIELD(Public, int32_t, m_TwinkleCount, 6),
    FIELD(Public, int32_t, m_TwinkleEvery, 4),
    FIELD(Public, float, m_HalfSide, 0.8f),
    FIELD(Private | NonSerialized, DorodEngine::Texture2D_o*, m_Texture),
    FIELD(Private | NonSerialized, vo::Array<int32_t>*, m_Stars),
    FIELD(Private | NonSerialized, int32_t, m_Frames),
    FIELD(Private | NonSerialized, bool, m_CentreLogged),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, BuildQuad, ()),
    METHOD(Private, void, CutSprite, ()),
    METHOD(Private, void, TakeTemporary, ()));
} // namespace SpaceShooter
