// The one list of the libraries that register internal calls. X(Name) names
// a library whose bindings define RegisterInternalCalls_<Name>(), which
// registers each of its natives once. RegisterAllInternalCalls runs them in
// this order; nothing depends on the order.
#pragma once

#define DOROD_INTERNAL_CALL_MODULE_LIST(X) \
    X(ScriptingBridge)  \
    X(ScriptingObjects) \
    X(Coroutine)        \
    X(AsyncOperation)   \
    X(Transform)        \
    X(Scenes)           \
    X(PendingSubsystems) \
    X(Animator)         \
    X(PropertyNames)    \
    X(Resources)        \
    X(AssetBundles)     \
    X(MathBindings)     \
    X(PlayerBindings)   \
    X(InputBindings)    \
    X(ShaderPropertyID) \
    X(Camera)           \
    X(ImageConversion)  \
    X(Textures)         \
    X(RenderTextures)   \
    X(Compute)          \
    X(Material)         \
    X(Mesh)             \
    X(MeshFilter)       \
    X(GraphicsBlit)     \
    X(Sprites)          \
    X(Renderers)        \
    X(ParticleSystem)   \
    X(ImmediateGraphics) \
    X(ScreenCapture)    \
    X(JSONSerialize)    \
    X(TextRendering)    \
    X(Physics2D)        \
    X(Physics)          \
    X(UI)               \
    X(IMGUI)            \
    X(DorodWebRequest)  \
    X(Audio)
