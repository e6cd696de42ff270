// The GL description of every graphics format: internal format, transfer
// (external) format and type, and whether the texture is made with
// immutable storage. One table of kTranslationGraphicsFormatCountGLES rows,
// indexed by graphics format, filled when the call wrapper is initialised
// (TranslationTablesGLES::formats); a row whose internal format is 0 has no
// GL form on this context.
#pragma once

#include <cstdint>

struct GraphicsCaps;

enum FormatDescFlagsGLES : uint32_t
{
    // Create with glTexStorage2D/3D.
    kFormatDescImmutableStorageGLES = 1u << 0
};

struct FormatDescGLES
{
    uint32_t internalFormat;
    uint32_t externalFormat;
    uint32_t type;
    uint32_t flags;
};

// Fills rows[0..145] for a context of level from caps.
void BuildFormatTableGLES(const GraphicsCaps& caps, int level, FormatDescGLES* rows);

// The graphics format of a GL internal format (the formats display
// surfaces are made with, and the others the table gives); 8 (RGBA8 UNorm)
// for a format not listed.
int GetGraphicsFormatFromGLFormatGLES(uint32_t internalFormat);
