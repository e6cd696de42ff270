// The OpenGL ES section of the capability record, at its end
// (GraphicsCaps::gles). Zero-filled when the record is constructed; the
// OpenGL ES back end's capability detection fills it when the call wrapper
// is initialised. No GL header is needed to read it.
#pragma once

#include <cstdint>

struct GraphicsCapsGLES
{
    // The context level in use (ContextLevelGLES).
    int32_t level;
    // The "force-clamped" option: optional extensions are not consulted.
    bool clamped;
    // GL_MAX_VERTEX_ATTRIBS, at most 15.
    int32_t maxVertexAttributes;
    int32_t maxSamples;
    int32_t hasVertexTextures;
    int32_t maxUniformBufferBindings;
    int32_t maxTransformFeedbackBuffers;
    int32_t maxShaderStorageBufferBindings;
    int32_t maxAtomicCounterBufferBindings;
    int32_t maxUniformBlockSize;
    int32_t maxVertexUniforms;
    int32_t unsetWord;
    int32_t word64;
    int32_t word0;
    // The major number of the version string's "OpenGL ES x.y" part; 0 else.
    int32_t glesVersion;
    int32_t gpuProgramTypes[10];
    int32_t gpuProgramTypeCount;
    // 4 on a non-desktop level whose default framebuffer is 5-6-5; else 0.
    int32_t backBufferColorKind;
    // The buffer target kind buffers are bound to when they are not bound to
    // their own (2 copy write with copy buffers, else 1 array).
    int32_t bufferCopyKind;

    // Vendors recognised from the driver strings.
    bool isVideoCore;
    bool isPowerVR;
    bool isMali;
    bool isAdreno;
    bool isTegra;
    bool isIntel;
    bool isNVIDIA;
    bool isAMD;
    bool isVivante;
    bool isLegacyES2GPU;
    bool hasAdrenoWorkaround;
    bool isPowerVROrMali;

    // The capability flags, in the order the detection sets them. Those the
    // call wrapper reads come first here; the detection adds the others in
    // their places.
    // GL_EXT_debug_label: object labels can be set.
    bool hasDebugLabel;
    // Read and draw framebuffers can be blitted between, so bound apart.
    bool hasFramebufferBlit;
    // GL_KHR_debug (core debug output and labels).
    bool hasDebugKHR;
};

// Zero-fills the section.
void ClearGraphicsCapsGLES(GraphicsCapsGLES& caps);
