// Script components as image filters: the render function of their filter
// entries and the filler of the scripting bridge's ScriptImageEffectHooks,
// which finds the Camera on the script's game object. Compiled into
// DorodGraphics: the render function hands render textures to scripts as
// engine objects, and render textures sit above the camera library. The
// hooks are installed from the runtime initialisation and removed at its
// clean-up.
#pragma once

class RenderTexture;

// The filter entry's render function: component is the MonoBehaviour whose
// OnRenderImage runs with source and destination. Main thread.
void RenderScriptImageFilter(void* component, RenderTexture* source, RenderTexture* destination);
