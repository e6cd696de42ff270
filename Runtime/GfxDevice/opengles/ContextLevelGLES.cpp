/*
 * Maps a context level to its version row and display string through two constant tables, with
 * range checks ahead of both lookups.
 */
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"

#include "Runtime/Utilities/CommandLine.h"

namespace
{
// Two runs of 12 strings in level order, the plain forms first and the "(no extensions)" forms
// after them. Level 0 has no entry, so a level sits at level - 1 within its run.
const char* const kContextLevelDisplayStrings[24] = {
    " <OpenGL ES 2.0>",
    " <OpenGL ES 3.0>",
    " <OpenGL ES 3.1>",
    " <OpenGL ES 3.1 AEP>",
    " <OpenGL 3.2>",
    " <OpenGL 3.3>",
    " <OpenGL 4.0>",
    " <OpenGL 4.1>",
    " <OpenGL 4.2>",
    " <OpenGL 4.3>",
    " <OpenGL 4.4>",
    " <OpenGL 4.5>",
    " <OpenGL ES 2.0 (no extensions)>",
    " <OpenGL ES 3.0 (no extensions)>",
    " <OpenGL ES 3.1 (no extensions)>",
    " <OpenGL ES 3.1 AEP (no extensions)>",
    " <OpenGL 3.2 (no extensions)>",
    " <OpenGL 3.3 (no extensions)>",
    " <OpenGL 4.0 (no extensions)>",
    " <OpenGL 4.1 (no extensions)>",
    " <OpenGL 4.2 (no extensions)>",
    " <OpenGL 4.3 (no extensions)>",
    " <OpenGL 4.4 (no extensions)>",
    " <OpenGL 4.5 (no extensions)>",
};

// Indexed by the level itself, with an all-zero row for level 0. Rows must keep the order of the
// enum.
const ContextLevelInfoGLES kContextLevelInfos[kContextLevelCount] = {
    {0, 0, 0},          {2, 0, 0xE3},       {3, 0, 0xFF7},      {3, 1, 0xCFF7},     {3, 1, 0xCFF7},
    {3, 2, 0x201FFF},   {3, 3, 0x201FFF},   {4, 0, 0x201FFF},   {4, 1, 0x233FFF},   {4, 2, 0x233FFF},
    {4, 3, 0x23FFFF},   {4, 4, 0x23FFFF},   {4, 5, 0x23FFFF},
};
} // namespace

ContextLevelInfoGLES GetContextLevelInfo(int level)
{
    if (level < 0 || level >= kContextLevelCount)
        return ContextLevelInfoGLES{0, 0, 0};
    return kContextLevelInfos[level];
}

const char* GetContextLevelDisplayString(int level)
{
    if (level < kContextLevelES20 || level > kContextLevelGL45)
        return " <OpenGL>";
    const int clamped = HasCommandLineArgument("force-clamped") ? 1 : 0;
    // Level 2 gives index 1, " <OpenGL ES 3.0>", and with the option 12 + 2 - 1 = 13, its "(no
    // extensions)" form.
    return kContextLevelDisplayStrings[12 * clamped + level - 1];
}
