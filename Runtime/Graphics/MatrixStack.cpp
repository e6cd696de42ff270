/*
 * Saves and restores the matrices of immediate drawing for the script class GL. GLPushMatrix
 * copies the device's current world, view and projection matrices onto three stacks, and
 * GLPopMatrix writes them back; the load functions change the device only and leave the stacks
 * alone. With single-pass stereo on, three more matrices for each eye go the same way. The stacks
 * are one shared set without locking, so pushes and pops have to be paired by the caller.
 */
#include "Runtime/Graphics/MatrixStack.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// The stereo matrix kinds the stacks follow, in their index order.
const int kImmediateStereoKinds[3] = {0, 1, 4};

struct ImmediateMatrixStacks
{
    MatrixStack world, view, projection;
    MatrixStack stereo[2][3];
};

// Built on first use and kept until the program ends, so callers may hold on to the references.
ImmediateMatrixStacks& GetImmediateMatrixStacks()
{
    static ImmediateMatrixStacks stacks;
    return stacks;
}

Matrix4x4f ImmediateIdentity()
{
    Matrix4x4f identity;
    identity.SetIdentity();
    return identity;
}

void GL_CUSTOM_PushMatrix()
{
    GLPushMatrix();
}
void GL_CUSTOM_PopMatrix()
{
    GLPopMatrix();
}
void GL_CUSTOM_LoadIdentity()
{
    GLLoadIdentity();
}
void GL_CUSTOM_LoadOrtho()
{
    GLLoadOrtho();
}
// A null pointer is ignored and the projection stays as it was.
void GL_CUSTOM_INTERNAL_CALL_LoadProjectionMatrix(const Matrix4x4f* matrix)
{
    if (matrix != nullptr)
        GLLoadProjectionMatrix(*matrix);
}

const ScriptingInternalCallEntry s_ImmediateMatrixEntries[] = {
    {"DorodEngine.GL::PushMatrix", reinterpret_cast<const void*>(&GL_CUSTOM_PushMatrix)},
    {"DorodEngine.GL::PopMatrix", reinterpret_cast<const void*>(&GL_CUSTOM_PopMatrix)},
    {"DorodEngine.GL::LoadIdentity", reinterpret_cast<const void*>(&GL_CUSTOM_LoadIdentity)},
    {"DorodEngine.GL::LoadOrtho", reinterpret_cast<const void*>(&GL_CUSTOM_LoadOrtho)},
    {"DorodEngine.GL::INTERNAL_CALL_LoadProjectionMatrix",
     reinterpret_cast<const void*>(&GL_CUSTOM_INTERNAL_CALL_LoadProjectionMatrix)},
};
} // namespace

// m_Depth starts at 1 after Reset and is one more than the number of saved matrices, so the stack
// holds at most kSlotCount - 1 of them. A refused push changes nothing.
bool MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Depth >= kSlotCount)
    {
        LogString("Matrix stack full depth reached", __FILE__, __LINE__, 1);
        return false;
    }
    // The first push writes slot 0 and raises the depth to 2; Top then reads slot 2 - 2 = 0.
    m_Matrices[m_Depth - 1] = matrix;
    ++m_Depth;
    return true;
}

bool MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        LogString("Matrix stack empty", __FILE__, __LINE__, 1);
        return false;
    }
    --m_Depth;
    return true;
}

// On an empty stack out keeps its old value, so callers must check the result before using it.
bool MatrixStack::Pop(Matrix4x4f& out)
{
    if (!Pop())
        return false;
    out = GetTop();
    return true;
}

// The matrix pushed last, or identity when nothing is saved.
Matrix4x4f MatrixStack::Top() const
{
    return m_Depth > 1 ? m_Matrices[m_Depth - 2] : ImmediateIdentity();
}

void MatrixStack::Reset()
{
    m_Depth = 1;
    m_Matrices[0] = ImmediateIdentity();
}

MatrixStack& GetWorldMatrixStack()
{
    return GetImmediateMatrixStacks().world;
}
MatrixStack& GetViewMatrixStack()
{
    return GetImmediateMatrixStacks().view;
}
MatrixStack& GetProjectionMatrixStack()
{
    return GetImmediateMatrixStacks().projection;
}
// kindIndex is a position in kImmediateStereoKinds, not a kind: 2 stands for kind 4. Values out of
// range are brought in, so index 5 becomes 2, and eye 3 becomes 1.
MatrixStack& GetStereoMatrixStack(int eye, int kindIndex)
{
    return GetImmediateMatrixStacks().stereo[eye & 1][kindIndex < 0 ? 0 : (kindIndex > 2 ? 2 : kindIndex)];
}

void ResetImmediateMatrixStacks()
{
    ImmediateMatrixStacks& stacks = GetImmediateMatrixStacks();
    stacks.world.Reset();
    stacks.view.Reset();
    stacks.projection.Reset();
    for (auto& eye : stacks.stereo)
        for (MatrixStack& stack : eye)
            stack.Reset();
}

void GLPushMatrix()
{
    GfxDevice& device = *GetGfxDevice();
    ImmediateMatrixStacks& stacks = GetImmediateMatrixStacks();
    // The three stacks move together: a full world stack refuses for all.
    if (stacks.world.Push(device.GetWorldMatrix()))
    {
        stacks.view.Push(device.GetViewMatrix());
        stacks.projection.Push(device.GetProjectionMatrix());
    }
    // The eye matrices are pushed even if the world stack was full, since each stereo stack checks
    // its own depth.
    if (device.GetSinglePassStereo() == 0)
        return;
    for (int eye = 0; eye < 2; ++eye)
    {
        for (int k = 0; k < 3; ++k)
        {
            // Starts as identity, so a defined matrix is pushed even if the device leaves it
            // untouched.
            Matrix4x4f matrix = ImmediateIdentity();
            device.GetStereoMatrix(eye, kImmediateStereoKinds[k], matrix);
            stacks.stereo[eye][k].Push(matrix);
        }
    }
}

void GLPopMatrix()
{
    GfxDevice& device = *GetGfxDevice();
    ImmediateMatrixStacks& stacks = GetImmediateMatrixStacks();
    Matrix4x4f world, view, projection;
    // An empty world stack leaves all three device matrices as they are. View and projection need
    // no check of their own, because GLPushMatrix only pushes them along with world.
    if (stacks.world.Pop(world))
    {
        stacks.view.Pop(view);
        stacks.projection.Pop(projection);
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
    }
    // Stereo has to be in the same state as at the matching push; otherwise the eye stacks and the
    // main ones no longer line up.
    if (device.GetSinglePassStereo() == 0)
        return;
    for (int eye = 0; eye < 2; ++eye)
    {
        for (int k = 0; k < 3; ++k)
        {
            Matrix4x4f matrix;
            if (stacks.stereo[eye][k].Pop(matrix))
                device.SetStereoMatrix(eye, kImmediateStereoKinds[k], matrix);
        }
    }
}

// Resets the view, and in stereo kinds 1 and 4 of both eyes. World and projection keep their
// values.
void GLLoadIdentity()
{
    GfxDevice& device = *GetGfxDevice();
    const Matrix4x4f identity = ImmediateIdentity();
    device.SetViewMatrix(identity);
    if (device.GetSinglePassStereo() == 0)
        return;
    for (int eye = 0; eye < 2; ++eye)
    {
        device.SetStereoMatrix(eye, 1, identity);
        device.SetStereoMatrix(eye, 4, identity);
    }
}

void GLLoadOrtho()
{
    GfxDevice& device = *GetGfxDevice();
    Matrix4x4f ortho;
    // Maps x and y from 0 to 1 onto the whole viewport, so (0.5, 0.5) is its centre. The world
    // matrix is not reset and still applies.
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    const Matrix4x4f identity = ImmediateIdentity();
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(identity);
    if (device.GetSinglePassStereo() == 0)
        return;
    // The projection as set, not the device-adjusted one.
    const Matrix4x4f projection = device.GetProjectionMatrix();
    for (int eye = 0; eye < 2; ++eye)
    {
        device.SetStereoMatrix(eye, 0, projection);
        device.SetStereoMatrix(eye, 1, identity);
        device.SetStereoMatrix(eye, 4, identity);
    }
}

void GLLoadProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxDevice& device = *GetGfxDevice();
    device.SetProjectionMatrix(matrix);
    // Runs after the new projection is set, so the combined matrix is computed from it; the stereo
    // update at the end follows the same order.
    device.UpdateViewProjectionMatrix();
    if (device.GetSinglePassStereo() == 0)
        return;
    for (int eye = 0; eye < 2; ++eye)
        device.SetStereoMatrix(eye, 0, matrix);
    device.UpdateStereoViewProjectionMatrix();
}

void RegisterImmediateMatrixBindings()
{
    ScriptingAddInternalCalls(s_ImmediateMatrixEntries,
                              sizeof(s_ImmediateMatrixEntries) / sizeof(s_ImmediateMatrixEntries[0]));
}
