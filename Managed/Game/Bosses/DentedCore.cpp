/*
 * Keeps a radius for each of 36 directions and turns them into a disc mesh with matching trigger
 * circles. Awake fetches the grid and adds the circles, then Start hands BuildDented to the grid,
 * which calls it on a refresh. The radii array is the shared state: DentAt shrinks entries on a
 * contact, while BuildDented grows them back, moves the circles and writes the vertices. Because
 * growth happens inside the build, a core that is not refreshed does not recover.
 */
#include "Managed/Game/Bosses/DentedCore.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;

constexpr int32_t kDentedSectors = 36;
constexpr int32_t kDentedRows = 3;
constexpr float kDentedDegToRad = 0.017453292f;

// A missing or destroyed grid counts as not flat, so callers that pass this test must still check
// the grid before using it.
bool DentedFlat(GridMesh_o* grid)
{
    return Alive(grid) && grid->useFlatGrid;
}

// The uv of direction d on ring fraction t.
Vector2_v DentedUv(Vector2_v d, float t)
{
    // Maps the unit disc into the 0 to 1 square: the centre gives (0.5, 0.5), and direction (1, 0)
    // at t = 1 gives (1, 0.5).
    return Vector2_v{d.x * t * 0.5f + 0.5f, d.y * t * 0.5f + 0.5f};
}
// Whether the grid's arrays hold (columns + 1) x (rows + 1) points.
bool DentedGridFits(GridVertexArray* vertices, GridUvArray* uvs, int32_t columns, int32_t rows)
{
    if (vertices == nullptr || uvs == nullptr || columns < 1 || rows < 1)
        return false;
    // The extra column repeats the first to close the ring, and the extra row is the last edge: 36
    // by 3 needs 37 x 4 = 148 points. Larger arrays pass too.
    const uintptr_t needed = static_cast<uintptr_t>(columns + 1) * static_cast<uintptr_t>(rows + 1);
    return vertices->maxLength >= needed && uvs->maxLength >= needed;
}
} // namespace

const Vector2_v* DentedCore_o::SectorDirections()
{
    if (sectorDirections == nullptr)
    {
        sectorDirections = vo::Array<Vector2_v>::New(kDentedSectors);
        for (int32_t i = 0; i < kDentedSectors; ++i)
            sectorDirections->Data()[i] = GameUtil_o::DirectionFromAngle(static_cast<float>(i) / 36.0f * 360.0f);
    }
    return sectorDirections->Data();
}

const Vector2_v* DentedCore_o::ColumnDirections(int32_t columns)
{
    // The array holds no entry for the closing column, so index columns must not be read from it.
    // Builders check DentedGridFits first, which also rules out a count of 0 here.
    if (columnDirections == nullptr || columnDirections->maxLength != static_cast<uintptr_t>(columns))
    {
        columnDirections = vo::Array<Vector2_v>::New(columns);
        for (int32_t k = 0; k < columns; ++k)
            columnDirections->Data()[k] =
                GameUtil_o::DirectionFromAngle(static_cast<float>(k) / static_cast<float>(columns) * 360.0f);
    }
    return columnDirections->Data();
}

void DentedCore_o::Awake()
{
    grid = GetComponent<GridMesh_o>();
    if (!DorodEngine::Application_o::get_isPlaying() || DentedFlat(grid))
        return;
    float* r = radii->Data();
    DorodEngine::GameObject_o* own = get_gameObject();
    for (int32_t i = 0; i < kDentedSectors; ++i)
    {
        r[i] = 0.1f;
        auto* circle = DorodEngine::GameObject_AddComponentOf<DorodEngine::CircleCollider2D_o>(own);
        if (circle == nullptr)
            continue;
        circle->set_radius(0.1f);
        const Vector2_v d = SectorDirections()[i];
        circle->set_offset(Vector2_v{d.x * r[i], d.y * r[i]});
        // The list index doubles as the sector number when BuildDented moves the circles.
        colliders->Add(circle);
    }
}

void DentedCore_o::BindGenerator()
{
    if (!Alive(grid))
        return;
    // The generator is looked up by name and parameter count, so renaming BuildDented or changing
    // its parameters means changing this line as well.
    grid->generator = GridVertexGenerator_o::New(this, vo::ClassGetMethod(vo_Class(), "BuildDented", 4));
    grid->Setup(kDentedSectors, kDentedRows, true);
}

void DentedCore_o::Start()
{
    if (!DorodEngine::Application_o::get_isPlaying() || DentedFlat(grid))
        return;
    BindGenerator();
    if (Alive(grid))
        grid->Refresh();
}

void DentedCore_o::Update()
{
    // Start binds nothing outside play, so the grid is looked up and bound here on each such
    // update.
    if (!DorodEngine::Application_o::get_isPlaying() && !DentedFlat(grid))
    {
        grid = GetComponent<GridMesh_o>();
        BindGenerator();
    }
    if (Alive(grid))
        grid->Refresh();
}

void DentedCore_o::OnTriggerEnter2D(DorodEngine::Collider2D_o* other)
{
    Dent(other);
}

void DentedCore_o::Dent(DorodEngine::Collider2D_o* other)
{
    if (!Alive(other))
        return;
    DentAt(GameUtil_o::Angle360(other->get_transform()->position()));
}

void DentedCore_o::DentAt(float angle)
{
    const float a = GameUtil_o::NormalizeAngle(angle);
    const int32_t c = static_cast<int32_t>(a / 360.0f * 36.0f);
    // An angle of exactly 360 would give sector 36, one past the end of the array.
    if (c < 0 || c >= kDentedSectors)
        return;
    float* r = radii->Data();
    // The factors multiply what is left, so two quick hits leave 0.92 x 0.92 = 0.8464. Neighbours
    // below are reached by adding 35 and 34 rather than subtracting, since % keeps a negative sign
    // in C++: from sector 0 they land on 35 and 34.
    r[c] *= 0.92f;
    r[(c + 35) % 36] *= 0.93f;
    r[(c + 37) % 36] *= 0.93f;
    r[(c + 34) % 36] *= 0.94f;
    r[(c + 38) % 36] *= 0.94f;
}

void DentedCore_o::BuildDented(GridVertexArray* vertices, GridUvArray* uvs, int32_t columns, int32_t rows)
{
    float* r = radii->Data();
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const int32_t count = colliders->Count();
    const Vector2_v* sectors = SectorDirections();
    for (int32_t i = 0; i < kDentedSectors; ++i)
    {
        // Growth is per call, not per frame: two refreshes in one frame grow a sector by twice the
        // frame's time. It comes before the size check, so recovery and colliders go on even when
        // the arrays cannot hold the grid.
        r[i] = DorodEngine::Mathf_v::MoveTowards(r[i], 1.0f, dt);
        if (i >= count)
            continue;
        DorodEngine::CircleCollider2D_o* circle = colliders->At(i);
        if (!Alive(circle))
            continue;
        const Vector2_v d = sectors[i];
        const float at = r[i] - 0.25f;
        circle->set_offset(Vector2_v{d.x * at, d.y * at});
    }
    if (!DentedGridFits(vertices, uvs, columns, rows))
        return;
    Vector3_v* v = vertices->Data();
    Vector2_v* uv = uvs->Data();
    const Vector2_v* directions = ColumnDirections(columns);
    for (int32_t j = 0; j <= rows; ++j)
    {
        const int32_t rowStart = j * (columns + 1);
        const float t = static_cast<float>(j) / static_cast<float>(rows);
        for (int32_t k = 0; k <= columns; ++k)
        {
            const int32_t index = k + rowStart;
            if (k == columns)
            {
                // Column 0 of this row is already written, and copying it makes the seam meet
                // exactly.
                v[index] = v[rowStart];
                uv[index] = uv[rowStart];
                continue;
            }
            const Vector2_v dir = directions[k];
            uv[index] = DentedUv(dir, t);
            // A grid wider than the ring reads its last sector's factor.
            const float c = t * r[k < kDentedSectors ? k : kDentedSectors - 1];
            // Squaring pulls the inner rings toward the centre and deepens dents: a factor of 0.5
            // puts the edge at 0.25. The uv above uses the plain t, so the texture is squeezed
            // along with the dent.
            v[index] = Vector3_v{dir.x * c * c, dir.y * c * c, 0.0f};
        }
    }
}

void DentedCore_o::BuildWobble(GridVertexArray* vertices, GridUvArray* uvs, int32_t columns, int32_t rows)
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    phaseA += dt * -290.0f;
    phaseB += dt * 720.0f;
    if (!DentedGridFits(vertices, uvs, columns, rows))
        return;
    Vector3_v* v = vertices->Data();
    Vector2_v* uv = uvs->Data();
    const Vector2_v* directions = ColumnDirections(columns);
    for (int32_t j = 0; j <= rows; ++j)
    {
        // The outermost ring in row 0, the centre in the last.
        const float t = static_cast<float>(rows - j) / static_cast<float>(rows);
        const int32_t rowStart = j * (columns + 1);
        for (int32_t k = 0; k <= columns; ++k)
        {
            const int32_t index = k + rowStart;
            if (k == columns)
            {
                v[index] = v[rowStart];
                uv[index] = uv[rowStart];
                continue;
            }
            const float a = static_cast<float>(k) / static_cast<float>(columns) * 360.0f;
            // Whole multiples of the angle make the ripple close on itself at 360 degrees. The
            // scale stays between 0.91 and 1.09. The three-lobed wave turns forward at 290 / 3,
            // about 97 degrees a second, and the five-lobed one backward at 720 / 5 = 144.
            const float s = std::sin((3.0f * a + phaseA) * kDentedDegToRad) * 0.06f +
                            std::sin((5.0f * a + phaseB) * kDentedDegToRad) * 0.03f + 1.0f;
            const Vector2_v dir = directions[k];
            v[index] = Vector3_v{dir.x * t * s, dir.y * t * s, 0.0f};
            uv[index] = DentedUv(dir, t);
        }
    }
}

void DentedCore_o::BuildFlat(GridVertexArray* vertices, GridUvArray* uvs, int32_t columns, int32_t rows)
{
    if (!DentedGridFits(vertices, uvs, columns, rows))
        return;
    Vector3_v* v = vertices->Data();
    Vector2_v* uv = uvs->Data();
    for (int32_t j = 0; j <= rows; ++j)
        for (int32_t k = 0; k <= columns; ++k)
        {
            const int32_t index = k + j * (columns + 1);
            // Positions run from 0 to 2 with the origin at a corner, while the uv runs from 0 to
            // 1: column 18 of 36 has x = 1 and u = 0.5.
            v[index] = Vector3_v{2.0f * static_cast<float>(k) / static_cast<float>(columns),
                                 2.0f * static_cast<float>(j) / static_cast<float>(rows), 0.0f};
            uv[index] = Vector2_v{static_cast<float>(k) / static_cast<float>(columns),
                                  static_cast<float>(j) / static_cast<float>(rows)};
        }
}
} // namespace SpaceShooter
