// Interned ShaderLab tag strings. Tag names and values of sub-shaders, passes
// and materials are kept as small ids; strings that differ only in ASCII
// letter case are one tag, and the registry keeps the text first interned.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

typedef int32_t ShaderTagID;

// Id 0: no tag (the empty string and "<invalid>").
constexpr ShaderTagID kInvalidShaderTagID = 0;

// The tag of a string, interned when new; any thread. The empty string gives 0.
ShaderTagID GetShaderTagID(const char* name);
inline ShaderTagID GetShaderTagID(const core::string& name) { return GetShaderTagID(name.c_str()); }
// The text of a tag: "" for 0, "<unknown tag>" for an id never handed out.
core::string GetShaderTagName(ShaderTagID id);

// Creates the registry and interns the built-in tags and light-mode names, so
// that they hold the globals below; CleanupShaderTags empties it and sets the
// globals back to 0.
void InitializeShaderTags();
void CleanupShaderTags();

// The built-in tags, 0 while the registry is absent.
extern ShaderTagID gShaderTagLightMode;
extern ShaderTagID gShaderTagShadowCaster;
extern ShaderTagID gShaderTagShadowCollector;
extern ShaderTagID gShaderTagVertex;
extern ShaderTagID gShaderTagVertexLM;
extern ShaderTagID gShaderTagVertexLMRGBM;
extern ShaderTagID gShaderTagTrue;
extern ShaderTagID gShaderTagQueue;
extern ShaderTagID gShaderTagRequireOptions;
extern ShaderTagID gShaderTagForceNoShadowCasting;
extern ShaderTagID gShaderTagIgnoreProjector;
extern ShaderTagID gShaderTagShadowSupport;
extern ShaderTagID gShaderTagPassFlags;
extern ShaderTagID gShaderTagRenderType;
extern ShaderTagID gShaderTagDisableBatching;
extern ShaderTagID gShaderTagLodFading;
extern ShaderTagID gShaderTagRenderPipeline;

// The light modes of a pass, in the order of their tag table.
enum PassLightMode
{
    kPassLightModeAlways = 0,
    kPassLightModeVertex,
    kPassLightModeVertexLM,
    kPassLightModeVertexLMRGBM,
    kPassLightModeForwardBase,
    kPassLightModeForwardAdd,
    kPassLightModePrePassBase,
    kPassLightModePrePassFinal,
    kPassLightModeShadowCaster,
    kPassLightModeShadowCollector,
    kPassLightModeDeferred,
    kPassLightModeMeta,
    kPassLightModeMotionVectors,
    kPassLightModeNeverExecuted,
    kPassLightModeCount
};

// The tag of each light mode's name, 0 while the registry is absent.
extern ShaderTagID gShaderLightModeTags[kPassLightModeCount];
