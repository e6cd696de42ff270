/*
 * Connects a panel to the HUD's state event and to the camera blender through delegates stored in
 * the caller's own fields. Linking fills the empty fields and registers what they hold; unlinking
 * needs those same fields and the blender that linking returned.
 */
#include "Managed/Game/Menus/PanelLinks.h"

#include "Managed/DorodEngine/Object.h"

namespace SpaceShooter
{
void LinkPanelToHud(HudController_o* hud, HudListener_o*& listener, vo::Vo2ZozObject* panel, vo::ClassInfo* klass,
                    const char* hudMethod)
{
    if (!DorodEngine::Object_o::op_Implicit(hud))
        return;
    // A delegate already made is used as it is and the other arguments are then ignored, so a
    // panel must pass the same object, class and method each time.
    if (listener == nullptr)
        listener = HudListener_o::New(panel, vo::ClassGetMethod(klass, hudMethod, 2));
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&hud->listener), listener);
}

void UnlinkPanelFromHud(HudController_o* hud, HudListener_o* listener)
{
    if (DorodEngine::Object_o::op_Implicit(hud) && listener != nullptr)
        vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(&hud->listener), listener);
}

CameraBlender_o* LinkPanelToBlender(vo::Vo2ZozObject* panel, vo::ClassInfo* klass, const char* weightMethod,
                                    const char* poseMethod, CameraBlender_BlendWeightSource_o*& weight,
                                    CameraBlender_BlendOffsetSource_o*& pose)
{
    CameraBlender_o* blender = DorodEngine::Object_FindObjectOfTypeOf<CameraBlender_o>();
    // The sources are left as they were, possibly null; the result handed back then makes the
    // later unlink do nothing.
    if (!DorodEngine::Object_o::op_Implicit(blender))
        return blender;
    if (weight == nullptr)
        weight = CameraBlender_BlendWeightSource_o::New(panel, vo::ClassGetMethod(klass, weightMethod, 0));
    if (pose == nullptr)
        pose = CameraBlender_BlendOffsetSource_o::New(panel, vo::ClassGetMethod(klass, poseMethod, 2));
    blender->AddBlendSource(weight, pose);
    return blender;
}

void UnlinkPanelFromBlender(CameraBlender_o* blender, CameraBlender_BlendWeightSource_o* weight,
                            CameraBlender_BlendOffsetSource_o* pose)
{
    // The sources need no null test of their own: linking returns a live blender only after both
    // have been made.
    if (DorodEngine::Object_o::op_Implicit(blender))
        blender->RemoveBlendSource(weight, pose);
}
} // namespace SpaceShooter
