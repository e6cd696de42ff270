// Cutting a combined GLSL text into its stages. A serialized program holds
// every stage in one text, each stage's code inside "#ifdef <STAGE>" blocks;
// the OpenGL ES back end extracts "VERTEX", "FRAGMENT", "GEOMETRY", "DOMAIN"
// and "HULL" in turn, each call's remainder being the next call's source, and
// the last remainder is the code all stages share.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

// The concatenated bodies of every block opened by "#ifdef " + defineName and
// a whitespace character, each body starting with that character and ending
// before the block's matching "#endif". When remainder is given it is emptied
// and receives the source without those blocks; every removed block takes
// its marker, body, "#endif" and the one character after it. A block without
// a matching "#endif" is left in the remainder and not extracted. The result
// takes the source's memory label.
core::string ExtractDefineBlocks(const core::string& defineName, const core::string& source,
                                 core::string* remainder);

struct FitRect
{
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// The largest rectangle of the source's aspect ratio that fits the target,
// centred in it. Divisions by zero give 0.
FitRect FitRectKeepingAspect(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth, int32_t targetHeight);
