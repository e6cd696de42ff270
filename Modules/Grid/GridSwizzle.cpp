/*
 * Fills the table of cell-axis matrices from fixed columns, by way of a function registered for
 * start-up. Filling it again writes the same values.
 */
#include "Modules/Grid/GridSwizzle.h"

#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

Matrix4x4f GridCellSwizzleMatrices[kGridCellSwizzleCount];
int32_t GridCellSwizzleIndex = -1;

namespace
{
// The first three columns of each matrix; the fourth is (0, 0, 0, 1).
const float kGridSwizzleColumns[kGridCellSwizzleCount][3][3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
};

void GridSwizzleRegistration(void*)
{
    InitializeGridCellSwizzleMatrices();
}
} // namespace

extern RegisterRuntimeInitializeAndCleanup g_GridSwizzleRegistration;
RegisterRuntimeInitializeAndCleanup g_GridSwizzleRegistration(&GridSwizzleRegistration, nullptr, 0);

void InitializeGridCellSwizzleMatrices()
{
    for (int m = 0; m < kGridCellSwizzleCount; ++m)
    {
        Matrix4x4f& matrix = GridCellSwizzleMatrices[m];
        // Supplies the fourth row and column, which the loops leave alone.
        matrix.SetIdentity();
        // The table is indexed column first, Get row first. Matrix 1 turns (1, 2, 3) into (1, -3,
        // 2).
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                matrix.Get(row, column) = kGridSwizzleColumns[m][column][row];
    }
}
