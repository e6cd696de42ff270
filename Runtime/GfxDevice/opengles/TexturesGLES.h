// Texture creation, upload, sampling state, copies and deletion of the
// OpenGL ES back end: operations of CallWrapperGLES (declared in
// TexturesMembersGLES.h, defined in TexturesGLES.cpp) over the format table
// (FormatTableGLES.h) and the texture-binding mirror of the state cache.
//
// Every operation that takes a texture name binds it on the active unit
// through the mirror and, when done, binds the unit's previous texture
// again: the active unit and what it holds are as they were. Bad arguments
// (a format outside the table or without a GL form, a size below 1, a
// target of no texture dimension, too little data) are logged as errors and
// make no GL call. GL thread only, like the wrapper.
#pragma once

#include <cstdint>

class CallWrapperGLES;

// The texture's sampling settings as the device passes them.
struct SamplerStateGLES
{
    int32_t dimension;
    // 0 point, 1 bilinear, 2 trilinear.
    int32_t filterMode;
    // 0 repeat, 1 clamp, 2 mirror, 3 mirror once.
    int32_t wrapU;
    int32_t wrapV;
    int32_t wrapW;
    int32_t anisoLevel;
    float mipBias;
    uint8_t hasMipmaps;
    // Not read here.
    uint32_t reserved;
    // 0 compare, 1 none.
    int32_t compareMode;
};

// The target probe of a texture dimension (2..7), installed in
// CallWrapperGLES::m_TargetProbes: on first use it settles the dimension's
// list of further GL targets (none on the contexts this back end knows) and
// leaves a probe that does nothing in its place.
void ProbeTextureTargetsGLES(CallWrapperGLES& api, int dimension);
