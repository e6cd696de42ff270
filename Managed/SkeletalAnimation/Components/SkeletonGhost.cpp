/*
 * Leaves a trail of ghosts, copies of the current mesh, behind a skeleton. Start makes a fixed
 * pool of inactive ghost objects and listens to the animation's events. Update takes the next pool
 * entry whenever the interval has passed and hands it the mesh and ghost versions of the
 * materials. Events switch the trail and change its interval and colour. The ghost materials are
 * shared across the pool, one for each source material, and OnDestroy cleans up both.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonGhost.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAnimation.h"
#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <string>

namespace SkeletalAnimation
{
using namespace DorodEngine;

namespace
{
// Besides the space this takes the range from tab to carriage return, which includes line feed,
// vertical tab and form feed.
bool GhostHexSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Gives 0 to 15, or -1 for a character that is no hex digit, which the caller turns into the
// format error.
int32_t GhostHexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

[[noreturn]] void RaiseGhostColorFormat()
{
    RaiseMessage(vo::corlib::FormatException(), {"Input string was not in a correct format."});
}

// Byte.Parse(pair, NumberStyles.HexNumber): white space may stand around
// the digits, nothing else.
uint8_t GhostHexByte(const std::u16string& text, size_t start)
{
    size_t begin = start, end = start + 2;
    while (begin < end && GhostHexSpace(text[begin]))
        ++begin;
    while (end > begin && GhostHexSpace(text[end - 1]))
        --end;
    // A pair of white space has no digits left and raises, while "f " is read as 15.
    if (begin == end)
        RaiseGhostColorFormat();
    int32_t value = 0;
    for (size_t i = begin; i < end; ++i)
    {
        const int32_t digit = GhostHexDigit(text[i]);
        if (digit < 0)
            RaiseGhostColorFormat();
        // "3f" gives 3, then 3 x 16 + 15 = 63. Two digits reach 255 at most, so the cast below
        // loses nothing.
        value = value * 16 + digit;
    }
    return static_cast<uint8_t>(value);
}

// Destroy is meant for play mode; outside it the object has to go at once through
// DestroyImmediate.
void GhostDestroyObject(Object_o* object)
{
    if (Application_o::isPlaying())
        Object_o::Destroy(object);
    else
        Object_o::DestroyImmediate(object);
}
} // namespace

Color32_v SkeletonGhost_o::HexToColor(vo::Vo2ZozString* hex)
{
    // The length is taken with the marker still in the text. Shorter input gives magenta; input
    // that falls below six characters later, when the marker is removed, raises instead.
    if (vo::NullCheck(hex)->length < 6)
        return Color32_v{255, 0, 255, 255};
    std::u16string text;
    const std::u16string marker(kGhostColorMarker, kGhostColorMarker + std::char_traits<char>::length(kGhostColorMarker));
    const std::u16string whole(hex->chars, hex->chars + hex->length);
    // Drops every occurrence of the marker in one pass from left to right. The marker must not be
    // empty, or i would never advance.
    for (size_t i = 0; i < whole.size();)
    {
        if (whole.compare(i, marker.size(), marker) == 0)
        {
            i += marker.size();
            continue;
        }
        text.push_back(whole[i++]);
    }
    // The marker removed, fewer than six characters are no colour.
    if (text.size() < 6)
        RaiseGhostColorFormat();
    Color32_v color{GhostHexByte(text, 0), GhostHexByte(text, 2), GhostHexByte(text, 4), 255};
    // Alpha is read from exactly eight characters: "ff800040" gives 255, 128, 0, 64. Seven or more
    // than eight keep alpha at 255, and the extra characters are ignored.
    if (text.size() == 8)
        color.a = GhostHexByte(text, 6);
    return color;
}

void SkeletonGhost_o::Start()
{
    if (!Object_o::op_Implicit(ghostShader))
        ghostShader = Shader_o::Find(vo::StringNew(kGhostShaderName));
    sourceRenderer = GetComponent<SkeletonRenderer_o>();
    meshFilter = GetComponent<MeshFilter_o>();
    meshRenderer = GetComponent<MeshRenderer_o>();
    // The first ghost waits for a full interval, too.
    nextSpawnTime = Time_o::get_time() + spawnInterval;

    // No pool is no trail: Update then never indexes it.
    if (maxGhosts <= 0)
    {
        Debug_o::LogWarning(vo::StringNew(kNoGhostPool), this);
        pool = vo::Array<SkeletonGhostRenderer_o*>::New(0);
    }
    else
    {
        pool = vo::Array<SkeletonGhostRenderer_o*>::New(uintptr_t(maxGhosts));
        vo::Vo2ZozString* name = vo::StringConcat(gameObject()->get_name(), vo::StringNew(kGhostNameSuffix));
        for (int32_t i = 0; i < maxGhosts; ++i)
        {
            auto* go = vo::New<GameObject_o>(name);
            pool->Data()[i] = GameObject_AddComponentOf<SkeletonGhostRenderer_o>(go);
            // Pool objects stay inactive until there is something for them to show.
            go->SetActive(false);
            go->set_hideFlags(1);
        }
    }

    // The result is null for a missing renderer or one of another kind; the trail then works
    // without events.
    auto* animation = vo::As<SkeletonAnimation_o>(sourceRenderer);
    if (animation != nullptr && animation->state != nullptr)
        animation->state->add_Event(
            EventDelegate_o::New(this, vo::ClassGetMethod(SkeletonGhost_o::vo_Class(), "OnGhostEvent", 3)));
}

Material_o* SkeletonGhost_o::GhostMaterialOf(Material_o* source)
{
    // An empty submesh (a separator slot's first) has no material: nor has
    // its ghost.
    if (source == nullptr)
        return nullptr;
    Material_o* ghost = nullptr;
    // A cached ghost material is answered as it is: ghostShader and textureFade are applied when
    // it is made, and later changes to them do not reach it.
    if (ghostMaterials->TryGetValue(source, &ghost))
        return ghost;
    ghost = vo::New<Material_o>(source);
    ghost->set_shader(ghostShader);
    ghost->set_color(Color_v::get_white());
    vo::Vo2ZozString* fade = vo::StringNew(kTextureFadeProperty);
    // The shader can be chosen on the component, so the property may not exist.
    if (ghost->HasProperty(fade))
        ghost->SetFloat(fade, textureFade);
    ghostMaterials->Set(source, ghost);
    return ghost;
}

void SkeletonGhost_o::Update()
{
    // At most one ghost is made per frame, however short the interval.
    if (!ghostsOn || Time_o::get_time() < nextSpawnTime || pool == nullptr || pool->maxLength == 0)
        return;
    SkeletonGhostRenderer_o* ghost = pool->Data()[poolIndex];

    vo::Array<Object_o*>* materials = meshRenderer->get_sharedMaterials();
    for (uintptr_t i = 0; i < materials->maxLength; ++i)
    {
        // CastClass lets null through, which GhostMaterialOf answers with null, so the materials
        // stay lined up with the submeshes.
        auto* source = static_cast<Material_o*>(vo::CastClass(materials->Data()[i], Material_o::vo_Class()));
        materials->Data()[i] = GhostMaterialOf(source);
    }

    Transform_o* ghostTransform = ghost->transform();
    // The ghost is a child just long enough for the local values below to lay it over the source,
    // shifted by depthOffset. Detaching it keeps its world pose, so it stays behind when the
    // source moves on.
    ghostTransform->SetParent(transform());
    const int32_t order = meshRenderer->get_sortingOrder();
    // Unless the order is shared, the ghost goes one below the source: 5 becomes 4, which draws it
    // behind.
    ghost->Initialize(meshFilter->get_sharedMesh(), materials, ghostColor, additive, fadeRate,
                      meshRenderer->get_sortingLayerID(), sameSortingOrder ? order : order - 1);
    ghostTransform->set_localPosition(Vector3_v{0.0f, 0.0f, depthOffset});
    ghostTransform->set_localRotation(Quaternion_v::get_identity());
    ghostTransform->set_localScale(Vector3_v::get_one());
    ghostTransform->SetParent(nullptr);

    // The pool is used as a ring: with three ghosts the index runs 0, 1, 2, 0, so the oldest is
    // taken again even if it is still showing.
    poolIndex += 1;
    if (poolIndex >= int32_t(pool->maxLength))
        poolIndex = 0;
    // Counted from now and not from the time that was due, so a long frame is not followed by a
    // burst of ghosts.
    nextSpawnTime = Time_o::get_time() + spawnInterval;
}

void SkeletonGhost_o::OnGhostEvent(AnimationState_o*, int32_t, SkeletonEvent_o* e)
{
    if (!vo::StringTextEquals(vo::NullCheck(vo::NullCheck(e)->data)->name, vo::StringNew(kGhostEventName)))
        return;
    // The event's int switches the trail: above 0 is on. A float of 0 or less keeps the present
    // interval, and a null string keeps the present colour.
    ghostsOn = e->intValue > 0;
    if (e->floatValue > 0.0f)
        spawnInterval = e->floatValue;
    if (e->stringValue != nullptr)
        ghostColor = HexToColor(e->stringValue);
}

void SkeletonGhost_o::SetGhostsOn(float value)
{
    // Ghosts already placed are not touched by switching off; only new ones stop.
    ghostsOn = value > 0.0f;
}

void SkeletonGhost_o::OnDestroy()
{
    // The pool is null if Start never ran.
    if (pool != nullptr)
        for (uintptr_t i = 0; i < pool->maxLength; ++i)
            // A ghost unloaded with its scene before this component is gone
            // already: only the live ones clean up.
            if (Object_o::op_Implicit(pool->Data()[i]))
                pool->Data()[i]->Cleanup();
    // These materials were created by GhostMaterialOf, so they are destroyed here explicitly,
    // after the ghosts that use them have been cleaned up.
    for (auto it = ghostMaterials->Begin(); it.MoveNext();)
        if (Object_o::op_Implicit(it.Value()))
            GhostDestroyObject(it.Value());
}
} // namespace SkeletalAnimation
