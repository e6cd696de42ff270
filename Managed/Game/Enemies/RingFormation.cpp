/*
 * Places a grid of pooled pieces as spinning, rippling rings around an entity's tube position.
 * Awake sizes the slot array and hooks the entity's death and leaving; Begin fills empty slots
 * from the pool, and Update moves the angle and phase on and lays the pieces out again. Release
 * gives the pieces up and empties their slots, which lets a later Begin fill them anew. Slots are
 * indexed row x columns + column, so rows and columns must not change after Awake.
 */
#include "Managed/Game/Enemies/RingFormation.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Entity/PoolDespawnTimer.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
template <class D> D* FormationHandler(RingFormation_o* self, const char* name)
{
    return D::New(self, vo::ClassGetMethod(RingFormation_o::vo_Class(), name, 1));
}
} // namespace

bool RingFormation_o::GridFits(int32_t gridRows, int32_t gridColumns)
{
    // The product is taken in 64 bits, as 65536 x 65536 would wrap to 0 in 32 and pass. 101 x 100
    // = 10,100 is refused.
    return gridRows >= 1 && gridColumns >= 1 && static_cast<int64_t>(gridRows) * gridColumns <= 10000;
}

float RingFormation_o::ColumnScale(int32_t j, int32_t gridColumns)
{
    return 1.0f - 0.5f * static_cast<float>(j) / static_cast<float>(gridColumns);
}

float RingFormation_o::ColumnRadius(int32_t j, int32_t gridColumns)
{
    float radius = 1.6f;
    for (int32_t k = 0; k < j; ++k)
        radius += ColumnScale(k, gridColumns) * 0.5f;
    return radius;
}

void RingFormation_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    if (DorodEngine::Object_o::op_Implicit(entity))
    {
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&entity->onDied),
                     FormationHandler<EntityCallback_o>(this, "OnReleaseLaunch"));
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&entity->onLeft),
                     FormationHandler<EntityEvent_o>(this, "OnReleaseDespawn"));
    }
    if (!GridFits(rows, columns))
    {
        DorodEngine::Debug::LogError(
            vo::Format("RingFormation: {0} has a grid of {1} x {2}; it spawns nothing", get_name(), rows, columns), this);
        // An empty array instead of none lets the other methods read its length without a null
        // test.
        pieces = PieceArray::New(0);
        return;
    }
    pieces = PieceArray::New(static_cast<uintptr_t>(rows) * static_cast<uintptr_t>(columns));
}

void RingFormation_o::OnEnable()
{
    Begin();
}

void RingFormation_o::Begin()
{
    spinAngle = 180.0f;
    startTime = DorodEngine::Time_o::get_time();
    // Spawning comes first so that new pieces are placed in the same call. wavePhase is not reset,
    // so the ripple carries on from the last run.
    SpawnPieces();
    LayOut();
}

void RingFormation_o::SpawnPieces()
{
    ObjectPool_o* pool = nullptr;
    for (uintptr_t k = 0; k < pieces->maxLength; ++k)
    {
        if (pieces->At(k) != nullptr)
            continue;
        if (pool == nullptr)
            pool = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance());
        DorodEngine::GameObject_o* piece = pool->Spawn(piecePrefab);
        // A failed spawn leaves the slot null: PlacePiece and Release skip it, and the next Begin
        // tries again.
        if (!DorodEngine::Object_o::op_Implicit(piece))
            continue;
        piece->get_transform()->set_parent(get_transform()->get_parent());
        pieces->At(k) = piece->get_transform();
    }
}

void RingFormation_o::Update()
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    wavePhase += 0.5f * dt;
    spinAngle = GameUtil_o::NormalizeAngle(spinAngle - 60.0f * dt);
    LayOut();
    if (DorodEngine::Time_o::get_time() - startTime >= lifetime)
        set_IsDone(true);
}

void RingFormation_o::LayOut()
{
    // A refused grid keeps its rows and columns, so 101 x 100 would index into an empty array
    // below.
    if (pieces->maxLength == 0)
        return;
    for (int32_t i = 0; i < rows; ++i)
    {
        const float c = static_cast<float>(i) / static_cast<float>(rows);
        const float ringAngle = c * 360.0f + spinAngle;
        float radius = 1.6f;
        float e = c;
        for (int32_t j = 0; j < columns; ++j)
        {
            const float scale = ColumnScale(j, columns);
            // e and wavePhase count whole turns; at 0.5 a second the ripple repeats every 2 s.
            const float ripple = std::sin((e + wavePhase) * 360.0f * 0.017453292f);
            PlacePiece(pieces->At(static_cast<uintptr_t>(i * columns + j)), ringAngle, radius, scale, ripple);
            radius += scale * 0.5f;
            e += 0.2f * static_cast<float>(j) / static_cast<float>(columns);
        }
    }
}

void RingFormation_o::PlacePiece(DorodEngine::Transform_o* piece, float ringAngle, float ringRadius, float scale,
                                 float ripple)
{
    if (!DorodEngine::Object_o::op_Implicit(piece))
        return;
    using DorodEngine::Quaternion_v;
    // LayOut passes one unchanged float for a whole row, so an exact compare is enough to reuse
    // the direction. ringKnown covers the first call, when the stored angle means nothing yet.
    if (!ringKnown || ringKnownAngle != ringAngle)
    {
        const DorodEngine::Vector3_v tilted =
            Quaternion_v::op_Multiply(Quaternion_v::Euler(0.0f, -45.0f, 0.0f), DorodEngine::Vector3_v{1.0f, 0.0f, 0.0f});
        ringKnownDirection = Quaternion_v::op_Multiply(Quaternion_v::Euler(0.0f, 0.0f, ringAngle), tilted);
        ringKnownAngle = ringAngle;
        ringKnown = true;
    }
    const DorodEngine::Vector3_v ring = ringKnownDirection;
    const DorodEngine::Vector3_v v{ring.x * ringRadius, ring.y * ringRadius, ring.z * ringRadius};
    const TubeCoord_v centre = vo::NullCheck(entity)->position;
    // Ring x becomes degrees round the tube, z the radius and y the depth: x = 1 gives 24 degrees.
    // The ripple adds up to 2 degrees and 0.4 of radius either way.
    const TubeCoord_v at{2.0f * ripple + 24.0f * v.x + centre.angle, 0.4f * ripple + 0.8f * v.z + centre.radius,
                         0.5f * v.y + centre.depth};
    GameUtil_o::CopyPosition(at, piece, true);
    // Without the fresh scale from CopyPosition the product would compound: column 5 would go
    // 0.583, 0.34, 0.198.
    const DorodEngine::Vector3_v s = piece->localScale();
    piece->set_localScale(DorodEngine::Vector3_v{s.x * scale, s.y * scale, s.z * scale});
}

void RingFormation_o::Release(bool launch)
{
    ObjectPool_o* pool = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance());
    for (int32_t i = 0; i < rows && pieces->maxLength > 0; ++i)
        for (int32_t j = 0; j < columns; ++j)
        {
            const uintptr_t k = static_cast<uintptr_t>(i * columns + j);
            DorodEngine::Transform_o* piece = pieces->At(k);
            if (!DorodEngine::Object_o::op_Implicit(piece))
                continue;
            if (!launch)
                pool->Despawn(piece->get_gameObject());
            else
            {
                auto* timer = DorodEngine::GameObject_GetComponentOf<PoolDespawnTimer_o>(piece->get_gameObject());
                // Row 3, column 5 of a 4 x 6 grid waits 0.1125 + 0.333 = 0.446 s, the longest of
                // all.
                const float delay = static_cast<float>(i) / static_cast<float>(rows) * 0.15f +
                                    static_cast<float>(j) / static_cast<float>(columns) * 0.4f;
                if (DorodEngine::Object_o::op_Implicit(timer))
                    timer->DespawnAfter(j % 3 == 0, delay);
            }
            // Once the slot is empty LayOut no longer moves the piece, and a second release finds
            // nothing to do.
            pieces->At(k) = nullptr;
        }
}

void RingFormation_o::OnReleaseLaunch(DorodEngine::GameObject_o*)
{
    Release(true);
}

void RingFormation_o::OnReleaseDespawn(GameEntity_o*)
{
    Release(false);
}
} // namespace SpaceShooter
