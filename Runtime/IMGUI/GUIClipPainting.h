// The device side of the GUI clip stack: on a repaint the innermost clip
// area becomes the viewport, projection and view of the device and its visible
// rectangle the clip texture matrix; the clip texture "DorodGUIClip" and the
// two clip materials are made on first use and kept. Main thread.
#pragma once

#include "Runtime/Utilities/Math/Rectf.h"

class Material;
class Texture2D;

// Installs the clip stack's painting hook (and takes it out again).
void InstallGUIClipPainting();
void RemoveGUIClipPainting();

// Sets the device's "dorod_GUIClipTextureMatrix" for rect. An empty or
// non-finite rectangle leaves the matrix as it was and marks the clip area
// undrawable: GUI drawing skips its draws until the next clip rectangle.
void SetGUIClipRect(const Rectf& rect);
bool IsGUIClipRectDrawable();

// The 16 × 16 one-channel clip texture, opaque but for its one-pixel border,
// set as the global "_GUIClipTexture"; null when it could not be made.
Texture2D* GetGUIClipTexture();
// The clip materials of backgrounds and images, and of text; null (logged)
// when their shaders are not found.
Material* GetGUIClipTextureMaterial();
Material* GetGUIClipTextMaterial();
// Destroys the texture and materials (shut-down and tests).
void DestroyGUIClipResources();
