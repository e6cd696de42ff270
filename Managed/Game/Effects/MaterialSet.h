// SpaceShooter.MaterialSet: finds, among a holder asset's materials, the one
// whose main texture is named as a path's bare file name (its folder and
// extension left out; exact case). A material without a main texture met
// before the match, or no match at all, logs an error and finds nothing.
// A match fills the info's material, and its size from the texture unless
// the info has both sizes already.
//
// SpaceShooter.SortingLayerSetter: puts its object's renderer on its sorting
// layer and order at start.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(MaterialHolder, DorodEngine::ScriptableObject_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Array<DorodEngine::Material_o*>*, materials));

VO_MANAGED_CLASS(MaterialInfo, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Material_o*, material),
    FIELD(Public, int32_t, width),
    FIELD(Public, int32_t, height));

VO_MANAGED_CLASS(MaterialSet, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, MaterialHolder_o*, holder),
    CTOR(Public, (MaterialHolder_o * source)),
    METHOD(Public, bool, FindByTexture, (MaterialInfo_o * info, vo::Vo2ZozString* path)),
    METHOD(Public, void, Refresh, ()));

inline constexpr const char* kSortingLayerDefault = "Default";

VO_MANAGED_CLASS(SortingLayerSetter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, sortingLayerName),
    FIELD(Public, int32_t, sortingOrder),
    CTOR(Public, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, Refresh, ()));
} // namespace SpaceShooter
