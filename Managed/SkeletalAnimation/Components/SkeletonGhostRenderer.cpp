/*
 * Runs one pooled ghost from its placing to the end of its fade. Initialize gives the filter its
 * own copy of the mesh and starts one of two coroutines, which fade the shared colors array step
 * by step and upload it to that copy. EndFade then hides the object until the next Initialize,
 * while Cleanup removes it for good. Awake has to run first, since it makes the renderer and
 * filter.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonGhostRenderer.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Time.h"

namespace SkeletalAnimation
{
using namespace DorodEngine;

namespace
{
void GhostDestroy(Object_o* object)
{
    if (Application_o::isPlaying())
        Object_o::Destroy(object);
    else
        Object_o::DestroyImmediate(object);
}
} // namespace

void SkeletonGhostRenderer_o::Awake()
{
    GameObject_o* go = gameObject();
    meshRenderer = GameObject_AddComponentOf<MeshRenderer_o>(go);
    meshFilter = GameObject_AddComponentOf<MeshFilter_o>(go);
}

void SkeletonGhostRenderer_o::DestroyMeshCopy()
{
    if (!Object_o::op_Implicit(meshFilter))
        return;
    Mesh_o* held = meshFilter->get_sharedMesh();
    if (Object_o::op_Implicit(held))
        GhostDestroy(held);
    // Destroy takes effect only at the frame's end, so the filter is emptied now and a second call
    // finds no copy to destroy again.
    meshFilter->set_sharedMesh(nullptr);
}

void SkeletonGhostRenderer_o::Initialize(Mesh_o* mesh, vo::Array<Object_o*>* materials, Color32_v color, bool additive,
                                         float speed, int32_t sortingLayer, int32_t sortingOrder)
{
    // An earlier fade left running would go on fading the new colours and could end the new ghost
    // early.
    StopAllCoroutines();
    gameObject()->SetActive(true);
    meshRenderer->set_sharedMaterials(materials);
    meshRenderer->set_sortingLayerID(sortingLayer);
    meshRenderer->set_sortingOrder(sortingOrder);
    // A ghost re-initialised while still fading holds the copy it was given
    // before: destroy it, so that a wrapping pool keeps one copy per ghost.
    DestroyMeshCopy();
    Mesh_o* copy = static_cast<Mesh_o*>(Object_o::Instantiate(mesh));
    meshFilter->set_sharedMesh(copy);
    colors = copy->get_colors32();
    // A non-zero channel makes the colour replace every vertex's: {255, 255, 255, 0} sums to 765
    // and does so, {0, 0, 0, 0} keeps the copied colours.
    if (int32_t{color.r} + int32_t{color.g} + int32_t{color.b} + int32_t{color.a} > 0)
        for (uintptr_t i = 0; i < colors->maxLength; ++i)
            colors->Data()[i] = color;
    fadeRate = speed;
    // The coroutine runs to its first yield at once, so the colours first reach the mesh one fade
    // step on.
    StartCoroutine(additive ? FadeAdditive() : Fade());
}

void SkeletonGhostRenderer_o::EndFade()
{
    DestroyMeshCopy();
    gameObject()->SetActive(false);
}

vo::Enumerator SkeletonGhostRenderer_o::Fade()
{
    for (int32_t frame = 0; frame < kGhostFadeFrames; ++frame)
    {
        // Judged on the values before this step, so the loop ends one pass after the last alpha
        // reaches 0.
        bool done = true;
        Color32_v* c = colors->Data();
        for (uintptr_t i = 0; i < colors->maxLength; ++i)
        {
            if (c[i].a > 0)
                done = false;
            c[i] = Color32_v::Lerp(c[i], black, Time_o::get_deltaTime() * fadeRate);
        }
        meshFilter->get_sharedMesh()->set_colors32(colors);
        if (done)
            break;
        co_yield nullptr;
    }
    EndFade();
}

vo::Enumerator SkeletonGhostRenderer_o::FadeAdditive()
{
    for (int32_t frame = 0; frame < kGhostFadeFrames; ++frame)
    {
        bool done = true;
        Color32_v* c = colors->Data();
        for (uintptr_t i = 0; i < colors->maxLength; ++i)
        {
            if (c[i].r > 0 || c[i].g > 0 || c[i].b > 0)
                done = false;
            Color32_v target = black;
            target.a = c[i].a;
            c[i] = Color32_v::Lerp(c[i], target, Time_o::get_deltaTime() * fadeRate);
        }
        meshFilter->get_sharedMesh()->set_colors32(colors);
        if (done)
            break;
        co_yield nullptr;
    }
    EndFade();
}

void SkeletonGhostRenderer_o::Cleanup()
{
    // The mesh is an object of its own and would outlive the ghost's.
    if (Object_o::op_Implicit(meshFilter) && Object_o::op_Implicit(meshFilter->get_sharedMesh()))
        GhostDestroy(meshFilter->get_sharedMesh());
    GhostDestroy(gameObject());
}
} // namespace SkeletalAnimation
