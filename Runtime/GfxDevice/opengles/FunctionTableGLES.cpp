/*
 * Fills a table of GL function pointers by name and answers extension tests through that same
 * table. Loading runs in two passes: one asks for each slot's own name, the next offers extension
 * entry points, by default only to slots that are still null. The order matters, because the
 * extension tests call glGetString, glGetIntegerv and glGetStringi out of the table being filled.
 * Names are resolved through a ProcLookupGLES, either the caller's or a default that searches the
 * process image and then the EGL loader. The slot list macro is expanded once for the names, once
 * for reading and once for writing, which keeps the indices in step.
 */
#include "Runtime/GfxDevice/opengles/FunctionTableGLES.h"

#include "Platform/EAGL/EAGLContext.h"
#include "Runtime/Utilities/CommandLine.h"

#include <dlfcn.h>

#include <cstring>

namespace
{
// Index i here names the slot that GetSlot(i) and SetSlot(i) reach, since they expand the same
// list. An unfilled slot holds null, so a reader has to test the pointer before using it as a
// string.
const char* const kGLESSlotNames[kGLESSlotCount] = {
#define DOROD_GLES_SLOT(name, type) #name,
#define DOROD_GLES_UNFILLED_SLOT(member, type) nullptr,
    DOROD_GLES_FUNCTION_SLOTS
#undef DOROD_GLES_SLOT
#undef DOROD_GLES_UNFILLED_SLOT
};

// Taking an entry point's address keeps the GL library (the driver's
// dispatch) among the process image's libraries, which is where the lookup
// by name searches; the linker would drop a library nothing refers to.
void* volatile s_GLESLibraryAnchor = reinterpret_cast<void*>(&::glGetString);

// Whether some extension of the '|'-separated list is advertised.
bool HasAnyExtensionGLES(const FunctionTableGLES& table, int level, const char* list)
{
    // HasExtensionGLES needs a terminated string and the items of the list are not terminated, so
    // each one is copied here first. An item can have at most 127 characters, which leaves room
    // for the terminator; an empty or longer item is skipped.
    char name[128];
    const char* at = list;
    while (*at != '\0')
    {
        // With "GL_A|GL_B" the first round finds the bar at index 4 and copies 4 characters, then
        // the scan moves on to index 5. The second round finds no bar and takes the remaining 4
        // characters.
        const char* end = std::strchr(at, '|');
        const size_t length = end != nullptr ? static_cast<size_t>(end - at) : std::strlen(at);
        if (length > 0 && length < sizeof(name))
        {
            std::memcpy(name, at, length);
            name[length] = '\0';
            if (HasExtensionGLES(table, level, name))
                return true;
        }
        // The last item has no bar after it, so the loop must end before a next position is
        // computed from a null pointer.
        if (end == nullptr)
            break;
        at = end + 1;
    }
    return false;
}

// The image is searched first, for extension names too, and an entry found there is taken without
// an extension test. A null extension ends the search at that point, so core names never reach the
// EGL loader. With a non-null extension the table's query slots must already be filled.
void* DefaultProcLookupGLES(const char* name, const char* extension, const FunctionTableGLES& table, int level, void*)
{
    void* entry = GetProcAddressGLES(name);
    if (entry != nullptr || extension == nullptr)
        return entry;
    // The extension may be a '|' list, and one advertised item is enough.
    if (!HasAnyExtensionGLES(table, level, extension))
        return nullptr;
    return EAGLContext::GetProcAddress(name);
}

// The alternatives step of the loader over one table.
class FunctionTableLoaderGLES
{
public:
    // The table and the lookup are held by reference, so both must outlive the loader. Each
    // extension test and each null check therefore sees the slots as they stand at that moment.
    FunctionTableLoaderGLES(FunctionTableGLES& table, int level, const ProcLookupGLES& lookup)
        : m_Table(table), m_Level(level), m_Lookup(lookup)
    {
    }

    void* Find(const char* name, const char* extension)
    {
        return m_Lookup.lookup(name, extension, m_Table, m_Level, m_Lookup.user);
    }
    // Takes a single extension name. A '|' list would be compared as one long name; the default
    // lookup splits lists, this test does not.
    bool Has(const char* extension) { return HasExtensionGLES(m_Table, m_Level, extension); }
    // Both ends are included: LevelIn(5, 12) holds at levels 5 and 12.
    bool LevelIn(int low, int high) const { return m_Level >= low && m_Level <= high; }

    // An alternative into a slot that is still null, stored only when found.
    template <class Slot>
    void Alternative(Slot& slot, const char* name, const char* extension)
    {
        // The order of calls is thus the order of preference: the first entry found stays, and the
        // lookup is not even asked about later names for that slot.
        if (slot != nullptr)
            return;
        // The cast takes whatever type the slot has and the compiler cannot check the entry
        // against it, so a caller must pair a slot only with names of functions that are called
        // the same way.
        if (void* entry = Find(name, extension))
            slot = reinterpret_cast<Slot>(entry);
    }
    // An alternative that replaces the slot whenever found.
    template <class Slot>
    void Replacement(Slot& slot, const char* name, const char* extension)
    {
        // When nothing is found the slot keeps what it had, so a core entry from the first pass
        // survives.
        if (void* entry = Find(name, extension))
            slot = reinterpret_cast<Slot>(entry);
    }

private:
    FunctionTableGLES& m_Table;
    int m_Level;
    const ProcLookupGLES& m_Lookup;
};
} // namespace

// The slots are members of different function pointer types, so each index is mapped to its member
// by a case of its own instead of treating the struct as an array.
void* FunctionTableGLES::GetSlot(int slot) const
{
    switch (slot)
    {
#define DOROD_GLES_SLOT(name, type) \
    case kGLESSlot_##name:           \
        return reinterpret_cast<void*>(name);
#define DOROD_GLES_UNFILLED_SLOT(member, type) \
    case kGLESSlot_##member:                    \
        return reinterpret_cast<void*>(member);
        DOROD_GLES_FUNCTION_SLOTS
#undef DOROD_GLES_SLOT
#undef DOROD_GLES_UNFILLED_SLOT
    default:
        return nullptr;
    }
}

// A null entry is accepted and clears the slot; the loader relies on this to empty slots whose
// name is not found.
void FunctionTableGLES::SetSlot(int slot, void* entry)
{
    switch (slot)
    {
#define DOROD_GLES_SLOT(name, type)         \
    case kGLESSlot_##name:                   \
        name = reinterpret_cast<type>(entry); \
        return;
#define DOROD_GLES_UNFILLED_SLOT(member, type) \
    case kGLESSlot_##member:                    \
        member = reinterpret_cast<type>(entry); \
        return;
        DOROD_GLES_FUNCTION_SLOTS
#undef DOROD_GLES_SLOT
#undef DOROD_GLES_UNFILLED_SLOT
    default:
        return;
    }
}

const char* GetFunctionSlotNameGLES(int slot)
{
    if (slot < 0 || slot >= kGLESSlotCount)
        return nullptr;
    return kGLESSlotNames[slot];
}

// Compares with the slots' own names only. An alternative such as "glBindVertexArrayOES" gives -1
// even when its entry point is the one stored in glBindVertexArray. The scan runs upwards, so the
// lowest matching index would be returned.
int FindFunctionSlotGLES(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int slot = 0; slot < kGLESSlotCount; ++slot)
    {
        // The null test passes over an unfilled slot, whose missing name must not reach strcmp.
        if (kGLESSlotNames[slot] != nullptr && std::strcmp(kGLESSlotNames[slot], name) == 0)
            return slot;
    }
    return -1;
}

void* GetProcAddressGLES(const char* name)
{
    // The anchor is volatile, so this read really happens and the reference to the GL library is
    // kept.
    if (name == nullptr || s_GLESLibraryAnchor == nullptr)
        return nullptr;
    // A null path opens the main program together with the libraries loaded with it. The static is
    // initialised once, even when several threads arrive together, and a failed open is remembered
    // too: later calls then answer null without trying again.
    static void* const s_Image = dlopen(nullptr, RTLD_LOCAL | RTLD_LAZY);
    if (s_Image == nullptr)
        return nullptr;
    return dlsym(s_Image, name);
}

bool HasExtensionGLES(const FunctionTableGLES& table, int level, const char* name)
{
    // Tested before any GL call and read afresh each time, so the option also acts on a table that
    // was loaded without it.
    if (HasCommandLineArgument("no-extensions"))
        return false;
    // An empty name has to be refused here: strstr finds it at the start of any string, so at
    // level 1 an empty extension string would otherwise answer true.
    if (name == nullptr || name[0] == '\0')
        return false;
    // Level 1 reads the single space-separated string; the indexed query used below came to ES
    // with version 3.0.
    if (level == 1)
    {
        if (table.glGetString == nullptr)
            return false;
        const char* extensions = reinterpret_cast<const char*>(table.glGetString(GL_EXTENSIONS));
        if (extensions == nullptr)
            return false;
        // Only the first occurrence counts, as the driver's own string test
        // does: a name that first stands as the start of a longer one is not
        // found.
        const char* found = std::strstr(extensions, name);
        if (found == nullptr)
            return false;
        // The match guarantees that this index is inside the string or on its terminator. Looking
        // for "GL_A" in "GL_A GL_B" matches at 0 and reads the space at index 4, which is a hit;
        // in "GL_AB" the same index holds 'B', which is not.
        const char after = found[std::strlen(name)];
        return after == '\0' || after == ' ';
    }
    if (table.glGetIntegerv == nullptr || table.glGetStringi == nullptr)
        return false;
    // Starting from zero means that a query that fails and writes nothing leaves an empty list,
    // and the answer is false.
    GLint count = 0;
    table.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(table.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        // The whole string must match, so "GL_EXT_texture" is not satisfied by
        // "GL_EXT_texture_storage". Nothing is cached; each test walks the list again until it
        // finds a match.
        if (extension != nullptr && std::strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

void LoadFunctionTableGLES(FunctionTableGLES& table, int level, const ProcLookupGLES* lookup)
{
    const ProcLookupGLES defaultLookup = {DefaultProcLookupGLES, nullptr};
    // A lookup record whose function is null counts as no lookup. The default record is a local of
    // this function, so the reference stays valid for both passes.
    const ProcLookupGLES& use = lookup != nullptr && lookup->lookup != nullptr ? *lookup : defaultLookup;

    // 1. Every slot's own name, whatever the level (glGetString among them,
    // which the extension tests below need at level 1).
    for (int slot = 0; slot < kGLESSlotCount; ++slot)
    {
        const char* name = kGLESSlotNames[slot];
        // Every slot is written, also with null, so a table used before keeps nothing from its
        // earlier filling. The extension is passed as null because the slots that an extension
        // test would call may not be filled yet.
        table.SetSlot(slot, name != nullptr ? use.lookup(name, nullptr, table, level, use.user) : nullptr);
    }

    // 2. The alternatives, in order.
    FunctionTableLoaderGLES load(table, level, use);
    FunctionTableGLES& t = table;
    // Behind a Has test the lookup is never asked about the names when the extension is absent.
    // Alternatives without such a test always go to the lookup if their slot is null, and the
    // lookup decides what the extension argument means.
    if (load.Has("GL_ARB_draw_buffers_blend"))
    {
        load.Alternative(t.glBlendFuncSeparatei, "glBlendFuncSeparateiARB", "GL_ARB_draw_buffers_blend");
        load.Alternative(t.glBlendEquationi, "glBlendEquationiARB", "GL_ARB_draw_buffers_blend");
        load.Alternative(t.glBlendEquationSeparatei, "glBlendEquationSeparateiARB", "GL_ARB_draw_buffers_blend");
    }
    // The one entry that overrides a core one. The IMG, APPLE and NV names below fill the same
    // slot, so they matter only when neither the core nor the EXT name was found, and then in that
    // order.
    load.Replacement(t.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT",
                     "GL_EXT_multisampled_render_to_texture|GL_EXT_framebuffer_multisample");
    load.Alternative(t.glFramebufferTexture2DMultisampleEXT, "glFramebufferTexture2DMultisampleEXT",
                     "GL_EXT_multisampled_render_to_texture");
    load.Alternative(t.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG",
                     "GL_IMG_multisampled_render_to_texture");
    // The IMG entry shares the EXT slot, so callers have one pointer to call whichever extension
    // supplied it.
    load.Alternative(t.glFramebufferTexture2DMultisampleEXT, "glFramebufferTexture2DMultisampleIMG",
                     "GL_IMG_multisampled_render_to_texture");
    load.Alternative(t.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE",
                     "GL_APPLE_framebuffer_multisample");
    load.Alternative(t.glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE",
                     "GL_APPLE_framebuffer_multisample");
    load.Alternative(t.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV",
                     "GL_NV_framebuffer_multisample");
    // ES gives the GL_KHR_debug functions a KHR suffix, desktop GL does not. The first pass has
    // already asked for the unsuffixed names, so a core entry point wins over the suffixed one.
    if (load.LevelIn(1, 4))
    {
        const char* khr = "GL_KHR_debug";
        load.Alternative(t.glDebugMessageControl, "glDebugMessageControlKHR", khr);
        load.Alternative(t.glDebugMessageCallback, "glDebugMessageCallbackKHR", khr);
        load.Alternative(t.glDebugMessageInsert, "glDebugMessageInsertKHR", khr);
        load.Alternative(t.glObjectLabel, "glObjectLabelKHR", khr);
        load.Alternative(t.glGetObjectLabel, "glGetObjectLabelKHR", khr);
        load.Alternative(t.glPushDebugGroup, "glPushDebugGroupKHR", khr);
        load.Alternative(t.glPopDebugGroup, "glPopDebugGroupKHR", khr);
    }
    if (load.LevelIn(5, 12))
    {
        load.Alternative(t.glDebugMessageControl, "glDebugMessageControl", nullptr);
        load.Alternative(t.glDebugMessageCallback, "glDebugMessageCallback", nullptr);
        load.Alternative(t.glDebugMessageInsert, "glDebugMessageInsert", nullptr);
        load.Alternative(t.glObjectLabel, "glObjectLabel", nullptr);
        load.Alternative(t.glGetObjectLabel, "glGetObjectLabel", nullptr);
        load.Alternative(t.glPushDebugGroup, "glPushDebugGroup", nullptr);
        load.Alternative(t.glPopDebugGroup, "glPopDebugGroup", nullptr);
    }
    // These four names are the slots' own and were asked in the first pass, but without an
    // extension. Asking again with one lets the default lookup go on to the EGL loader when the
    // driver advertises it.
    load.Alternative(t.glPushGroupMarkerEXT, "glPushGroupMarkerEXT", "GL_EXT_debug_marker");
    load.Alternative(t.glPopGroupMarkerEXT, "glPopGroupMarkerEXT", "GL_EXT_debug_marker");
    load.Alternative(t.glLabelObjectEXT, "glLabelObjectEXT", "GL_EXT_debug_label");
    load.Alternative(t.glGetObjectLabelEXT, "glGetObjectLabelEXT", "GL_EXT_debug_label");
    {
        // Both extensions define these four query functions under the same names, so either one is
        // enough.
        const char* queries = "GL_EXT_disjoint_timer_query|GL_EXT_occlusion_query_boolean";
        for (int round = 0; round < 2; ++round)
        {
            load.Alternative(t.glGenQueries, "glGenQueriesEXT", queries);
            load.Alternative(t.glDeleteQueries, "glDeleteQueriesEXT", queries);
            load.Alternative(t.glBeginQuery, "glBeginQueryEXT", queries);
            load.Alternative(t.glEndQuery, "glEndQueryEXT", queries);
            // The 64-bit result function belongs to the timer extension alone, so it is asked for
            // with that name and not with the list.
            if (round == 0)
                load.Alternative(t.glGetQueryObjectui64v, "glGetQueryObjectui64vEXT", "GL_EXT_disjoint_timer_query");
        }
        // Reached with a null slot only if neither the core nor the EXT name was found.
        load.Alternative(t.glGetQueryObjectui64v, "glGetQueryObjectui64vNV", "GL_NV_timer_query");
    }
    // At levels outside both ranges the slot keeps whatever the first pass put there.
    if (load.LevelIn(3, 4))
        load.Alternative(t.glTexBuffer, "glTexBufferEXT", "GL_EXT_texture_buffer");
    else if (load.LevelIn(10, 12))
        load.Alternative(t.glTexBuffer, "glTexBuffer", nullptr);
    // At level 11 the name counts as core and goes out with a null extension; at level 7 with
    // GL_ARB_texture_view advertised the same name goes out with that extension. The chain chooses
    // by what is advertised, not by what is found: once GL_OES_texture_view is chosen, the EXT
    // name is not asked for.
    if (load.LevelIn(10, 12) || load.Has("GL_ARB_texture_view"))
        load.Alternative(t.glTextureView, "glTextureView", load.LevelIn(10, 12) ? nullptr : "GL_ARB_texture_view");
    else if (load.Has("GL_OES_texture_view"))
        load.Alternative(t.glTextureView, "glTextureViewOES", "GL_OES_texture_view");
    else if (load.Has("GL_EXT_texture_view"))
        load.Alternative(t.glTextureView, "glTextureViewEXT", "GL_EXT_texture_view");
    if (load.Has("GL_OES_texture_3D"))
    {
        load.Alternative(t.glTexImage3D, "glTexImage3DOES", "GL_OES_texture_3D");
        load.Alternative(t.glTexSubImage3D, "glTexSubImage3DOES", "GL_OES_texture_3D");
    }
    if (load.Has("GL_OES_vertex_array_object"))
    {
        const char* vao = "GL_OES_vertex_array_object";
        load.Alternative(t.glBindVertexArray, "glBindVertexArrayOES", vao);
        load.Alternative(t.glDeleteVertexArrays, "glDeleteVertexArraysOES", vao);
        load.Alternative(t.glGenVertexArrays, "glGenVertexArraysOES", vao);
    }
    if (load.Has("GL_EXT_draw_buffers"))
        load.Alternative(t.glDrawBuffers, "glDrawBuffersEXT", "GL_EXT_draw_buffers");
    else if (load.Has("GL_NV_draw_buffers"))
        load.Alternative(t.glDrawBuffers, "glDrawBuffersNV", "GL_NV_draw_buffers");
    if (load.Has("GL_NV_read_buffer"))
        load.Alternative(t.glReadBuffer, "glReadBufferNV", "GL_NV_read_buffer");
    if (load.Has("GL_NV_framebuffer_blit"))
        load.Alternative(t.glBlitFramebuffer, "glBlitFramebufferNV", "GL_NV_framebuffer_blit");
    // glDiscardFramebufferEXT takes the same target, count and attachment list as
    // glInvalidateFramebuffer, so it can stand in that slot.
    if (load.Has("GL_EXT_discard_framebuffer"))
        load.Alternative(t.glInvalidateFramebuffer, "glDiscardFramebufferEXT", "GL_EXT_discard_framebuffer");
    if (load.Has("GL_EXT_map_buffer_range"))
    {
        const char* range = "GL_EXT_map_buffer_range";
        load.Alternative(t.glMapBufferRange, "glMapBufferRangeEXT", range);
        load.Alternative(t.glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT", range);
        // The OES name comes first and is accepted under either extension. The enclosing test has
        // already established GL_EXT_map_buffer_range, so the default lookup may take it from the
        // EGL loader; the EXT name below is asked for only if that gave null.
        load.Alternative(t.glUnmapBuffer, "glUnmapBufferOES", "GL_OES_mapbuffer|GL_EXT_map_buffer_range");
        load.Alternative(t.glUnmapBuffer, "glUnmapBufferEXT", range);
    }
    if (load.Has("GL_OES_map_buffer"))
    {
        load.Alternative(t.glMapBufferOES, "glMapBufferOES", "GL_OES_map_buffer|GL_OES_mapbuffer");
        load.Alternative(t.glUnmapBuffer, "glUnmapBufferOES", "GL_OES_map_buffer|GL_OES_mapbuffer");
    }
    if (load.Has("GL_OES_get_program_binary"))
    {
        load.Alternative(t.glGetProgramBinary, "glGetProgramBinaryOES", "GL_OES_get_program_binary");
        load.Alternative(t.glProgramBinary, "glProgramBinaryOES", "GL_OES_get_program_binary");
    }
    if (load.Has("GL_OES_copy_image"))
        load.Alternative(t.glCopyImageSubData, "glCopyImageSubDataOES", "GL_OES_copy_image");
    else if (load.Has("GL_EXT_copy_image"))
        load.Alternative(t.glCopyImageSubData, "glCopyImageSubDataEXT", "GL_EXT_copy_image");
    if (load.Has("GL_OES_tessellation_shader"))
        load.Alternative(t.glPatchParameteri, "glPatchParameteriOES", "GL_OES_tessellation_shader");
    else if (load.Has("GL_EXT_tessellation_shader"))
        load.Alternative(t.glPatchParameteri, "glPatchParameteriEXT", "GL_EXT_tessellation_shader");
    // One branch serves both slots, so the alternatives offered to them come from the same
    // extension. With both extensions advertised only the OES names are asked for.
    if (load.Has("GL_OES_draw_elements_base_vertex"))
    {
        const char* oes = "GL_OES_draw_elements_base_vertex";
        load.Alternative(t.glDrawElementsBaseVertex, "glDrawElementsBaseVertexOES", oes);
        load.Alternative(t.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES", oes);
    }
    else if (load.Has("GL_EXT_draw_elements_base_vertex"))
    {
        const char* ext = "GL_EXT_draw_elements_base_vertex";
        load.Alternative(t.glDrawElementsBaseVertex, "glDrawElementsBaseVertexEXT", ext);
        load.Alternative(t.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT", ext);
    }
    // The slot is declared with the type of glTexPageCommitmentEXT, so either function fits it
    // despite the ARB in its name.
    if (load.Has("GL_ARB_sparse_texture"))
        load.Alternative(t.glTexPageCommitmentARB, "glTexPageCommitmentARB", "GL_ARB_sparse_texture");
    else if (load.Has("GL_EXT_sparse_texture"))
        load.Alternative(t.glTexPageCommitmentARB, "glTexPageCommitmentEXT", "GL_EXT_sparse_texture");
    if (load.Has("GL_EXT_texture_storage"))
    {
        load.Alternative(t.glTexStorage2D, "glTexStorage2DEXT", "GL_EXT_texture_storage");
        load.Alternative(t.glTexStorage3D, "glTexStorage3DEXT", "GL_EXT_texture_storage");
    }
    // Both barriers take no arguments and return nothing, so the NV one can fill the KHR slot.
    if (load.Has("GL_KHR_blend_equation_advanced"))
        load.Alternative(t.glBlendBarrierKHR, "glBlendBarrierKHR", "GL_KHR_blend_equation_advanced");
    else if (load.Has("GL_NV_blend_equation_advanced"))
        load.Alternative(t.glBlendBarrierKHR, "glBlendBarrierNV", "GL_NV_blend_equation_advanced");
    // The multisampled variant is nested: it is asked for only at levels 2 to 4 and only when
    // plain multiview is advertised as well.
    if (load.LevelIn(2, 4) && load.Has("GL_OVR_multiview"))
    {
        load.Alternative(t.glFramebufferTextureMultiviewOVR, "glFramebufferTextureMultiviewOVR", "GL_OVR_multiview");
        if (load.Has("GL_OVR_multiview_multisampled_render_to_texture"))
            load.Alternative(t.glFramebufferTextureMultisampleMultiviewOVR,
                             "glFramebufferTextureMultisampleMultiviewOVR",
                             "GL_OVR_multiview_multisampled_render_to_texture");
    }
    if (load.Has("GL_ARB_direct_state_access"))
        load.Alternative(t.glGetTextureParameteriv, "glGetTextureParameteriv", "GL_ARB_direct_state_access");
}
