#include "Managed/Game/Menus/CameraBlender.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"

namespace SpaceShooter
{
using DorodEngine::Quaternion_v;
using DorodEngine::Vector3_v;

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

void CameraBlender_o::RefreshCounts()
{
    weightCount = weightSources->Count();
    offsetCount = offsetSources->Count();
}

void CameraBlender_o::AddBlendSource(CameraBlender_BlendWeightSource_o* weight, CameraBlender_BlendOffsetSource_o* offset)
{
    if (weight == nullptr || offset == nullptr)
        return;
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
    const int32_t o = BlendSourceIndex(offsetSources, offset);
    if (o >= 0)
        offsetSources->RemoveAt(o);
    RefreshCounts();
}

void CameraBlender_o::Blend()
{
    if (weightCount < 1)
        return;
    // The counts are those of the last registration change; a source that
    // went away since (a list changed behind them) is not read past its end.
    const int32_t weights = weightCount < weightSources->Count() ? weightCount : weightSources->Count();
    float sum = 0.0f;
    for (int32_t i = 0; i < weights; ++i)
        if (CameraBlender_BlendWeightSource_o* source = weightSources->At(i))
            sum += source->Invoke();
    if (!(sum > 0.0f))
        return;
    DorodEngine::Transform_o* view = DorodEngine::Object_o::op_Implicit(target) ? target : get_transform();
    const int32_t offsets = offsetCount < offsetSources->Count() ? offsetCount : offsetSources->Count();
    for (int32_t i = 0; i < offsets; ++i)
    {
        CameraBlender_BlendOffsetSource_o* source = offsetSources->At(i);
        if (source == nullptr)
            continue;
        Vector3_v point{};
        Vector3_v angles{};
        const float w = source->Invoke(&point, &angles);
        if (!(w > 0.0f))
            continue;
        const float share = w / sum;
        point = Vector3_v::op_Addition(point, Vector3_v::op_Multiply(Vector3_v{0.0f, 0.0f, 1.0f}, depth));
        const Vector3_v position = view->position();
        view->set_position(Vector3_v::op_Addition(
            position, Vector3_v::op_Multiply(Vector3_v::op_Subtraction(point, position), share)));
        view->set_rotation(Quaternion_v::Slerp(view->rotation(), Quaternion_v::Euler(angles), share));
    }
}

void CameraBlender_o::Update()
{
    Blend();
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
