/*
 * Builds the tube's wall as grid meshes and scrolls a chain of them past the viewer as an endless
 * loop. A section lays rings of vertices along its length and can borrow its first or last ring
 * from a neighbour, so that the two meet without a gap. The track builds the first section, then
 * copies of it, each joined to the end of the one before, and Scroll places or hides them from
 * their lengths. A neighbour has to be built before its rings are borrowed, and the track before
 * it is scrolled.
 */
#include "Managed/Game/Tube/TubeWallSection.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <algorithm>
#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Object_o;
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;

constexpr const char* kTubeWallSortingLayer = "Default";
constexpr float kTubeWallDegToRad = 0.017453292519943295f;
// The largest grid a section builds: its six indices a cell stay in 32 bits.
constexpr int64_t kTubeWallMaxVertices = 1 << 22;

// A missing array gives -1, which no grid size equals, so Build's reuse test fails for it without
// a separate null check.
template <class T> int32_t TubeWallLength(vo::Array<T>* a)
{
    return a != nullptr ? static_cast<int32_t>(a->maxLength) : -1;
}

// slot is the method's position in IRingSource, so the numbers Build passes have to keep step with
// the order of that interface: 3 and 4 are the vertex counts of the start and end ring, 5 and 6
// their vertices.
int32_t RingSourceInt(vo::Vo2ZozObject* source, int slot)
{
    return vo::CallInterface<int32_t()>(source, IRingSource_o::vo_Class(), slot);
}

Vector3_v RingSourceVertex(vo::Vo2ZozObject* source, int slot, int32_t j)
{
    return vo::CallInterface<Vector3_v(int32_t)>(source, IRingSource_o::vo_Class(), slot, j);
}

TubeWallSection_o* TubeWallFirstOf(DorodEngine::GameObject_o* go)
{
    return DorodEngine::Object_o::op_Implicit(go) ? DorodEngine::GameObject_GetComponentOf<TubeWallSection_o>(go) : nullptr;
}
} // namespace

// Looks the component up by interface, so anything that offers rings can be a neighbour, not only
// a wall section. Null means no neighbour, and Build then makes that ring itself.
vo::Vo2ZozObject* FindRingSource(DorodEngine::GameObject_o* owner)
{
    if (!DorodEngine::Object_o::op_Implicit(owner))
        return nullptr;
    DorodEngine::Component_o* found = owner->GetComponent(vo::ClassGetSystemType(IRingSource_o::vo_Class()));
    return DorodEngine::Object_o::op_Implicit(found) ? found : nullptr;
}

// Looks up the filter, renderer and starting mesh once; later calls return at the flag, so
// components added after the first Build are not picked up.
void TubeWallSection_o::EnsureInit()
{
    if (prepared)
        return;
    prepared = true;
    meshFilter = GetComponent<DorodEngine::MeshFilter_o>();
    meshRenderer = GetComponent<DorodEngine::Renderer_o>();
    if (DorodEngine::Object_o::op_Implicit(meshRenderer))
        meshRenderer->set_sortingLayerName(vo::StringNew(kTubeWallSortingLayer));
    if (DorodEngine::Object_o::op_Implicit(meshFilter))
        mesh = DorodEngine::Application_o::get_isPlaying() ? meshFilter->get_mesh() : meshFilter->get_sharedMesh();
}

void TubeWallSection_o::SetColor(float r, float g, float b, float a)
{
    // Stored before the renderer is looked at, so a colour set while there is none is kept and
    // Build applies it.
    color = DorodEngine::Color_v{r, g, b, a};
    if (!DorodEngine::Object_o::op_Implicit(meshRenderer))
        return;
    auto* material = vo::As<DorodEngine::Material_o>(meshRenderer->get_material());
    if (DorodEngine::Object_o::op_Implicit(material))
        material->set_color(color);
}

// The first ring comes from previous, or failing that from alternate, and the last ring from next;
// a ring without a source is a jittered circle like the rows between. The same settings and
// neighbours give the same wall again.
void TubeWallSection_o::Build(DorodEngine::GameObject_o* previous, DorodEngine::GameObject_o* next,
                              DorodEngine::GameObject_o* alternate)
{
    EnsureInit();
    vo::Vo2ZozObject* prev = FindRingSource(previous);
    vo::Vo2ZozObject* after = FindRingSource(next);
    vo::Vo2ZozObject* alt = FindRingSource(alternate);

    // Widened to 64 bits before adding and multiplying, so huge counts cannot wrap round to a
    // small product. The counts are also tested one by one, because two negative factors would
    // give a positive product. On failure the earlier mesh and arrays stay as they were.
    const int64_t vertexCount64 = (static_cast<int64_t>(ringCount) + 1) * (static_cast<int64_t>(sideCount) + 1);
    if (ringCount < 1 || sideCount < 1 || vertexCount64 > kTubeWallMaxVertices)
    {
        DorodEngine::Debug::LogError(
            vo::Format("TubeWallSection: {0} rings of {1} sides make no wall; nothing is built", ringCount, sideCount),
            this);
        return;
    }
    const int32_t columns = sideCount + 1;
    const int32_t count = static_cast<int32_t>(vertexCount64);
    const int32_t indexCount = ringCount * sideCount * 6;

    // The arrays are filled again only when they all have this grid's
    // lengths; anything else gets a new mesh.
    const bool reuse = DorodEngine::Object_o::op_Implicit(mesh) && mesh->get_vertexCount() == count &&
                       TubeWallLength(keptVertices) == count && TubeWallLength(keptUvs) == count &&
                       TubeWallLength(keptNormals) == count && TubeWallLength(keptTriangles) == indexCount;
    if (!reuse)
    {
        // The mesh and the four arrays are replaced together, so that GetVertex and the vertex
        // count describe the same grid.
        mesh = vo::New<DorodEngine::Mesh_o>();
        if (DorodEngine::Object_o::op_Implicit(meshFilter))
            meshFilter->set_mesh(mesh);
        keptVertices = vo::Array<Vector3_v>::New(static_cast<uintptr_t>(count));
        keptUvs = vo::Array<Vector2_v>::New(static_cast<uintptr_t>(count));
        keptNormals = vo::Array<Vector3_v>::New(static_cast<uintptr_t>(count));
        keptTriangles = vo::Array<int32_t>::New(static_cast<uintptr_t>(indexCount));
    }

    SetColor(color.r, color.g, color.b, color.a);
    // Seeding on every build makes the jitter repeat; without it a rebuilt wall would change
    // shape.
    random->SetSeed(randomSeed);

    Vector3_v* v = keptVertices->Data();
    Vector2_v* uv = keptUvs->Data();
    Vector3_v* normal = keptNormals->Data();
    const int32_t prevCount = prev != nullptr ? RingSourceInt(prev, 4) : 0;
    const int32_t altCount = alt != nullptr ? RingSourceInt(alt, 3) : 0;
    const int32_t nextCount = after != nullptr ? RingSourceInt(after, 3) : 0;
    const float step = 360.0f / static_cast<float>(sideCount);
    float w = 0.0f;
    for (int32_t i = 0; i <= ringCount; ++i)
    {
        // The last row takes the length itself, so rounding in the division cannot leave a gap
        // before the next section.
        const float z = i == ringCount ? sectionLength
                                       : sectionLength * static_cast<float>(i) / static_cast<float>(ringCount);
        for (int32_t j = 0; j <= sideCount; ++j)
        {
            const int32_t g = i * columns + j;
            // One draw a vertex, whatever the neighbours give.
            const float jitter = random->Range(-radiusJitter, radiusJitter);
            // Picks the neighbour's vertex for side j when the two have different side counts.
            // With 8 sides here and a ring of 17 vertices, j = 4 takes 4 x 17 / 8 = 8, halfway
            // round. As j is below sideCount here, the result stays below n.
            const auto sampled = [&](int32_t n) { return static_cast<int32_t>(static_cast<int64_t>(j) * n / sideCount); };
            Vector3_v p{};
            // The last column repeats the position of column 0, which closes the tube despite the
            // jitter. It is a vertex of its own because its u has to be 1 where column 0 has 0.
            if (j == sideCount)
                p = v[i * columns];
            else if (i == 0 && prev != nullptr)
                p = RingSourceVertex(prev, 6, sampled(prevCount));
            else if (i == 0 && alt != nullptr)
                p = RingSourceVertex(alt, 5, sampled(altCount));
            else if (i == ringCount && after != nullptr)
                p = RingSourceVertex(after, 5, sampled(nextCount));
            else
            {
                const float a = (w + step * static_cast<float>(j)) * kTubeWallDegToRad;
                const float r = wallRadius + jitter;
                p = Vector3_v{std::cos(a) * r, std::sin(a) * r, 0.0f};
            }
            // A borrowed vertex carries a depth from the neighbour's own space; only its x and y
            // are wanted.
            p.z = z;
            v[g] = p;
            // w becomes the angle at which this row really starts. If a borrowed ring begins at 30
            // degrees and twistPerRow is 5, the next row starts at 35, so the columns carry on
            // from the neighbour instead of twisting sharply.
            if (j == 0)
                w = GameUtil_o::Angle360(p.x, p.y);
            // Points at the axis, since the wall is seen from inside; the slopes made by the
            // jitter are left out.
            normal[g] = DorodEngine::Vector3_v::Normalize(Vector3_v{-p.x, -p.y, 0.0f});
            uv[g] = Vector2_v{static_cast<float>(j) / static_cast<float>(sideCount),
                              static_cast<float>(i) / static_cast<float>(ringCount)};
        }
        w += twistPerRow;
    }

    int32_t* index = keptTriangles->Data();
    int32_t k = 0;
    for (int32_t row = 0; row < ringCount; ++row)
        for (int32_t j = 0; j < sideCount; ++j)
        {
            // a is a vertex of this row and b the one in the same column a row further. With 8
            // sides there are 9 columns, so the first cell gives the triangles 0, 9, 1 and 1, 9,
            // 10. This winding faces the axis, as the normals do.
            const int32_t a = j + columns * row;
            const int32_t b = j + columns * (row + 1);
            index[k++] = a;
            index[k++] = b;
            index[k++] = a + 1;
            index[k++] = a + 1;
            index[k++] = b;
            index[k++] = b + 1;
        }
    // The vertices go in before the triangles, whose indices refer to them.
    mesh->set_vertices(keptVertices);
    mesh->set_uv(keptUvs);
    mesh->set_normals(keptNormals);
    mesh->set_triangles(keptTriangles);
}

float TubeWallSection_o::get_Length() { return sectionLength; }

int32_t TubeWallSection_o::get_VertexCount()
{
    return DorodEngine::Object_o::op_Implicit(mesh) ? mesh->get_vertexCount() : 0;
}

// Gives the zero vector when there is no mesh or the index is out of range, so a neighbour asking
// for a bad vertex gets a point on the axis rather than a failure.
Vector3_v TubeWallSection_o::GetVertex(int32_t index)
{
    if (!DorodEngine::Object_o::op_Implicit(mesh))
        return Vector3_v{};
    // The section's own array is what it gave the mesh; reading the mesh
    // back copies every vertex.
    vo::Array<Vector3_v>* vertices = keptVertices != nullptr ? keptVertices : mesh->get_vertices();
    if (vertices == nullptr || index < 0 || index >= static_cast<int32_t>(vertices->maxLength))
        return Vector3_v{};
    return vertices->Data()[index];
}

// Counts the repeated seam vertex too: 8 sides give 9.
int32_t TubeWallSection_o::get_StartRingCount() { return sideCount + 1; }
int32_t TubeWallSection_o::get_EndRingCount() { return sideCount + 1; }
Vector3_v TubeWallSection_o::GetStartRingVertex(int32_t j) { return GetVertex(j); }

Vector3_v TubeWallSection_o::GetEndRingVertex(int32_t j)
{
    // Skips ringCount whole rows to reach the last one: with 4 rings of 8 sides it starts at index
    // 36. The 64-bit product keeps large counts from overflowing on the way.
    return GetVertex(static_cast<int32_t>(j + static_cast<int64_t>(ringCount) * (sideCount + 1)));
}

// Builds the first section and the sections below it, then appends copyCount copies end to end.
// With all lengths 10 and three copies, these stand at 10, 20 and 30, loopLength is 30 and
// totalLength 40.
void TubeTrack_o::Build(DorodEngine::GameObject_o* first, int32_t copyCount)
{
    if (!DorodEngine::Object_o::op_Implicit(first))
        return;
    TubeWallSection_o* section = TubeWallFirstOf(first);
    if (!DorodEngine::Object_o::op_Implicit(section))
    {
        visibleEnd = 0.0f;
        return;
    }
    firstSection = section;
    section->Build(nullptr, nullptr, nullptr);
    section->get_transform()->set_localPosition(Vector3_v{});
    auto* inner = DorodEngine::GameObject_GetComponentsInChildrenOf<TubeWallSection_o>(first, true);
    for (uintptr_t i = 0; inner != nullptr && i < inner->maxLength; ++i)
    {
        TubeWallSection_o* child = inner->At(i);
        // The search can return the section itself, which is already built and must not be built
        // again as its own child.
        if (child == section || !DorodEngine::Object_o::op_Implicit(child))
            continue;
        child->Build(nullptr, nullptr, child->startNeighbour);
        child->get_transform()->set_localPosition(Vector3_v{});
    }
    if (copies == nullptr)
        copies = TubeWallSectionList::New();
    loopLength = 0.0f;
    TubeWallSection_o* previous = section;
    DorodEngine::Transform_o* parent = section->get_transform()->get_parent();
    for (int32_t n = 0; n < copyCount; ++n)
    {
        auto* copyObject = vo::As<DorodEngine::GameObject_o>(DorodEngine::Object_o::Instantiate(first));
        TubeWallSection_o* copy = TubeWallFirstOf(copyObject);
        // Stops rather than skips, because the next copy needs this one's end ring and position.
        if (!DorodEngine::Object_o::op_Implicit(copy))
            break;
        copy->get_transform()->SetParent(parent, false);
        copies->Add(copy);
        // previous was finished in the round before, so its end ring can be read now.
        copy->Build(previous->get_gameObject(), nullptr, nullptr);
        const float z = previous->get_transform()->get_localPosition().z + previous->get_Length();
        copy->get_transform()->set_localPosition(Vector3_v{0.0f, 0.0f, z});
        // The first section is left out, since it passes only once and the copies alone repeat.
        loopLength += copy->get_Length();
        previous = copy;
    }
    totalLength = loopLength + section->get_Length();
    visibleEnd = 0.0f;
}

// Moves the track by offset, where negative values bring it towards the viewer and positive ones
// count as 0. Sections that end beyond limit are hidden, and a limit of -1 shows everything.
// visibleEnd becomes the furthest depth covered.
void TubeTrack_o::Scroll(float offset, float limit)
{
    if (!DorodEngine::Object_o::op_Implicit(firstSection))
        return;
    const float c = std::min(offset, 0.0f);
    visibleEnd = 0.0f;
    const float firstLength = firstSection->get_Length();
    const int32_t n = copies != nullptr ? copies->Count() : 0;
    const auto place = [](TubeWallSection_o* s, float z) {
        DorodEngine::GameObject_o* go = s->get_gameObject();
        if (!go->get_activeSelf())
            go->SetActive(true);
        s->get_transform()->set_localPosition(Vector3_v{0.0f, 0.0f, z});
    };
    const auto hide = [](TubeWallSection_o* s) {
        DorodEngine::GameObject_o* go = s->get_gameObject();
        if (go->get_activeSelf())
            go->SetActive(false);
    };
    if (firstLength > -c)
    {
        // The first section still in view: everything in a row behind it.
        firstSection->get_transform()->set_localPosition(Vector3_v{0.0f, 0.0f, c});
        visibleEnd = c + firstLength;
        float s = firstLength;
        for (int32_t k = 0; k < n; ++k)
        {
            TubeWallSection_o* copy = copies->At(k);
            if (!DorodEngine::Object_o::op_Implicit(copy))
                continue;
            const float u = copy->get_Length();
            // limit is measured from the start of the first section, not from the viewer. With all
            // lengths 10, limit 25 and offset -4, the first copy ends at 20 and is placed at 6,
            // the second ends at 30 and is hidden, and visibleEnd is 16.
            if (limit != -1.0f && s + u > limit)
                hide(copy);
            else
            {
                place(copy, c + s);
                visibleEnd = c + s + u;
            }
            // A hidden copy still takes up its length, so those after it keep their places.
            s += u;
        }
        return;
    }
    // The first section has passed: the copies wrap around the loop.
    firstSection->get_transform()->set_localPosition(Vector3_v{0.0f, 0.0f, -firstLength});
    const float period = loopLength;
    // Brings the loop's start into the range above -period up to 0. With a first length of 10, a
    // period of 30 and c = -55, c + firstLength is -45 and h becomes -15.
    const float h = std::fmod(std::fmod(c + firstLength, period) - period, period);
    float s = 0.0f;
    for (int32_t k = 0; k < n; ++k)
    {
        TubeWallSection_o* copy = copies->At(k);
        if (!DorodEngine::Object_o::op_Implicit(copy))
            continue;
        const float u = copy->get_Length();
        const float near = h + s;
        // Equals near - c, the distance along the track from its very start, laps included, so
        // limit means the same as in the branch above.
        const float distance = firstLength - (c + firstLength - h) + s;
        // Used on this lap while its far end is still ahead of depth 0. With h = -15 and lengths
        // of 10, the second copy covers -5 to 5 and stays.
        if ((limit == -1.0f || limit >= distance + u) && near + u > 0.0f)
        {
            place(copy, near);
            visibleEnd = std::max(visibleEnd, near + u);
        }
        else if (limit == -1.0f || limit >= period + distance + u)
        {
            // Otherwise it goes to the far end of the loop: the first copy, at -15 to -5, moves to
            // 15 and visibleEnd becomes 25.
            place(copy, period + near);
            visibleEnd = std::max(visibleEnd, period + near + u);
        }
        else
            hide(copy);
        s += u;
    }
}

void TubeTrack_o::SetColor(float r, float g, float b, float a)
{
    if (DorodEngine::Object_o::op_Implicit(firstSection))
    {
        firstSection->SetColor(r, g, b, a);
        // Inactive children are included, so they have the right colour when shown later; the
        // first section is skipped because it has just been set.
        auto* inner =
            DorodEngine::GameObject_GetComponentsInChildrenOf<TubeWallSection_o>(firstSection->get_gameObject(), true);
        for (uintptr_t i = 0; inner != nullptr && i < inner->maxLength; ++i)
            if (inner->At(i) != firstSection && DorodEngine::Object_o::op_Implicit(inner->At(i)))
                inner->At(i)->SetColor(r, g, b, a);
    }
    for (int32_t k = 0; copies != nullptr && k < copies->Count(); ++k)
        if (DorodEngine::Object_o::op_Implicit(copies->At(k)))
            copies->At(k)->SetColor(r, g, b, a);
}

// The first section stands for the whole track; without one the result is all zeros.
DorodEngine::Color_v TubeTrack_o::GetColor()
{
    return DorodEngine::Object_o::op_Implicit(firstSection) ? firstSection->color : DorodEngine::Color_v{};
}

float TubeTrack_o::get_TotalLength() { return totalLength; }
void TubeTrack_o::set_TotalLength(float value) { totalLength = value; }
float TubeTrack_o::get_LoopLength() { return loopLength; }
void TubeTrack_o::set_LoopLength(float value) { loopLength = value; }
float TubeTrack_o::get_VisibleEnd() { return visibleEnd; }
void TubeTrack_o::set_VisibleEnd(float value) { visibleEnd = value; }
TubeWallSection_o* TubeTrack_o::get_FirstSection() { return firstSection; }
} // namespace SpaceShooter
