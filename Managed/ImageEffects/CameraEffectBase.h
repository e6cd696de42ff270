// ImageEffects.CameraEffectBase: the base of most camera image effects. It
// checks the device's support on demand, creates and owns the effect's
// materials, disables the component when the effect cannot run, and draws
// one-pixel strips along a target's edges.
//
// The pattern every effect follows: its EnsureResources override calls
// RequireSupport with its needs and AcquireMaterial for each shader, reports
// ReportDisabled when the effect cannot run and answers effectSupported; its
// OnRenderImage starts with PassThroughUnlessReady, which copies the source
// through unchanged with a plain blit when EnsureResources answers false.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/ImageEffects/ImageEffectsAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"

namespace ImageEffects
{
using MaterialList = vo::List<DorodEngine::Material_o*>;

// Hide flags of an effect's own materials: not saved, kept when unused
// assets are unloaded.
constexpr int32_t kOwnedMaterialHideFlags = 52;
// SimpleEffectBase's material: those, hidden and not editable as well.
constexpr int32_t kSimpleMaterialHideFlags = 61;

void CameraEffectBase_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(CameraEffectBase, DorodEngine::MonoBehaviour_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Protected, bool, halfFloatTargetsSupported, true),
    FIELD(Protected, bool, computeLevelSupported, false),
    FIELD(Protected, bool, effectSupported, true),
    FIELD(Protected | NonSerialized, MaterialList*, ownedMaterials, MaterialList::New()),
    METHOD(Public | Virtual | NewSlot, bool, EnsureResources, ()),
    METHOD(Protected, void, Start, ()),
    METHOD(Protected, void, OnEnable, ()),
    METHOD(Protected, void, OnDestroy, ()),
    METHOD(Protected, bool, RequireSupport, ()),
    METHOD(Protected, bool, RequireSupport, (bool needDepth)),
    METHOD(Protected, bool, RequireSupport, (bool needDepth, bool needHalfFloat)),
    METHOD(Protected, DorodEngine::Material_o*, AcquireMaterial,
           (DorodEngine::Shader_o * shader, DorodEngine::Material_o* current)),
    METHOD(Protected, DorodEngine::Material_o*, TryAcquireMaterial,
           (DorodEngine::Shader_o * shader, DorodEngine::Material_o* current)),
    METHOD(Protected, void, ReleaseOwnedMaterials, ()),
    METHOD(Public, bool, HasComputeLevelSupport, ()),
    METHOD(Protected, void, ReportDisabled, ()),
    METHOD(Protected, bool, ReportShaderNotice, (DorodEngine::Shader_o * shader)),
    METHOD(Protected, void, MarkUnsupported, ()),
    METHOD(Protected, void, DrawEdgeStrips, (DorodEngine::RenderTexture_o * destination,
                                             DorodEngine::Material_o* material)),
    // EnsureResources through the virtual slot; when it answers false or
    // left the component disabled (a missing shader), a plain blit of source
    // into destination, and true (the frame is done).
    METHOD(Protected, bool, PassThroughUnlessReady, (DorodEngine::RenderTexture_o * source,
                                                     DorodEngine::RenderTexture_o* destination)),
    HOOK(CameraEffectBase_Hook));

// EnsureResources through the receiver's override.
bool CameraEffectBase_CallEnsureResources(CameraEffectBase_o* self);
// DrawEdgeStrips' drawing, for the static drawing helpers: a quad a pixel
// wide along each edge of destination (made the active target) with every
// pass of material.
void DrawEdgeStripsInto(DorodEngine::RenderTexture_o* destination, DorodEngine::Material_o* material);
// Whether a managed engine object is alive (not null, not destroyed).
bool EffectObjectAlive(DorodEngine::Object_o* o);
} // namespace ImageEffects
