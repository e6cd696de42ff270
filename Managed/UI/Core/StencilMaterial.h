// DorodEngine.UI.StencilMaterial: the process-wide, counted cache of the
// stencil variants of UI materials. Add answers a copy of the base material
// with the stencil reference, operation, comparison, read and write masks
// and colour mask set (and alpha clipping on when the variant writes the
// stencil), shared by every equal request; Remove gives one reference back
// and the copy is destroyed (through Misc.DestroyImmediate: at the end of
// the frame in the player) with the last one. Nothing to change (reference 0
// and every colour written) or a null base answers the base; a base whose
// shader lacks one of the six properties answers the base with a warning.
//
// The stencil enumerations of the engine that the variants' integer
// properties take (DorodEngine.Rendering; the values the UI uses) are
// declared here with the cache, their one user.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
VO_MANAGED_ENUM(StencilOp, int32_t, kUIAssembly, "DorodEngine.Rendering", vo::kClassPublic,
    VALUE(Keep, 0), VALUE(Zero, 1), VALUE(Replace, 2));
VO_MANAGED_ENUM(CompareFunction, int32_t, kUIAssembly, "DorodEngine.Rendering", vo::kClassPublic,
    VALUE(Equal, 3), VALUE(Always, 8));
VO_MANAGED_ENUM(ColorWriteMask, int32_t, kUIAssembly, "DorodEngine.Rendering", vo::kClassPublic,
    VALUE(None, 0), VALUE(All, 15));

// The shader properties and keyword of the UI shaders' stencil state.
inline constexpr const char* kStencilProperty = "_Stencil";
inline constexpr const char* kStencilOpProperty = "_StencilOp";
inline constexpr const char* kStencilCompProperty = "_StencilComp";
inline constexpr const char* kStencilReadMaskProperty = "_StencilReadMask";
inline constexpr const char* kStencilWriteMaskProperty = "_StencilWriteMask";
inline constexpr const char* kColorMaskProperty = "_ColorMask";
inline constexpr const char* kUseAlphaClipProperty = "_UseUIAlphaClip";
inline constexpr const char* kAlphaClipKeyword = "DOROD_UI_ALPHACLIP";

struct StencilMaterial_o;

// StencilMaterial/MatEntry: one cached variant.
VO_MANAGED_CLASS(StencilMaterial_MatEntry, vo::Object_o, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(StencilMaterial_o, "MatEntry"),
    FIELD(Public, Material_o*, baseMat),
    FIELD(Public, Material_o*, customMat),
    FIELD(Public, int32_t, count),
    FIELD(Public, int32_t, stencilId),
    FIELD(Public, StencilOp, operation, StencilOp::Keep),
    FIELD(Public, CompareFunction, compareFunction, CompareFunction::Always),
    FIELD(Public, int32_t, readMask),
    FIELD(Public, int32_t, writeMask),
    FIELD(Public, bool, useAlphaClip),
    FIELD(Public, ColorWriteMask, colorMask),
    CTOR(Public, ()));

using StencilMatEntryList = vo::List<StencilMaterial_MatEntry_o*>;

VO_MANAGED_CLASS(StencilMaterial, vo::Object_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_FIELD(Private, StencilMatEntryList*, m_List, StencilMatEntryList::New()),
    // Obsolete as an error ("Use Material.Add instead."): answers null.
    STATIC_METHOD(Public, Material_o*, Add, (Material_o * baseMat, int32_t stencilID)),
    STATIC_METHOD(Public, Material_o*, Add,
                  (Material_o * baseMat, int32_t stencilID, StencilOp operation, CompareFunction compareFunction,
                   ColorWriteMask colorWriteMask)),
    STATIC_METHOD(Public, Material_o*, Add,
                  (Material_o * baseMat, int32_t stencilID, StencilOp operation, CompareFunction compareFunction,
                   ColorWriteMask colorWriteMask, int32_t readMask, int32_t writeMask)),
    STATIC_METHOD(Public, void, Remove, (Material_o * customMat)),
    STATIC_METHOD(Public, void, ClearAll, ()),
    // The tests read the cache.
    CPP(static StencilMatEntryList* entries();));
} // namespace DorodEngine::UI
