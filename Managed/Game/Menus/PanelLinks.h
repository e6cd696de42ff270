// How a menu panel follows the HUD's state changes and offers its weight
// and pose to the scene's camera blender while it is enabled: the panel's
// OnEnable links, its OnDisable unlinks. Each delegate is made once, on the
// first link, into a field of the panel, so that unlinking removes the very
// delegates linking added; the methods are looked up on the class given.
#pragma once

#include "Managed/Game/Menus/CameraBlender.h"
#include "Managed/Game/Menus/HudController.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
// Adds the panel's listener (its method hudMethod of two parameters, the
// previous and the new state) to hud's listeners. Nothing for a HUD that is
// null or destroyed, and no listener made then.
void LinkPanelToHud(HudController_o* hud, HudListener_o*& listener, vo::Vo2ZozObject* panel, vo::ClassInfo* klass,
                    const char* hudMethod);
// Takes the listener off hud's listeners; nothing without a live HUD or a
// listener.
void UnlinkPanelFromHud(HudController_o* hud, HudListener_o* listener);

// Finds the scene's camera blender and, when there is one, offers it the
// panel's weight (weightMethod, no parameters) and pose (poseMethod, the
// position and angles out) sources. Answers what it found, for the unlink.
CameraBlender_o* LinkPanelToBlender(vo::Vo2ZozObject* panel, vo::ClassInfo* klass, const char* weightMethod,
                                    const char* poseMethod, CameraBlender_BlendWeightSource_o*& weight,
                                    CameraBlender_BlendOffsetSource_o*& pose);
// Takes the sources off the blender; nothing for a blender that is null or
// destroyed.
void UnlinkPanelFromBlender(CameraBlender_o* blender, CameraBlender_BlendWeightSource_o* weight,
                            CameraBlender_BlendOffsetSource_o* pose);
} // namespace SpaceShooter
