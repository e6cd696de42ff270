// The capability detection of the OpenGL ES back end: fills the capability
// record, its OpenGL ES section among it, from the driver the call wrapper
// reaches.
#pragma once

struct GraphicsCaps;
class CallWrapperGLES;

// level: in, the level asked for; out, the level in use, min(asked, offered
// by the driver), also written into caps. Once per device, from
// CallWrapperGLES::Init, on the GL thread.
void InitGraphicsCapsGLES(CallWrapperGLES& api, GraphicsCaps& caps, int& level);
