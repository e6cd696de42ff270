/*
 * Keeps a list of cell positions and borrows pooled sprites for the cells that come into the
 * camera's view. Awake seeds the generators and draws the phases, Start draws the cells, and
 * Update runs the cell pass on frames where the camera's position or angles changed, then the
 * twinkle pass on every frame. The passes share renderers: UpdateCells adds and removes sprites as
 * cells gain and lose instances, and UpdateTwinkles writes alpha to what the list holds.
 */
#include "Managed/Game/Effects/StarField.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::Vector3_v;

namespace
{
constexpr int32_t kStarFieldMaxCells = 1000000;
constexpr float kStarFieldRefresh = 0.05f;

bool StarFieldSame(Vector3_v a, Vector3_v b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The camera's viewport test over its matrices, taken once for a whole cell
// step: the viewport point of a position is its projected point's x and y
// mapped from [-1, 1] to [0, 1], as the camera's own viewport point is.
struct StarFieldView
{
    // World to clip space: the view matrix stands on the right, so it is applied to a point first.
    DorodEngine::Matrix4x4_v m;

    explicit StarFieldView(DorodEngine::Camera_o* camera)
        : m(DorodEngine::Matrix4x4_v::op_Multiply(camera->get_projectionMatrix(), camera->get_worldToCameraMatrix()))
    {
    }
    bool Sees(Vector3_v p) const
    {
        const float x = m.m00 * p.x + m.m01 * p.y + m.m02 * p.z + m.m03;
        const float y = m.m10 * p.x + m.m11 * p.y + m.m12 * p.z + m.m13;
        const float w = m.m30 * p.x + m.m31 * p.y + m.m32 * p.z + m.m33;
        const float vx = (x / w + 1.0f) * 0.5f;
        const float vy = (y / w + 1.0f) * 0.5f;
        // A margin of 0.01 on each side: x / w = 1.01 maps to 1.005 and passes, 1.04 maps to 1.02
        // and fails.
        return vx >= -0.01f && vx <= 1.01f && vy >= -0.01f && vy <= 1.01f;
    }
};
} // namespace

void StarCell_o::Constructor() {}

float Twinkle_v::Advance(float step)
{
    // Wraps the phase: 0.98 + 0.07 = 1.05 becomes 0.05. A phase of 0.25 gives the peak brightness
    // 1, and 0.75 the lowest, 0.3.
    phase = std::fmod(phase + step, 1.0f);
    brightness = (std::sin(phase * 6.2831855f) + 1.0f) * 0.5f * 0.7f + 0.3f;
    return brightness;
}

void StarField_o::Constructor()
{
    cells = StarCellList::New();
    renderers = StarRendererList::New();
    prefabRandom = vo::New<FastRandom_o>();
    positionRandom = vo::New<FastRandom_o>();
    phaseRandom = vo::New<FastRandom_o>();
}

void StarField_o::Awake()
{
    ownTransform = get_transform();
    // Separate generators keep the sequences independent: adding prefabs or oscillators changes no
    // cell position. They must be seeded before Start draws from them.
    prefabRandom->SetSeed(456486246);
    positionRandom->SetSeed(1323567800);
    phaseRandom->SetSeed(95537002);
    if (twinkleCount > 0)
    {
        twinkles = vo::Array<Twinkle_v>::New(twinkleCount);
        // Only the phase is set here; brightness is worked out by the first Advance.
        for (int32_t i = 0; i < twinkleCount; ++i)
            twinkles->Data()[i].phase = phaseRandom->Range(0.0f, 1.0f);
    }
}

int32_t StarField_o::CountCells(Vector3_v size, float unit, int32_t perUnit)
{
    // In single precision, in this order, so that a field keeps its count.
    float a = size.x / unit;
    // For example, a box of 2400 x 1200 x 1200 with unit 1200 runs through 2, 2400, 2, 2400, 2,
    // and 1500 per unit then gives 3000 cells.
    a = a * size.y;
    a = a / unit;
    a = size.z * a;
    a = a / unit;
    const float cellsWanted = a * static_cast<float>(perUnit);
    // A box or density that gives no number (NaN, negative) gives no cells;
    // one that gives too many is cut down.
    if (!(cellsWanted > 0.0f))
        return 0;
    // Cut before the cast, since converting a float outside the int32_t range is undefined.
    if (cellsWanted > static_cast<float>(kStarFieldMaxCells))
    {
        DorodEngine::Debug::LogError(vo::Format("StarField: the box and density ask for {0} cells; only {1} are made",
                                                static_cast<double>(cellsWanted), kStarFieldMaxCells));
        return kStarFieldMaxCells;
    }
    return static_cast<int32_t>(cellsWanted);
}

namespace
{
// The list's Remove of one renderer. A live renderer has one wrapper, which
// the engine's equality finds exactly where the reference is: so it is
// looked for by reference, without an equality call an entry; a missing or
// destroyed one goes through the list's own equality.
void StarFieldForget(StarRendererList* list, DorodEngine::SpriteRenderer_o* renderer)
{
    if (!Object_o::op_Implicit(renderer))
    {
        list->Remove(renderer);
        return;
    }
    const int32_t count = list->Count();
    for (int32_t i = 0; i < count; ++i)
        if (list->At(i) == renderer)
        {
            list->RemoveAt(i);
            return;
        }
}
} // namespace

void StarField_o::Start()
{
    // Without a camera this stays null and Update skips the cell pass.
    viewTransform = Object_o::op_Implicit(viewCamera) ? viewCamera->get_transform() : nullptr;
    cellCount = CountCells(boxSize, volumeUnit, density);
    Populate(cellCount);
}

void StarField_o::Populate(int32_t n)
{
    // Appends to cells without clearing them, so a second call adds n more from where the
    // generators stand.
    for (int32_t i = 0; i < n; ++i)
    {
        auto* cell = vo::New<StarCell_o>();
        cell->position = RandomPosition();
        cell->prefab = RandomPrefab();
        cells->Add(cell);
    }
}

Vector3_v StarField_o::RandomPosition()
{
    // Three separate draws in the order x, y, z; another order would give the seeded field other
    // positions.
    const float x = positionRandom->Range(0.0f, boxSize.x);
    const float y = positionRandom->Range(0.0f, boxSize.y);
    const float z = positionRandom->Range(0.0f, boxSize.z);
    return Vector3_v{boxOrigin.x + x, boxOrigin.y + y, boxOrigin.z + z};
}

DorodEngine::GameObject_o* StarField_o::RandomPrefab()
{
    // Drawn even without prefabs, so that the cells keep their positions.
    const int32_t count = prefabs != nullptr ? static_cast<int32_t>(prefabs->maxLength) : 0;
    const int32_t index = prefabRandom->RangeInt(0, count);
    // No prefabs means a count of 0, so the index is rejected and the cell holds null, for which
    // SpawnAt makes no instance.
    if (index < 0 || index >= count)
        return nullptr;
    return prefabs->Data()[index];
}

DorodEngine::Transform_o* StarField_o::SpawnAt(DorodEngine::GameObject_o* prefab, Vector3_v position)
{
    if (!Object_o::op_Implicit(prefab))
        return nullptr;
    ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
    DorodEngine::GameObject_o* made = Object_o::op_Implicit(pool) ? pool->Spawn(prefab) : nullptr;
    if (!Object_o::op_Implicit(made))
        return nullptr;
    made->SetActive(true);
    DorodEngine::Transform_o* t = made->get_transform();
    t->SetParent(ownTransform);
    // World space, the same space in which the view and distance tests use the cell's position,
    // whatever the parent's own transform is.
    t->set_position(position);
    return t;
}

bool StarField_o::IsInView(Vector3_v position)
{
    return StarFieldView(viewCamera).Sees(position);
}

void StarField_o::Update()
{
    if (Object_o::op_Implicit(viewTransform))
    {
        const Vector3_v position = viewTransform->get_position();
        const Vector3_v angles = viewTransform->get_eulerAngles();
        if (!StarFieldSame(position, lastViewPosition) || !StarFieldSame(angles, lastViewAngles))
        {
            lastViewPosition = position;
            lastViewAngles = angles;
            UpdateCells();
        }
    }
    // Outside the camera test, so sprites go on pulsing while the camera rests.
    UpdateTwinkles();
}

void StarField_o::UpdateCells()
{
    const float now = DorodEngine::Time_o::get_time();
    // Throttles only the work on live instances; empty cells are tested for spawning in every
    // pass.
    const bool refresh = now - lastCheck > kStarFieldRefresh;
    if (refresh)
        lastCheck = now;
    const Vector3_v forward = viewTransform->get_forward();
    const Vector3_v eye = viewTransform->get_position();
    const StarFieldView view(viewCamera);
    // Live instances already face the camera's way unless it turned since
    // they were last turned (each new one is turned as it comes).
    const bool turnLive = refresh && !StarFieldSame(forward, appliedForward);
    if (refresh)
        appliedForward = forward;
    int32_t visible = 0;
    const int32_t count = cells->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        StarCell_o* cell = cells->At(i);
        if (Object_o::op_Implicit(cell->instance))
        {
            // Between refreshes a live instance counts as visible without being tested.
            if (!refresh)
                ++visible;
            else if (view.Sees(cell->position))
            {
                if (turnLive)
                    cell->instance->set_forward(forward);
                ++visible;
            }
            else
            {
                // Taken out before the object goes back, or UpdateTwinkles would go on writing
                // alpha to a pooled sprite.
                StarFieldForget(renderers, cell->renderer);
                ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
                if (Object_o::op_Implicit(pool))
                    pool->Despawn(cell->instance->get_gameObject());
                cell->instance = nullptr;
                cell->renderer = nullptr;
            }
            continue;
        }
        // The distance limits apply to spawning only; a live instance is released by the view test
        // alone.
        const float d = Vector3_v::Distance(cell->position, eye);
        if (d < minDistance || d > maxDistance || !view.Sees(cell->position))
            continue;
        // Null without a prefab, a pool or an object from the pool; the cell then stays empty and
        // is tried again in a later pass.
        DorodEngine::Transform_o* made = SpawnAt(cell->prefab, cell->position);
        if (!Object_o::op_Implicit(made))
            continue;
        cell->instance = made;
        DorodEngine::GameObject_o* go = made->get_gameObject();
        cell->renderer = DorodEngine::GameObject_GetComponentOf<DorodEngine::SpriteRenderer_o>(go);
        renderers->Add(cell->renderer);
        go->SetActive(true);
        made->set_forward(forward);
        ++visible;
    }
    if (visible > peakVisible)
        peakVisible = visible;
}

void StarField_o::UpdateTwinkles()
{
    if (twinkles == nullptr || twinkleCount <= 0)
        return;
    // twinkleCount is public and can change after Awake sized the array, so the smaller of the two
    // bounds the loop.
    const int32_t oscillators = static_cast<int32_t>(twinkles->maxLength) < twinkleCount
                                    ? static_cast<int32_t>(twinkles->maxLength)
                                    : twinkleCount;
    const float dt = DorodEngine::Time_o::get_deltaTime();
    Twinkle_v* t = twinkles->Data();
    for (int32_t i = 0; i < oscillators; ++i)
    {
        // With twinkleCount 10, i = 4 gives 0.5 x 0.8 + 0.6 = 1 cycle a second, and the last
        // oscillator runs at 1.4.
        const float rate = static_cast<float>(i + 1) / static_cast<float>(twinkleCount) * 0.8f + 0.6f;
        t[i].Advance(rate * dt);
    }
    // No oscillator, no alpha to take.
    if (oscillators <= 0)
        return;
    const int32_t count = renderers->Count();
    for (int32_t j = 0; j < count; ++j)
    {
        DorodEngine::SpriteRenderer_o* sprite = renderers->At(j);
        if (!Object_o::op_Implicit(sprite))
            continue;
        DorodEngine::Color_v c = sprite->get_color();
        // The oscillator follows the sprite's place in renderers, not its cell: with 20
        // oscillators, entries 3 and 23 pulse together.
        c.a = t[j % oscillators].brightness;
        sprite->set_color(c);
    }
}
} // namespace SpaceShooter
