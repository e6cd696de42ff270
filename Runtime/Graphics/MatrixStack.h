// A bounded stack of saved 4x4 matrices, and the immediate matrix operations
// of scripts (GL.PushMatrix and its companions) over the device's world,
// view and projection matrices and, in single-pass stereo, the per-eye
// stereo matrices (projection, view and the view-type kind 4).
#pragma once

#include "Runtime/Utilities/Math/Matrix4x4f.h"

class GfxDevice;

class MatrixStack
{
public:
    // 16 slots; the depth starts at 1 over slot 0, the identity. A push
    // stores into slot depth - 1 and deepens, a pop only goes back up, so the
    // top read after a pop is the matrix that push stored.
    enum { kSlotCount = 16, kMaxDepth = kSlotCount - 1 };

    MatrixStack() { Reset(); }

    // Saves matrix; when 15 are saved already, logs "Matrix stack full depth
    // reached" and keeps the stack as it is. False then.
    bool Push(const Matrix4x4f& matrix);
    // Goes back one level; with nothing saved logs "Matrix stack empty" and
    // changes nothing. False then.
    bool Pop();
    // Pop, then the top into out (left alone when nothing was saved).
    bool Pop(Matrix4x4f& out);
    // The matrix in slot depth - 1: after a pop, the one popped; on a new
    // stack the identity.
    const Matrix4x4f& GetTop() const { return m_Matrices[m_Depth - 1]; }
    // The last saved matrix (identity when nothing is saved).
    Matrix4x4f Top() const;
    // How many matrices are saved (the depth less the base slot).
    int GetDepth() const { return m_Depth - 1; }
    void Reset();

private:
    Matrix4x4f m_Matrices[kSlotCount];
    int m_Depth = 1;
};

// The process-wide stacks of the immediate matrix operations: world, view,
// projection, and per eye the stereo kinds 0, 1 and 4 (kind index 0, 1, 2).
MatrixStack& GetWorldMatrixStack();
MatrixStack& GetViewMatrixStack();
MatrixStack& GetProjectionMatrixStack();
MatrixStack& GetStereoMatrixStack(int eye, int kindIndex);
// Empties every stack (tests, and a device change).
void ResetImmediateMatrixStacks();

// GL.PushMatrix: saves world, view and projection (as last set, before the
// device's adjustment), and in single-pass stereo the six stereo matrices.
// A full stack logs once and saves nothing.
void GLPushMatrix();
// GL.PopMatrix: restores projection, view, then world; in single-pass
// stereo the six stereo matrices. An empty stack logs once and changes
// nothing.
void GLPopMatrix();
// GL.LoadIdentity: the view matrix (and the stereo view kinds) := identity.
void GLLoadIdentity();
// GL.LoadOrtho: projection := ortho 0..1 with near -1 and far 100, view :=
// identity; in stereo both eyes' projection := that matrix, views identity.
void GLLoadOrtho();
// GL.LoadProjectionMatrix: projection := matrix and the view-projection
// update; in stereo both eyes' projection := matrix.
void GLLoadProjectionMatrix(const Matrix4x4f& matrix);

void RegisterImmediateMatrixBindings();
