// Fuzzes a controller playing: the input holds an animator controller's and
// two animation clips' stored bytes (each behind its u32 length), read by
// the streamed reader into registered objects; the controller's clip list
// becomes the two clips and its constant is checked against them (dropped
// when it fails). A controller playable in a graph then plays it for ten
// frames, the rest of the input giving each frame's time, a parameter
// change and now and then a state request, and evaluates both passes of its
// branch over the values of the clips' binding set (every animation
// playable bound again each frame). Whatever the bytes, nothing is
// read or written outside the records and every frame ends.
//
// The seeds hold the three-layer controller of the controller playable's
// tests and its two clips as the engine writes them: one plain run, one with
// state requests (layer -1, a negative infinite offset, a frame of an odd
// time), and one whose layer names a machine past the end (dropped).
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animus/MotionOutput.h"
#include "Runtime/Animation/Animus/ValueArray.h"
#include "Runtime/Animation/ClipBindingSet.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Animus/ControllerConstant.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Director/DirectorScheduler.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"

#include <cmath>
#include <cstring>

namespace
{
struct ControllerFuzzBytes
{
    const uint8_t* data;
    size_t size;

    uint32_t U32()
    {
        uint32_t value = 0;
        const size_t n = size < 4 ? size : 4;
        std::memcpy(&value, data, n);
        data += n;
        size -= n;
        return value;
    }
    uint8_t U8()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    float F32()
    {
        const uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    // The next length-prefixed piece (cut to what is left).
    dynamic_array<uint8_t> Piece()
    {
        size_t length = U32();
        if (length > size)
            length = size;
        dynamic_array<uint8_t> piece(kMemSerialization);
        piece.assign(data, data + length);
        data += length;
        size -= length;
        return piece;
    }
};

template <class T>
T* ReadFuzzedObject(const dynamic_array<uint8_t>& bytes)
{
    auto* object = static_cast<T*>(
        Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    dynamic_array<uint8_t> copy(bytes);
    MemoryCacheReader source(copy);
    StreamedBinaryReader reader(0, kMemDefault);
    reader.GetCachedReader().InitRead(source, 0, copy.size());
    object->Transfer(reader);
    reader.GetCachedReader().End();
    return object;
}
// Binds every animation playable of the branch below playable that is not
// bound or asks to be bound again (a clip playable given another clip).
void BindFuzzedBranch(Playable* playable, const AnimationPlayableBindingContext& context)
{
    if (!IsRealPlayable(playable))
        return;
    if (auto* animation = dynamic_cast<AnimationPlayable*>(playable))
        if (animation->GetNeedsRebinding() || !animation->AreBindingsAllocated())
        {
            animation->DeallocateBindings();
            animation->Bind(context);
        }
    for (int32_t port = 0; port < playable->GetInputCount(); ++port)
        BindFuzzedBranch(playable->GetInput(port), context);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    StartEngineClassesForTests();
    ControllerFuzzBytes input{data, size};
    const dynamic_array<uint8_t> controllerBytes = input.Piece();
    const dynamic_array<uint8_t> clipBytes[2] = {input.Piece(), input.Piece()};

    AnimationClip* clips[2];
    for (int c = 0; c < 2; ++c)
    {
        clips[c] = ReadFuzzedObject<AnimationClip>(clipBytes[c]);
        clips[c]->AwakeAfterLoad(0);
    }
    AnimatorController* controller = ReadFuzzedObject<AnimatorController>(controllerBytes);
    controller->GetAnimationClipsForEdit().clear();
    for (AnimationClip* clip : clips)
        controller->GetAnimationClipsForEdit().push_back(PPtr<AnimationClip>(clip));
    if (const animus::ControllerConstant* constant = controller->GetControllerConstant(false))
    {
        core::string field;
        if (!animus::ValidateControllerConstant(*constant, 2, field))
            controller->SetControllerConstant(nullptr, 0);
    }

    // The binding set of the two clips gives the values the passes write.
    controller->AwakeAfterLoad(0);
    const ClipBindingSet* bindingSet = controller->GetBindingSet();
    animus::ClipSet* clipSet = bindingSet ? bindingSet->clipSet : nullptr;
    const animus::ValueArrayConstant* table = clipSet ? clipSet->valueTable : nullptr;
    animus::memory::AnimusAllocator allocator(kMemAnimation);
    animus::ValueArray* defaults = table ? animus::CreateValueArray(table, allocator) : nullptr;
    animus::ValueArray* values = table ? animus::CreateValueArray(table, allocator) : nullptr;
    animus::ValueArrayMask* mask = table ? animus::CreateValueArrayMask(table, allocator) : nullptr;

    InitializeDirector();
    PlayableGraph* graph = PlayableGraph::Create().Get();
    auto* playable = new AnimatorControllerPlayable();
    graph->AddPlayable(playable);
    playable->SetAnimatorController(controller);
    // Half the inputs evaluate with root motion: the clips sample their
    // previous time too and the mixers blend the motion records.
    const bool rootMotion = (size & 1) != 0;
    AnimationPlayableBindingContext binding;
    binding.rootMotion = rootMotion;
    binding.valueConstant = table;
    binding.defaultValues = defaults;
    binding.clipSet = clipSet;
    if (defaults && values && mask)
        BindFuzzedBranch(playable, binding);
    AnimationPlayableEvaluationContext evaluation;
    evaluation.valueConstant = table;
    evaluation.defaultValues = defaults;
    evaluation.rootMotion = rootMotion;
    animus::MotionOutput motion;
    AnimationPlayableTargetRequest request;
    AnimationPlayableEvaluationOutput output;
    output.values = values;
    output.mask = mask;
    output.motion = rootMotion ? &motion : nullptr;

    const animus::ControllerConstant* constant = playable->GetMemory().constant;
    const animus::ValueArrayConstant* parameters = constant ? constant->m_Values.Get() : nullptr;
    for (int frame = 0; frame < 10; ++frame)
    {
        const uint8_t pick = input.U8();
        const float value = input.F32();
        if (parameters && parameters->m_ValueArray.count)
        {
            const animus::ValueConstant& entry = parameters->m_ValueArray[pick % parameters->m_ValueArray.count];
            switch (entry.m_Type)
            {
                case animus::kFloatType: playable->SetFloat(entry.m_ID, value); break;
                case animus::kInt32Type: playable->SetInteger(entry.m_ID, int32_t(pick) - 128); break;
                default: playable->SetBool(entry.m_ID, (pick & 1) != 0); break;
            }
        }
        if ((pick & 0xF0) == 0xF0)
            playable->GotoState(int8_t(input.U8()) % 4, input.U32(), (pick & 2) != 0, value, input.F32(),
                                input.F32());
        const uint8_t step = input.U8();
        playable->UpdateGraph(step == 0xFF ? value : float(step) / 60.0f);
        AnimatorStateInfo info;
        playable->GetAnimatorStateInfo(0, pick % 4, info);
        // Both passes over the branch the frame arranged, the clips given
        // another clip bound again first.
        if (defaults && values && mask)
        {
            BindFuzzedBranch(playable, binding);
            AnimationPlayableEvaluationInput rootPass;
            rootPass.floatValues = true;
            rootPass.targetRequest = &request;
            request.bodyTarget = (pick & 4) != 0 ? 0 : -1;
            request.normalizedTime = value;
            request.noScaling = (pick & 8) != 0;
            playable->EvaluateRootMotion(evaluation, rootPass, output);
            playable->Evaluate(evaluation, AnimationPlayableEvaluationInput(), output);
        }
    }

    PlayableGraph::Destroy(graph->GetHandle());
    animus::DestroyValueArrayMask(mask, allocator);
    animus::DestroyValueArray(values, allocator);
    animus::DestroyValueArray(defaults, allocator);
    CleanupDirector();
    DestroySingleObject(controller);
    for (AnimationClip* clip : clips)
        DestroySingleObject(clip);
    return 0;
}
