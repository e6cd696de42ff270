/*
 * Keeps the matrices, viewports and scissor rects of both eyes and passes them to an
 * ISinglePassStereoImpl, which does the device work. Each matrix lives twice: in m_Eyes for
 * reading back, and in a constant block, where block 0 (m_MonoBlock) serves both eyes together and
 * block 1 (m_StereoBlock) the left and right eye. The stereo mode and eye mask are held in the
 * frame state of the attached GfxDeviceTransforms, so Attach has to come before they can be
 * changed. BeforeDraw and AfterDraw hide a masked eye in the instancing and multiview modes, while
 * Draw repeats the call per eye in side-by-side mode.
 */
#include "Runtime/GfxDevice/SinglePassStereoState.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TransformState.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>

namespace
{
const char kSetUnsupportedMessage[] = "Trying to set an unsupported stereo matrix.";
const char kGetUnsupportedMessage[] = "Trying to get an unsupported stereo matrix.";
const char kInvalidParamMessage[] = "Invalid param to SetStereoMatrix()";

// Byte offsets of the left slot of each pair; the right slot follows 64
// bytes (a vector pair 16 bytes) later.
enum
{
    // A pair of 64-byte matrices takes 128 bytes, so the right view lies at 128 + 64 = 192. The
    // offsets have to agree with StereoConstantBlock, since single values are written by offset
    // but RestoreStereoEyeConstants uploads the struct whole.
    kOffsetProjection = 0,
    kOffsetView = 128,
    kOffsetInverseView = 256,
    kOffsetViewProjection = 384,
    kOffsetCameraProjection = 512,
    kOffsetCameraInvProjection = 640,
    kOffsetWorldToCamera = 768,
    kOffsetCameraToWorld = 896,
    kOffsetEyePosition = 1024
};

bool IsValidEye(int eye)
{
    return eye == kStereoEyeLeft || eye == kStereoEyeRight || eye == kStereoEyeBoth;
}

// The copy an eye index reads and writes: both eyes use the left one.
int CopyIndex(int eye)
{
    return eye == kStereoEyeRight ? 1 : 0;
}

// Left is bit 1 and right is bit 2, so an eye mask of 3 means both.
int EyeBit(int eye)
{
    return eye == kStereoEyeRight ? 2 : 1;
}

void LogError(const char* message)
{
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

Matrix4x4f ZeroMatrix()
{
    Matrix4x4f m;
    m.SetZero();
    return m;
}
} // namespace

DefaultGfxDeviceImpl& DefaultGfxDeviceImpl::Get()
{
    static DefaultGfxDeviceImpl s_Impl;
    return s_Impl;
}

SinglePassStereoState::SinglePassStereoState()
    : m_HasSavedConstants(false), m_Enabled(false), m_CurrentEye(0), m_Impl(nullptr), m_Device(nullptr),
      m_Transforms(nullptr)
{
    std::memset(&m_MonoBlock, 0, sizeof(m_MonoBlock));
    std::memset(&m_StereoBlock, 0, sizeof(m_StereoBlock));
    std::memset(&m_SavedStereoBlock, 0, sizeof(m_SavedStereoBlock));
    std::memset(m_Viewports, 0, sizeof(m_Viewports));
    std::memset(m_ScissorRects, 0, sizeof(m_ScissorRects));
    std::memset(m_UnusedRects, 0, sizeof(m_UnusedRects));
    std::memset(m_Eyes, 0, sizeof(m_Eyes));
}

// Falls back to the shared default, so calls made before Attach still have an implementation to go
// to.
ISinglePassStereoImpl& SinglePassStereoState::Impl() const
{
    return m_Impl != nullptr ? *m_Impl : DefaultGfxDeviceImpl::Get();
}

void SinglePassStereoState::Attach(GfxDeviceTransforms& transforms, ISinglePassStereoImpl* impl, GfxDevice* device)
{
    // A null impl keeps the one set by an earlier Attach; the default is taken only if there was
    // none.
    if (impl != nullptr)
        m_Impl = impl;
    else if (m_Impl == nullptr)
        m_Impl = &DefaultGfxDeviceImpl::Get();
    m_Device = device;
    m_Transforms = &transforms;
    transforms.SetStereoState(this);

    m_MonoBlock.scaleOffset[0] = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    m_MonoBlock.scaleOffset[1] = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    // Scale in the first two components, offset in the last two: each eye gets half the width, and
    // the right one starts at 0.5. A horizontal position of 0.5 in the right eye thus lands at 0.5
    // * 0.5 + 0.5 = 0.75.
    m_StereoBlock.scaleOffset[0] = Vector4f(0.5f, 1.0f, 0.0f, 0.0f);
    m_StereoBlock.scaleOffset[1] = Vector4f(0.5f, 1.0f, 0.5f, 0.0f);
    Impl().RegisterConstantBlock(0, "DorodStereoGlobals", sizeof(StereoConstantBlock), &m_MonoBlock, 1.0f, 0.0f);
    Impl().RegisterConstantBlock(1, "DorodStereoGlobals_LeftRight", sizeof(StereoConstantBlock), &m_StereoBlock, 0.5f,
                                 0.5f);

    m_CurrentEye = kStereoEyeBoth;
    // Needs m_Transforms, set above; without it the call would do nothing.
    SetStereoActiveEyeMask(3);
    m_HasSavedConstants = false;
}

// Works on a copy and uses the invert flag as it is now. Matrices adapted earlier are not redone
// when the flag changes later.
Matrix4x4f SinglePassStereoState::AdaptProjection(const Matrix4x4f& m) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    Matrix4x4f adapted = m;
    bool invert = m_Transforms != nullptr && m_Transforms->GetInvertProjectionMatrix();
    CalculateDeviceProjectionMatrix(adapted, caps.usesOpenGLDepth, invert, caps.usesReversedDepth);
    return adapted;
}

// Stores m in two passes: first the CPU copy that GetStereoMatrix reads, then the constant block
// and the device. Left and both share CPU copy 0 but go to different blocks, so setting one
// replaces what is read back for the other. The view-projection can't be set here; it is derived.
void SinglePassStereoState::SetStereoMatrix(int eye, int kind, const Matrix4x4f& m)
{
    if (!IsValidEye(eye))
    {
        LogError(kInvalidParamMessage);
        return;
    }
    const int copy = CopyIndex(eye);
    EyeMatrices& cpu = m_Eyes[copy];
    switch (kind)
    {
    case kShaderMatProj:
        cpu.projection = m;
        // The view-projection is not recomputed here. It takes up the new projection when the view
        // is next set or UpdateStereoViewProjectionMatrix runs, so set the projection before the
        // view.
        cpu.deviceProjection = AdaptProjection(m);
        break;
    case kShaderMatView:
        // While m_Enabled is set, a view for both eyes reaches both CPU copies, and each is
        // multiplied with its own eye's projection. Otherwise only the copy chosen by the eye
        // index changes.
        if (eye == kStereoEyeBoth && m_Enabled)
        {
            m_Eyes[0].view = m;
            m_Eyes[1].view = m;
            // Uploading is skipped because the constant block still holds the old view; the second
            // switch writes it and then updates the block's product.
            UpdateStereoViewProjectionMatrix(kStereoEyeLeft, true);
            UpdateStereoViewProjectionMatrix(kStereoEyeRight, true);
        }
        else
        {
            cpu.view = m;
            UpdateStereoViewProjectionMatrix(eye, true);
        }
        break;
    case kShaderMatWorldToCamera:
        cpu.worldToCamera = m;
        break;
    case kShaderMatCameraToWorld:
        cpu.cameraToWorld = m;
        break;
    case kShaderMatCameraProjection:
        cpu.cameraProjection = m;
        break;
    case kShaderMatCameraInvProjection:
        cpu.cameraInvProjection = m;
        break;
    default:
        LogError(kSetUnsupportedMessage);
        break;
    }

    const int blockIndex = eye == kStereoEyeBoth ? 0 : 1;
    StereoConstantBlock& block = eye == kStereoEyeBoth ? m_MonoBlock : m_StereoBlock;
    const int slot = copy;
    const int matrixStep = slot * 64;
    ISinglePassStereoImpl& impl = Impl();
    switch (kind)
    {
    case kShaderMatProj:
        block.projection[slot] = AdaptProjection(m);
        impl.SetConstantMatrix(blockIndex, kOffsetProjection + matrixStep, block.projection[slot]);
        break;
    case kShaderMatView:
        block.view[slot] = m;
        InvertMatrix4x4_General3D(m, block.inverseView[slot]);
        impl.SetConstantMatrix(blockIndex, kOffsetView + matrixStep, block.view[slot]);
        impl.SetConstantMatrix(blockIndex, kOffsetInverseView + matrixStep, block.inverseView[slot]);
        // Has to follow the write to block.view, which the product is built from.
        UpdateStereoViewProjectionMatrix(eye, false);
        break;
    case kShaderMatWorldToCamera:
        block.worldToCamera[slot] = m;
        impl.SetConstantMatrix(blockIndex, kOffsetWorldToCamera + matrixStep, m);
        break;
    case kShaderMatCameraProjection:
        block.cameraProjection[slot] = m;
        impl.SetConstantMatrix(blockIndex, kOffsetCameraProjection + matrixStep, m);
        break;
    case kShaderMatCameraInvProjection:
        block.cameraInvProjection[slot] = m;
        impl.SetConstantMatrix(blockIndex, kOffsetCameraInvProjection + matrixStep, m);
        break;
    case kShaderMatCameraToWorld:
        block.cameraToWorld[slot] = m;
        impl.SetConstantMatrix(blockIndex, kOffsetCameraToWorld + matrixStep, m);
        // The fourth column of camera-to-world is the camera's position. It is kept in step here,
        // so no separate call sets it.
        block.eyePosition[slot] = Vector4f(m.Get(0, 3), m.Get(1, 3), m.Get(2, 3), 1.0f);
        // Vectors are 16 bytes apart, not 64: the right eye's position goes to 1024 + 16 = 1040.
        impl.SetConstantVector(blockIndex, kOffsetEyePosition + slot * 16, block.eyePosition[slot]);
        break;
    default:
        LogError(kInvalidParamMessage);
        break;
    }
}

// Answers from the CPU copies, with the left one standing for both eyes. On an invalid eye or kind
// it logs, returns false and leaves out untouched.
bool SinglePassStereoState::GetStereoMatrix(int eye, int kind, Matrix4x4f& out) const
{
    if (!IsValidEye(eye))
    {
        LogError(kGetUnsupportedMessage);
        return false;
    }
    const EyeMatrices& cpu = m_Eyes[CopyIndex(eye)];
    switch (kind)
    {
    // Returns the projection adapted to the device's conventions, not the matrix that was passed
    // to SetStereoMatrix.
    case kShaderMatProj: out = cpu.deviceProjection; return true;
    case kShaderMatView: out = cpu.view; return true;
    case kShaderMatViewProj: out = cpu.viewProjection; return true;
    case kShaderMatWorldToCamera: out = cpu.worldToCamera; return true;
    case kShaderMatCameraToWorld: out = cpu.cameraToWorld; return true;
    case kShaderMatCameraProjection: out = cpu.cameraProjection; return true;
    case kShaderMatCameraInvProjection: out = cpu.cameraInvProjection; return true;
    default:
        LogError(kGetUnsupportedMessage);
        return false;
    }
}

// Refreshes the CPU product and, unless skipUpload is set, the one in the constant block, which is
// then sent to the device.
void SinglePassStereoState::UpdateStereoViewProjectionMatrix(int eye, bool skipUpload)
{
    if (!IsValidEye(eye))
        return;
    const int copy = CopyIndex(eye);
    EyeMatrices& cpu = m_Eyes[copy];
    cpu.viewProjection = cpu.deviceProjection * cpu.view;
    if (skipUpload)
        return;
    const int blockIndex = eye == kStereoEyeBoth ? 0 : 1;
    StereoConstantBlock& block = eye == kStereoEyeBoth ? m_MonoBlock : m_StereoBlock;
    // Multiplies the block's own matrices rather than the CPU ones. The two can differ, since
    // UploadMonoProjection and UploadMonoView write m_MonoBlock without touching m_Eyes.
    block.viewProjection[copy] = block.projection[copy] * block.view[copy];
    Impl().SetConstantMatrix(blockIndex, kOffsetViewProjection + copy * 64, block.viewProjection[copy]);
}

void SinglePassStereoState::SetStereoViewport(int eye, const StereoRect& rect)
{
    if (!IsValidEye(eye))
        return;
    m_Viewports[CopyIndex(eye)] = rect;
    // In other modes, or for the eye not being drawn, the rect is only stored; SetSinglePassStereo
    // or SwitchEye applies it later.
    if (GetSinglePassStereo() == kSinglePassStereoSideBySide && eye == m_CurrentEye)
        Impl().SetViewport(rect);
}

void SinglePassStereoState::SetStereoScissorRects(const StereoRect& left, const StereoRect& right)
{
    Impl().SetScissorRects(left, right);
    m_ScissorRects[0] = left;
    m_ScissorRects[1] = right;
    // CopyIndex maps both eyes to the left rect, so the index stays within the two entries.
    Impl().ApplyScissorRect(m_ScissorRects[CopyIndex(m_CurrentEye)]);
}

void SinglePassStereoState::SetStereoActiveEyeMask(int mask)
{
    if (m_Transforms == nullptr)
        return;
    GfxDeviceFrameState& frame = m_Transforms->GetFrameState();
    frame.stereoEyeMask = mask;
    frame.stateDirty = true;
}

int SinglePassStereoState::GetStereoActiveEyeMask() const
{
    return m_Transforms != nullptr ? m_Transforms->GetFrameState().stereoEyeMask : 3;
}

int SinglePassStereoState::GetSinglePassStereo() const
{
    return m_Transforms != nullptr ? m_Transforms->GetFrameState().singlePassStereoMode : kSinglePassStereoNone;
}

// Holds a single level: a second save overwrites the first.
void SinglePassStereoState::SaveStereoEyeConstants()
{
    m_SavedStereoBlock = m_StereoBlock;
    m_HasSavedConstants = true;
}

// Brings back the stereo block only and uploads it whole; the CPU copies in m_Eyes stay as they
// are. A save has to come first, because the saved block starts out zeroed.
void SinglePassStereoState::RestoreStereoEyeConstants()
{
    m_StereoBlock = m_SavedStereoBlock;
    Impl().UploadConstantBlock(1, &m_StereoBlock);
    m_HasSavedConstants = false;
}

void SinglePassStereoState::SetSinglePassStereo(int mode, const StereoRect& renderViewport)
{
    if (m_Transforms == nullptr)
        return;
    GfxDeviceFrameState& frame = m_Transforms->GetFrameState();
    const int current = frame.singlePassStereoMode;
    if (mode == current)
        return;
    if (mode == kSinglePassStereoNone)
    {
        m_CurrentEye = kStereoEyeBoth;
        // Of the modes, only side-by-side replaces the viewport on entry, so only leaving it for
        // none has to put renderViewport back.
        if (current == kSinglePassStereoSideBySide)
            Impl().SetViewport(renderViewport);
    }
    else if (mode == kSinglePassStereoSideBySide)
    {
        // The left rect must already have been stored through SetStereoViewport, which accepts it
        // before the mode is switched on.
        Impl().SetViewport(m_Viewports[0]);
        m_CurrentEye = kStereoEyeLeft;
    }
    else if (mode == kSinglePassStereoInstancing || mode == kSinglePassStereoMultiview)
    {
        m_CurrentEye = kStereoEyeLeft;
    }
    frame.singlePassStereoMode = mode;
    frame.stateDirty = true;
}

// Copies the built-in projection as it stands, without AdaptProjection, into the left slot of the
// mono block.
void SinglePassStereoState::UploadMonoProjection()
{
    if (m_Transforms == nullptr)
        return;
    const BuiltinShaderValues& builtins = m_Transforms->GetBuiltins();
    m_MonoBlock.projection[0] = builtins.matrices[kShaderMatProj];
    Impl().SetConstantMatrix(0, kOffsetProjection, m_MonoBlock.projection[0]);
}

void SinglePassStereoState::UploadMonoViewProjection()
{
    if (m_Transforms == nullptr)
        return;
    const BuiltinShaderValues& builtins = m_Transforms->GetBuiltins();
    m_MonoBlock.viewProjection[0] = builtins.matrices[kShaderMatViewProj];
    Impl().SetConstantMatrix(0, kOffsetViewProjection, m_MonoBlock.viewProjection[0]);
}

// Takes the inverse and the product from the built-ins instead of computing them, so those must be
// up to date before the call.
void SinglePassStereoState::UploadMonoView()
{
    if (m_Transforms == nullptr)
        return;
    const BuiltinShaderValues& builtins = m_Transforms->GetBuiltins();
    m_MonoBlock.view[0] = builtins.matrices[kShaderMatView];
    m_MonoBlock.inverseView[0] = builtins.matrices[kShaderMatInvView];
    m_MonoBlock.viewProjection[0] = builtins.matrices[kShaderMatViewProj];
    Impl().SetConstantMatrix(0, kOffsetView, m_MonoBlock.view[0]);
    Impl().SetConstantMatrix(0, kOffsetInverseView, m_MonoBlock.inverseView[0]);
    Impl().SetConstantMatrix(0, kOffsetViewProjection, m_MonoBlock.viewProjection[0]);
}

void SinglePassStereoState::BeforeDraw()
{
    const int mode = GetSinglePassStereo();
    const int mask = GetStereoActiveEyeMask();
    if ((mode == kSinglePassStereoInstancing || mode == kSinglePassStereoMultiview) && (mask == 1 || mask == 2))
    {
        // The eye outside the mask gets zero matrices, so it draws nothing.
        const int step = mask == 1 ? 64 : 0;
        // Mask 1 keeps the left eye, so the right slots are cleared, at 0 + 64 and 384 + 64 = 448.
        // Only the device's constants change; m_StereoBlock keeps the real matrices for AfterDraw.
        const Matrix4x4f zero = ZeroMatrix();
        Impl().SetConstantMatrix(1, kOffsetProjection + step, zero);
        Impl().SetConstantMatrix(1, kOffsetViewProjection + step, zero);
    }
    Impl().SetActiveEye(m_CurrentEye, false);
}

// Puts back what BeforeDraw zeroed. The mode and mask must be the same in both calls, or the wrong
// slot is restored or none at all.
void SinglePassStereoState::AfterDraw()
{
    const int mode = GetSinglePassStereo();
    const int mask = GetStereoActiveEyeMask();
    if ((mode == kSinglePassStereoInstancing || mode == kSinglePassStereoMultiview) && (mask == 1 || mask == 2))
    {
        const int slot = mask == 1 ? 1 : 0;
        Impl().SetConstantMatrix(1, kOffsetProjection + slot * 64, m_StereoBlock.projection[slot]);
        Impl().SetConstantMatrix(1, kOffsetViewProjection + slot * 64, m_StereoBlock.viewProjection[slot]);
    }
}

void SinglePassStereoState::SwitchEye(bool scissorEnabled)
{
    // From both eyes (2) the switch goes to the right eye, as from the left.
    m_CurrentEye = m_CurrentEye == kStereoEyeRight ? kStereoEyeLeft : kStereoEyeRight;
    // After the toggle m_CurrentEye is left or right, never both, so it can index the rects
    // without CopyIndex.
    Impl().SetViewport(m_Viewports[m_CurrentEye]);
    if (scissorEnabled)
        Impl().ApplyScissorRect(m_ScissorRects[m_CurrentEye]);
    Impl().SetActiveEye(m_CurrentEye, true);
}

// Side-by-side needs one call per eye in the mask, unless the mask is 3 and one call covers both
// eyes. Other modes issue a single call.
void SinglePassStereoState::Draw(const StereoDrawArguments& draw, bool oneCallCoversBothEyes, bool scissorEnabled)
{
    const int mode = GetSinglePassStereo();
    const int mask = GetStereoActiveEyeMask();
    if (mode < kSinglePassStereoNone || mode > kSinglePassStereoMultiview)
        return;
    if (mode == kSinglePassStereoSideBySide && !(mask == 3 && oneCallCoversBothEyes))
    {
        // Starts with the current eye and doesn't switch back, which saves a viewport change. With
        // mask 3, one draw goes left then right and the next right then left. With mask 2 from the
        // left eye, the first call is skipped and the switch comes before the only draw.
        const int eye = m_CurrentEye == kStereoEyeRight ? kStereoEyeRight : kStereoEyeLeft;
        if ((mask & EyeBit(eye)) != 0)
            Impl().DrawStereo(draw, false);
        const int other = eye == kStereoEyeRight ? kStereoEyeLeft : kStereoEyeRight;
        if ((mask & EyeBit(other)) != 0)
        {
            SwitchEye(scissorEnabled);
            Impl().DrawStereo(draw, false);
        }
        return;
    }
    Impl().DrawStereo(draw, mode == kSinglePassStereoInstancing);
}

// The mask rules out an eye only in side-by-side mode; in the others a draw isn't split by eye, so
// the answer is true.
bool SinglePassStereoState::ShouldDrawForEye(int eye) const
{
    if (GetSinglePassStereo() != kSinglePassStereoSideBySide)
        return true;
    return (GetStereoActiveEyeMask() & EyeBit(eye)) != 0;
}
