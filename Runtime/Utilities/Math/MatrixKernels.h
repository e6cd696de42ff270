// Hand-vectorised 4x4 matrix kernels for the rendering hot paths.
#pragma once

#include <cstddef>

class Matrix4x4f;

// Copies the 64 bytes of a matrix from src to dst. The two may overlap: all of
// src is read before anything is written. Neither may be null. Any thread.
void CopyMatrix4x4(const float* src, float* dst);
void CopyMatrix4x4(const Matrix4x4f* src, Matrix4x4f* dst);

// result = a * b (b applied first): column j of the result is the sum over k of
// column k of a times element (k, j) of b. Every input element is read before
// the first store, so result may be a or b. None may be null. Any thread.
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* result);

// result[i] = (base * a[i]) * b[i] for i < count. result may be a or b (the
// same element index); count 0 does nothing. Any thread.
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* result, size_t count);
