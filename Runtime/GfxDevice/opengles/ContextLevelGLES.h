// The GL context level: which OpenGL ES or desktop GL version the back end
// runs at. Tests on the level are ranges: 1..4 the ES levels, 5..12 the
// desktop levels, 2..4 the ES levels from 3.0, 2..12 every level but ES 2.0.
#pragma once

#include <cstdint>

enum ContextLevelGLES : int32_t
{
    kContextLevelNone = 0,
    kContextLevelES20 = 1,
    kContextLevelES30 = 2,
    kContextLevelES31 = 3,
    kContextLevelES31AEP = 4,
    kContextLevelGL32 = 5,
    kContextLevelGL33 = 6,
    kContextLevelGL40 = 7,
    kContextLevelGL41 = 8,
    kContextLevelGL42 = 9,
    kContextLevelGL43 = 10,
    kContextLevelGL44 = 11,
    kContextLevelGL45 = 12,
    kContextLevelCount = 13
};

// A level's row: GL version and the feature word the capability detection
// starts the shader-capability bits from.
struct ContextLevelInfoGLES
{
    int32_t majorVersion;
    int32_t minorVersion;
    uint32_t featureWord;
};

// The row of level; all zero for level 0 and for a value outside 0..12.
ContextLevelInfoGLES GetContextLevelInfo(int level);

// The level's display string (" <OpenGL ES 3.0>"); levels 1..12 take the
// " (no extensions)" form when the "force-clamped" option is present. Level 0
// and a value outside 0..12 give " <OpenGL>". A static string.
const char* GetContextLevelDisplayString(int level);

inline bool IsContextLevelES(int level)
{
    return level >= kContextLevelES20 && level <= kContextLevelES31AEP;
}
inline bool IsContextLevelDesktop(int level)
{
    return level >= kContextLevelGL32 && level <= kContextLevelGL45;
}

// The id of a GL context is the address of its EAGL context; this value
// means no context. Per-context objects (framebuffers, vertex arrays) carry
// the id of the context that made them.
const uint64_t kNoContextIdGLES = 0xDEADDEADDEADDEADull;
