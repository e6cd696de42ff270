// The GL entry points of the OpenGL ES back end: one table of typed function
// pointers, filled by name when the device starts. Every GL call of the back
// end goes through a table (the call wrapper's), never through the GL
// library's own symbols, so that a test can install a table of its own: the
// counting and fault tables of FunctionTableTestingGLES.h.
//
// GL headers are included here; this header is for the back end's sources.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

#include <cstddef>

// Desktop entry points the GLES headers do not declare; each has the
// signature of its desktop GL declaration.
typedef void (*GLESProc_glFramebufferTexture3D)(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                                GLint level, GLint zoffset);
typedef decltype(&::glTextureViewOES) GLESProc_glTextureView;
typedef void (*GLESProc_glGetTextureParameteriv)(GLuint texture, GLenum pname, GLint* params);
typedef void (*GLESProc_glGetTextureLevelParameteriv)(GLuint texture, GLint level, GLenum pname, GLint* params);
typedef void (*GLESProc_glDrawBuffer)(GLenum buffer);
typedef void (*GLESProc_glClearDepth)(double depth);
typedef decltype(&::glPolygonModeNV) GLESProc_glPolygonMode;
typedef decltype(&::glGetQueryObjectui64vEXT) GLESProc_glGetQueryObjectui64v;
typedef decltype(&::glTexPageCommitmentEXT) GLESProc_glTexPageCommitmentARB;

#include "Runtime/GfxDevice/opengles/FunctionTableSlotsGLES.h"

// The slot indices, in table order.
enum FunctionSlotGLES : int
{
#define DOROD_GLES_SLOT(name, type) kGLESSlot_##name,
#define DOROD_GLES_UNFILLED_SLOT(member, type) kGLESSlot_##member,
    DOROD_GLES_FUNCTION_SLOTS
#undef DOROD_GLES_SLOT
#undef DOROD_GLES_UNFILLED_SLOT
    kGLESSlotCount
};

// The entry-point table: one pointer a slot, null when the driver has no
// entry for it. Callers test the capability record before they use an
// optional slot, never the slot itself.
struct FunctionTableGLES
{
#define DOROD_GLES_SLOT(name, type) type name = nullptr;
#define DOROD_GLES_UNFILLED_SLOT(member, type) type member = nullptr;
    DOROD_GLES_FUNCTION_SLOTS
#undef DOROD_GLES_SLOT
#undef DOROD_GLES_UNFILLED_SLOT

    // Untyped access by slot index (0 .. kGLESSlotCount - 1); an index
    // outside the table reads null and writes nothing.
    void* GetSlot(int slot) const;
    void SetSlot(int slot, void* entry);
};

// The GL name of a slot ("glUseProgram"); null outside the table and for the
// unfilled slot.
const char* GetFunctionSlotNameGLES(int slot);
// The slot whose own name is name; -1 when none.
int FindFunctionSlotGLES(const char* name);

// An entry point of the running process image by name, or null: the image is
// opened once (local, lazy binding) and searched by name. Any thread.
void* GetProcAddressGLES(const char* name);

// How LoadFunctionTableGLES finds a name: lookup(name, extension, user)
// answers the entry point or null. extension is null for core names and
// otherwise names the extension that brings the entry point; the default
// lookup answers core names from the process image and extension names from
// the image or, when the driver advertises the extension, from the EGL
// loader (which answers a stub even for names the driver lacks, so it is
// asked about advertised extensions only).
struct ProcLookupGLES
{
    void* (*lookup)(const char* name, const char* extension, const FunctionTableGLES& table, int level, void* user);
    void* user;
};

// Fills table for a context of level (ContextLevelGLES): every slot's own
// name first, whatever the level, then the alternatives in their fixed order
// (an alternative only into a slot still null, and only when found, except
// glRenderbufferStorageMultisampleEXT, which replaces the slot when found).
// The extension tests read the extensions through table itself, with the
// rules of HasExtensionGLES. lookup null: the default lookup. GL thread.
void LoadFunctionTableGLES(FunctionTableGLES& table, int level, const ProcLookupGLES* lookup = nullptr);

// The extension test of the call wrapper over a table and a level: false for
// every name under the "no-extensions" option; at level 1 the first
// occurrence of name in the GL_EXTENSIONS string, followed by the string's
// end or a space; at other levels an exact match among the indexed
// extension strings. A null name, or a missing entry point, answers false.
bool HasExtensionGLES(const FunctionTableGLES& table, int level, const char* name);
