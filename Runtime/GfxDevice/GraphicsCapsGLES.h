// The OpenGL ES section of the capability record, at its end
// (GraphicsCaps::gles). Zero-filled when the record is constructed; the
// OpenGL ES back end's capability detection (InitGraphicsCapsGLES) fills it
// when the call wrapper is initialised. No GL header is needed to read it.
//
// The capability flags follow the section's words in the order the detection
// sets them. A capability that has a field of its own in the general record
// (texture limits, npot support, filtering, blending, timer queries, ...) is
// written there and only named here, in its place, by a comment.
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
    // GL_MAX_SAMPLES (or GL_MAX_SAMPLES_IMG); 1 without multisampling.
    int32_t maxSamples;
    // GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS > 0.
    int32_t hasVertexTextures;
    // GL_MAX_UNIFORM_BUFFER_BINDINGS, at most 64 (with uniform buffers).
    int32_t maxUniformBufferBindings;
    // 0 on ES 2.0; up to 4 where transform feedback takes several buffers;
    // else 1.
    int32_t maxTransformFeedbackBuffers;
    // At most 24 and 8 (with compute shaders).
    int32_t maxShaderStorageBufferBindings;
    int32_t maxAtomicCounterBufferBindings;
    // GL_MAX_UNIFORM_BLOCK_SIZE in bytes (with uniform buffers).
    int32_t maxUniformBlockSize;
    // Vertex uniform components (ES 2.0: vectors times 4).
    int32_t maxVertexUniforms;
    // Three words whose values are fixed: the first is left as it is, the
    // second is 64, the third 0.
    int32_t unsetWord;
    int32_t word64;
    int32_t word0;
    // The major number of the version string's "OpenGL ES x.y" part; 0 else.
    int32_t glesVersion;
    // The GPU program types the context runs (also in the general record).
    int32_t gpuProgramTypes[10];
    int32_t gpuProgramTypeCount;
    // 4 on a non-desktop level whose default framebuffer is 5-6-5; else 0.
    int32_t backBufferColorKind;
    // The buffer target kind buffers are bound to when they are not bound to
    // their own (2 copy write with copy buffers, else 1 array).
    int32_t bufferCopyKind;

    // Vendors recognised from the driver strings. isPowerVR is always true
    // once the detection ran (and so isPowerVROrMali): it is set whatever the
    // strings say. Nothing in this back end reads either flag today; a
    // workaround gated on them must be named here.
    bool isVideoCore;
    bool isPowerVR;
    bool isMali;
    bool isAdreno;
    bool isTegra;
    bool isIntel;
    bool isNVIDIA;
    bool isAMD;
    bool isVivante;
    // An ES 2.0 context on one of the old GPUs named by the detection.
    bool isLegacyES2GPU;
    // The Adreno flag.
    bool hasAdrenoWorkaround;
    bool isPowerVROrMali;

    // GL_EXT_multisampled_render_to_texture or the IMG one (not clamped).
    bool hasMultisampledRenderToTexture;
    // Step of the multiple render targets: glDrawBuffers with several
    // colour attachments (the count is GraphicsCaps::maxMRTs).
    bool hasDrawBuffers;

    // The capability flags, in the order the detection sets them.
    // (GraphicsCaps::hasMipmappedRenderTextures: render to mip levels.)
    // A desktop context with a stereo default framebuffer.
    bool hasStereo;
    // GL_EXT_debug_label: object labels can be set.
    bool hasDebugLabel;
    bool hasNVDepthNonLinear;
    bool hasNVCoverageSample;
    bool hasIndirectDraw;
    bool hasDrawBaseVertex;
    bool hasSRGBDecode;
    // (GraphicsCaps::hasSRGBReadWrite: sRGB.)
    bool hasTextureView;
    // Level-only flags: desktopLevelFlag* are the desktop levels, isNotES2
    // every level but ES 2.0, isNonDesktop and isESLevel the ES levels,
    // isBeyondES the desktop levels, isLevel2OrAbove and isLevel3OrAbove the
    // ranges from ES 3.0 and ES 3.1.
    bool desktopLevelFlag1;
    // (GraphicsCaps::hasMipMaxLevel: texture max level.)
    bool isNotES2;
    // (GraphicsCaps::npotSupport; GraphicsCaps::hasMirrorOnce.)
    bool hasTextureStorage;
    // (GraphicsCaps::sparseTextureSupport.)
    bool hasTextureBuffer;
    bool hasTextureStorageES2;
    bool hasTextureSwizzle;
    bool isNonDesktop;
    // (GraphicsCaps::has3DTexture; shader bits 0x400 and 0x2000.)
    bool hasDirectStateAccess;
    // (GraphicsCaps::copyTextureSupport, hasHalfFloatFiltering,
    // hasFloatFiltering.)
    bool isBeyondES;
    // A desktop level, or the "force-desktop-glcontext" option.
    bool isDesktopContext;
    bool hasSamplerObjects;
    bool hasInternalFormatQuery;
    // (GraphicsCaps::maxTexUnits, maxTextureSize, maxCubeMapSize,
    // maxTextureArraySlices, maxAnisoLevel, hasAnisoFilter, hasRenderTo3D.)
    // ES 2.0 on Adreno without GL_OES_depth_texture_cube_map.
    bool hasAdrenoDepthCubeWorkaround;
    // (GraphicsCaps::hasNativeDepthTexture.)
    bool hasPackedDepthStencil;
    // (GraphicsCaps::hasStencilInDepthTexture.)
    bool hasInvalidateFramebuffer;
    // Read and draw framebuffers can be blitted between, so bound apart.
    bool hasFramebufferBlit;
    bool hasMultisampleResolve;
    bool hasMultisampleBlitScaled;
    bool isDesktopWithoutES2Compatibility;
    // (multiple render targets: hasDrawBuffers above.)
    bool has24BitDepth;
    // (GraphicsCaps::npotRenderTextureSupport; GraphicsCaps::isGLES20.)
    bool desktopLevelFlag2;
    bool hasES2CompatibilityWithoutIntel;
    // The framebuffer target a multisample resolve binds (a GL enum).
    uint32_t resolveFramebufferTarget;
    bool hasES2Compatibility;
    int32_t maxRenderbufferSize;
    // GL_EXT_shadow_samplers, twice.
    bool hasShadowSamplers;
    bool hasShadowSamplers2;
    // (GraphicsCaps::vertexFormatSupport.)
    bool hasMapBuffer;
    bool hasMapBufferRange;
    bool hasBufferCopy;
    bool isLevel3OrAbove;
    // 1 when the shell's device generation is above 17.
    int32_t graphicsTier;
    bool hasES3Compatibility;
    bool hasES31Compatibility;
    bool hasHighPrecisionFragment;
    bool isESLevel;
    bool hasShaderTextureLod;
    bool isLevel2OrAbove;
    bool hasMultiview;
    bool hasMultiviewMultisample;
    // Levels 4 to 12, or multisampled multiview.
    bool hasMultiviewFurther;
    // Adreno 4xx to 6xx on an ES level.
    bool hasAdreno456Workaround;
    bool hasVivanteWorkaround;
    bool hasTextureMaxLevel;
    // (shader bit 0x1000.)
    bool desktopLevelFlag3;
    // (shader bits 0x30000; GraphicsCaps::hasTransformFeedbackSkinning.)
    bool hasUniformBuffers;
    // (shader bit 0x800; maxVertexAttributes above.)
    // The Mali flag: the state cache binds every buffer to its own target
    // (else to bufferCopyKind's).
    bool hasMaliWorkaround;
    // (GraphicsCaps::hasIndependentBlending, hasBlendMinMax,
    // hasBlendAdvanced, hasBlendAdvancedCoherent.)
    bool desktopLevelFlag4;
    // (GraphicsCaps::hasTimerQuery.)
    bool hasDisjointTimerQuery;
    bool hasClipDistance;
    bool hasDepthClamp;
    // 1 on desktop levels; 3 with GL_OVR_multiview; else 0.
    int32_t stereoMode;

    // Always false: the on-disk cache of linked programs, the retrievable
    // program hint, the re-bind-program quirk and the quirk that would turn
    // uniform buffers off.
    bool hasProgramBinaryCache;
    bool hasProgramRetrievableHint;
    bool needsRebindProgram;
    bool disablesUniformBuffers;
    // Set true without a test.
    bool fixedTrueFlag1;
    bool fixedTrueFlag2;

    // GL_KHR_debug (core debug output and labels); read by the call wrapper.
    bool hasDebugKHR;
};

// Zero-fills the section.
void ClearGraphicsCapsGLES(GraphicsCapsGLES& caps);
