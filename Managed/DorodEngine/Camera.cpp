/*
 * Validates the output array for frustum corners and manages the three static camera event slots.
 * Subscribers are combined into or removed from a slot atomically, and the matching Fire method
 * invokes whatever the slot then holds.
 */
#include "Managed/DorodEngine/Camera.h"

#include "Managed/DorodEngine/InvokableCall.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine
{
// Links the delegate type to Camera as its enclosing class, matching its nested visibility.
void CameraCallback_Hook(vo::ClassInfo* klass) { klass->declaringType = Camera_o::vo_Class(); }

void Camera_o::CalculateFrustumCorners(Rect_v viewport, float z, Camera_MonoOrStereoscopicEye_v eye,
                                       vo::Array<Vector3_v>* outCorners)
{
    if (outCorners == nullptr)
        vo::Raise(vo::CreateArgumentNullException("outCorners"));
    // Null is ruled out first, so the length can be read. Four elements pass and three raise; a
    // longer array is accepted too.
    if (vo::ArrayLength(outCorners) < 4)
        support::RaiseArgumentException("outCorners minimum size is 4", "outCorners");
    CalculateFrustumCornersInternal(viewport, z, eye, outCorners);
}

// ---- the event slots
#define DORODENGINE_CAMERA_SLOT(NAME, FIRE)                                                      \
    void Camera_o::add_##NAME(CameraCallback_o* value) { AtomicCombineDelegate(&vo_GetStatics()->NAME, value); } \
    void Camera_o::remove_##NAME(CameraCallback_o* value) { AtomicRemoveDelegate(&vo_GetStatics()->NAME, value); } \
    void Camera_o::FIRE(Camera_o* camera)                                                        \
    {                                                                                            \
        if (CameraCallback_o* slot = vo_GetStatics()->NAME)                                     \
            slot->Invoke(camera);                                                                \
    }
// Each line generates the add, remove and fire methods for one slot. Fire reads the slot once into
// a local, so the delegate tested for null is the one invoked, even if a subscriber is removed
// meanwhile.
DORODENGINE_CAMERA_SLOT(onPreCull, FireOnPreCull)
DORODENGINE_CAMERA_SLOT(onPreRender, FireOnPreRender)
DORODENGINE_CAMERA_SLOT(onPostRender, FireOnPostRender)
#undef DORODENGINE_CAMERA_SLOT

} // namespace DorodEngine
