// The capability detection of the OpenGL ES back end: fills the capability
// record, its OpenGL ES section among it, from the driver the call wrapper
// reaches.
#pragma once

#include <cstdint>

struct GraphicsCaps;
class CallWrapperGLES;

// level: in, the level asked for; out, the level in use, min(asked, offered
// by the driver), also written into caps. A level outside 1..12 is taken as
// ES 2.0. Once per device, from CallWrapperGLES::Init, on the GL thread.
// Prints the driver strings and the extension list to the console.
void InitGraphicsCapsGLES(CallWrapperGLES& api, GraphicsCaps& caps, int& level);

// The level the driver offers for a request of level's family (ES or
// desktop), from its GL_MAJOR_VERSION and GL_MINOR_VERSION. A desktop 4.x
// past 4.5 is clamped to the last level (4.5).
int GetOfferedContextLevelGLES(int requestedLevel, int major, int minor);

// The extension tests other code asks the same way as the detection; each
// reads api's extensions at the level given (clamped: the "force-clamped"
// option, under which the optional extensions answer no).
bool HasMultisampledRenderToTexture(const CallWrapperGLES& api, int level, bool clamped);
// glesVersion: the major number of the "OpenGL ES" version string, 0 else.
bool HasTextureStorage(const CallWrapperGLES& api, int level, int glesVersion, bool clamped);
bool HasDrawBuffers(const CallWrapperGLES& api, int level);
// No on NVIDIA, Tegra and Adreno GPUs (the vendor flags of caps).
bool HasDisjointTimerQuery(const CallWrapperGLES& api, const GraphicsCaps& caps, int level, bool clamped);

// The usage words of the 146 graphics formats for a context (the last step
// of the detection, over the flags it set before in caps).
void FillFormatUsageGLES(const CallWrapperGLES& api, GraphicsCaps& caps);
