// The text side of the GLSL programs: cutting a sub-program's combined text
// into its stage texts, the header rule that places inserted lines after the
// version, extension and leading comment lines, the device patches, and the
// search for the vertex attribute names the program is bound by. Plain text
// work on any thread: no GL call, no GL header needed by callers beyond the
// types below.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstddef>
#include <cstdint>

struct GlslStageTextsGLES
{
    core::string vertex;
    core::string fragment;
    core::string geometry;
    core::string hull;
    core::string domain;
};

// The stage texts of size bytes of code (not NUL-terminated; null with size
// 0 is empty): "VERTEX", "FRAGMENT", "GEOMETRY", "DOMAIN" and "HULL" blocks
// extracted in that order, each from what the previous one left; what is
// left after the fifth is the common text, put before the vertex and
// fragment texts always and before the others when they are longer than two
// characters; every text trimmed of spaces, line feeds and tabs.
void SplitGlslProgramSourceGLES(const char* code, size_t size, GlslStageTextsGLES& out);

// The length of text's header: leading whitespace, preprocessor lines, line
// and block comments.
size_t SplitShaderHeaderGLES(const core::string& text);
// text with line inserted after its header.
void InsertAfterHeaderGLES(core::string& text, const char* line);

// The OR of the decimal numbers that directly follow each
// "HLSLcc_ClipDistances_" (a number too large for 32 bits counts as none).
uint32_t ScanClipDistancesGLES(const core::string& vertex);

// The fragment text on an ES level (1..4) without a float precision
// statement gets "precision highp float;\n" (highp) or the mediump one after
// its header; other texts and levels are left as they are.
void AddFragmentPrecisionGLES(core::string& fragment, int level, bool highp);
// "#define DOROD_ADRENO_ES3 1\n" after the header.
void AddAdrenoES3DefineGLES(core::string& text);
// When text mentions "GL_OES_EGL_image_external", the last "#extension"
// starting before the mention is cut up to (not including) its line feed.
void RemoveExternalImageExtensionGLES(core::string& text);

enum
{
    kGlslVertexAttributeRowsGLES = 18,
    kGlslVertexChannelsGLES = 8
};
// The attribute table: the name of each row and the channel (the bit of the
// vertex input mask) it reads.
const char* GetGlslVertexAttributeNameGLES(int row);
int GetGlslVertexAttributeChannelGLES(int row);
// Bit r set for each table row whose name occurs in text as a whole
// identifier outside comments.
uint32_t FindGlslVertexAttributeRowsGLES(const core::string& text);

// How a vertex text's attributes are bound: each channel the text reads at
// its rank among those channels (the k-th channel read, counted in channel
// order, at location k, as the vertex state binds them), by the first of
// its names in table order. Names of a channel already named are listed in
// duplicateRows and not bound. tooMany is set when a channel's rank reaches
// maxAttributes: binding stops there and the mask is not to be used.
struct GlslAttributeBindingGLES
{
    int32_t rowOfLocation[kGlslVertexChannelsGLES];
    int32_t locationCount;
    uint32_t channelMask;
    uint32_t duplicateRows;
    bool tooMany;
};
GlslAttributeBindingGLES PlanGlslAttributeBindingGLES(const core::string& vertex, int maxAttributes);
