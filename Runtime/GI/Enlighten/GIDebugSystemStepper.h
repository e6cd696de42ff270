// The GI debug view's system stepper: the module-wide GIDebugSystemStepper
// (Runtime/GI/Enlighten/GIModuleRegistration.h) picks a renderer of the
// current scene mapping, steps through them every stepSeconds while its
// enable word says so, keeps the texture of the picked renderer's system
// up to date by a key over the system and the data's update count, and draws
// it with the GI debug views while a camera renders. The textures come from
// the realtime-GI runtime through GIDebugSystemTextures, which the runtime
// installs; without it (no runtime) nothing is drawn. Main thread.
#pragma once

#include "Runtime/GI/Enlighten/GIModuleRegistration.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstddef>
#include <cstdint>

class Camera;
class Texture;
struct ColorRGBA32;

// What the realtime-GI runtime answers the stepper: a new texture of a
// system's data of a GI texture type (null when anything is missing; the
// caller owns it) and the counts of albedo applications and output uploads.
struct GIDebugSystemTextures
{
    Texture* (*build)(const Hash128& systemGuid, int32_t type) = nullptr;
    uint32_t (*albedoUpdateCount)() = nullptr;
    uint32_t (*outputUpdateCount)() = nullptr;
};
// Answers the set it replaces; an empty set means no runtime.
GIDebugSystemTextures SetGIDebugSystemTextures(const GIDebugSystemTextures& textures);

// The key of the data a texture of (system, type) shows: SpookyHash 128 of
// the 4-byte type seeded with the GUID's words, continued over the albedo
// count for types 1 and 2 and over the output count for 3, 4 and 7.
Hash128 GIDebugTextureKey(const Hash128& systemGuid, int32_t type, uint32_t albedoUpdateCount,
                          uint32_t outputUpdateCount);
// The size of an input-workspace texture of points (type 7): width the
// integer part of the square root (at least 1), height the integer part of
// points / width + 1; false for no points.
bool GIInputWorkspaceTextureSize(int32_t points, int32_t& width, int32_t& height);
// Emission texels of four half floats each as 8-bit colours, each channel
// clamped to 0..1: what the 8-bit path shows of type 2.
void GIDebugHalfTexelsToColor32(const uint16_t* halves, size_t texelCount, ColorRGBA32* out);

// Moves the stepper delta renderers on in the current mapping's list,
// wrapping at both ends; the renderer and its system are taken when the
// entry's renderer exists. Nothing without renderers.
void GIDebugStepperStep(GIDebugSystemStepper& stepper, int32_t delta);
// Rebuilds the texture when its key changed.
void GIDebugStepperRefreshTexture(GIDebugSystemStepper& stepper);
// A camera's draw of the view: the step when due, the texture refreshed and
// drawn at the lower left with the renderer's bounds.
void GIDebugStepperDraw(GIDebugSystemStepper& stepper);
// The module's stepper drawn when it exists, for every camera that renders
// except the reflection probes' hidden one (type 16), whose faces are no
// place for an overlay.
void DrawGIDebugSystemStepper(Camera& camera);
// Fills (or empties) the camera render hook that calls it; the render
// settings' class set-up and clean-up. Main thread.
void InstallGIDebugViewHook(bool install);
