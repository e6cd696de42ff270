/*
 * Blends a transform's pose each frame from delegates registered in pairs, a weight and an offset.
 * Registration edits two lists made in Constructor and then refreshes the counts. Blend first sums
 * the weight sources, then calls the offset sources and lets each pull the pose by its share of
 * that sum. PlaceOnPathA bypasses the weights and puts the target straight on pathA. Both routes
 * use depth, which Start takes from the target.
 */
#include "Managed/Game/Menus/CameraBlender.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter
{
using DorodEngine::Quaternion_v;
using DorodEngine::Vector3_v;

// Gives the class its short name and declaring type, so that type information shows a delegate
// nested in CameraBlender.
void CameraBlender_BlendWeightSource_Hook(vo::ClassInfo* klass)
{
    klass->name = "BlendWeightSource";
    klass->declaringType = CameraBlender_o::vo_Class();
}

void CameraBlender_BlendOffsetSource_Hook(vo::ClassInfo* klass)
{
    klass->name = "BlendOffsetSource";
    klass->declaringType = CameraBlender_o::vo_Class();
}

namespace
{
// Delegate equality as the class library has it for a single delegate: the
// same target and the same method.
bool BlendSourceEquals(const vo::Vo2ZozDelegate* a, const vo::Vo2ZozDelegate* b)
{
    return a != nullptr && b != nullptr && a->target == b->target && a->method == b->method;
}

template <class List, class Delegate> int32_t BlendSourceIndex(List* list, Delegate* source)
{
    for (int32_t i = 0; i < list->Count(); ++i)
        if (BlendSourceEquals(list->At(i), source))
            return i;
    return -1;
}
} // namespace

void CameraBlender_o::Constructor()
{
    weightSources = BlendWeightSourceList::New();
    offsetSources = BlendOffsetSourceList::New();
}

// Blend is bounded by these counts, so adding to a list without this call leaves the new source
// unread.
void CameraBlender_o::RefreshCounts()
{
    weightCount = weightSources->Count();
    offsetCount = offsetSources->Count();
}

void CameraBlender_o::AddBlendSource(CameraBlender_BlendWeightSource_o* weight, CameraBlender_BlendOffsetSource_o* offset)
{
    if (weight == nullptr || offset == nullptr)
        return;
    // The lists are checked apart and may differ in length: two weight methods sharing one offset
    // source give counts 2 and 1.
    if (BlendSourceIndex(weightSources, weight) < 0)
        weightSources->Add(weight);
    if (BlendSourceIndex(offsetSources, offset) < 0)
        offsetSources->Add(offset);
    RefreshCounts();
}

void CameraBlender_o::RemoveBlendSource(CameraBlender_BlendWeightSource_o* weight,
                                        CameraBlender_BlendOffsetSource_o* offset)
{
    if (weight == nullptr || offset == nullptr)
        return;
    const int32_t w = BlendSourceIndex(weightSources, weight);
    if (w >= 0)
        weightSources->RemoveAt(w);
    // A shared offset source goes with the first pair removed, even if another pair's weight stays
    // listed.
    const int32_t o = BlendSourceIndex(offsetSources, offset);
    if (o >= 0)
        offsetSources->RemoveAt(o);
    RefreshCounts();
}

void CameraBlender_o::Blend()
{
    Blend(DorodEngine::Object_o::op_Implicit(target) ? target : get_transform(), depth);
}

void CameraBlender_o::Blend(DorodEngine::Transform_o* view, float baseDepth)
{
    if (weightCount < 1 || !DorodEngine::Object_o::op_Implicit(view))
        return;
    // The counts are those of the last registration change; a source that
    // went away since (a list changed behind them) is not read past its end.
    const int32_t weights = weightCount < weightSources->Count() ? weightCount : weightSources->Count();
    float sum = 0.0f;
    for (int32_t i = 0; i < weights; ++i)
        if (CameraBlender_BlendWeightSource_o* source = weightSources->At(i))
            sum += source->Invoke();
    // Written as a negated test so that a NaN sum also stops here, before the division below.
    if (!(sum > 0.0f))
        return;
    const int32_t offsets = offsetCount < offsetSources->Count() ? offsetCount : offsetSources->Count();
    // One pose for the pass: a source that leaves it unwritten sees the last.
    Vector3_v point{};
    Vector3_v angles{};
    // Each source moves the pose the one before it left; the transform is
    // read once and written once (no source reads the view's own pose).
    Vector3_v position{};
    Quaternion_v rotation{};
    bool moved = false;
    for (int32_t i = 0; i < offsets; ++i)
    {
        CameraBlender_BlendOffsetSource_o* source = offsetSources->At(i);
        if (source == nullptr)
            continue;
        // The weight used for the pull is the one returned with the pose; the weight sources
        // supply the divisor.
        const float w = source->Invoke(&point, &angles);
        if (!(w > 0.0f))
            continue;
        // Read late, so a pass in which no source pulls leaves the transform unwritten.
        if (!moved)
        {
            position = view->position();
            rotation = view->rotation();
            moved = true;
        }
        // Shares apply in turn, so order matters: from x = 0 with two weights of 1 and depth
        // aside, goals 8 then 0 end at 2, while 0 then 8 end at 4.
        const float share = w / sum;
        const Vector3_v goal = Vector3_v::op_Addition(point, Vector3_v::op_Multiply(Vector3_v{0.0f, 0.0f, 1.0f}, baseDepth));
        position = Vector3_v::op_Addition(position, Vector3_v::op_Multiply(Vector3_v::op_Subtraction(goal, position), share));
        rotation = Quaternion_v::Slerp(rotation, Quaternion_v::Euler(angles), share);
    }
    if (!moved)
        return;
    view->set_position(position);
    view->set_rotation(rotation);
}

void CameraBlender_o::Start()
{
    // Without a target the serialized depth stays in use.
    if (DorodEngine::Object_o::op_Implicit(target))
        depth = target->position().z;
}

void CameraBlender_o::Update()
{
    Blend(DorodEngine::Object_o::op_Implicit(target) ? target : get_transform(), depth);
}

void CameraBlender_o::PlaceOnPathA(float t)
{
    // Recorded before clamping: t = 1.4 is kept as 1.4 while the target is placed at 1.
    lastTimeA = t;
    PlaceAt(target, pathA, depth, t);
}

void CameraBlender_o::PlaceAt(DorodEngine::Transform_o* transform, ChildCurvePath_o* path, float baseDepth, float t)
{
    if (!DorodEngine::Object_o::op_Implicit(path) || !DorodEngine::Object_o::op_Implicit(transform))
        return;
    const float u = GameUtil_o::ClampBetween(t, 0.0f, 1.0f);
    transform->set_position(Vector3_v::op_Addition(path->GetPosition(u), Vector3_v{0.0f, 0.0f, baseDepth}));
    // Subtracts angle by angle: a path angle of 30 about z with the path object turned by 10 gives
    // 20.
    transform->set_eulerAngles(Vector3_v::op_Subtraction(path->GetEuler(u), path->get_transform()->localEulerAngles()));
}

namespace
{
// Without a path the weight is still returned and both outputs are left as they came, so the
// caller must set them beforehand.
float BlenderPathPose(ChildCurvePath_o* path, float t, float weight, Vector3_v* position, Vector3_v* angles)
{
    if (!DorodEngine::Object_o::op_Implicit(path))
        return weight;
    *position = path->GetPosition(t);
    *angles = Vector3_v::op_Subtraction(path->GetEuler(t), path->get_transform()->localEulerAngles());
    return weight;
}
} // namespace

float CameraBlender_o::GetWeightA()
{
    return pathWeightA;
}

// Has the shape of BlendOffsetSource, as GetWeightA has that of BlendWeightSource, so the two can
// be registered as a pair.
float CameraBlender_o::GetPoseA(Vector3_v* position, Vector3_v* angles)
{
    lastTimeA = pathTimeA;
    return BlenderPathPose(pathA, pathTimeA, pathWeightA, position, angles);
}

float CameraBlender_o::GetWeightB()
{
    return pathWeightB;
}

float CameraBlender_o::GetPoseB(Vector3_v* position, Vector3_v* angles)
{
    lastTimeB = pathTimeB;
    return BlenderPathPose(pathB, pathTimeB, pathWeightB, position, angles);
}

float CameraBlender_o::get_LastTimeA()
{
    return lastTimeA;
}

float CameraBlender_o::get_LastTimeB()
{
    return lastTimeB;
}

int32_t CameraBlender_o::get_WeightCount()
{
    return weightCount;
}

int32_t CameraBlender_o::get_OffsetCount()
{
    return offsetCount;
}
} // namespace SpaceShooter
