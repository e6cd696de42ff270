#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Animus/MuscleBindingNames.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Animation/Animus/ClipMuscleTransfer.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/PackedBitVectorTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Crc32.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/CompressedAnimationCurve.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

DOROD_IMPLEMENT_OBJECT(AnimationClip)

// A curve's class, stored as its ClassID ("Type*", 4 bytes; -1 for none).
enum class StoredClassID : int32_t
{
};
template<>
struct SerializeBasicType<StoredClassID>
{
    static constexpr bool kIsBasic = true;
    static const char* GetTypeString() { return "Type*"; }
};

namespace
{
const size_t kBlobBlockSize = 4096;
// A plain log entry.
const int32_t kLogModePlain = 4;
// The passes one event window visits at most: a window spans a frame, so
// only a clip whose stored duration is a sliver of the window reaches it.
const uint64_t kMaxEventPasses = 1u << 16;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

template <class Curves>
void WidenByCurves(const Curves& curves, float& start, float& stop)
{
    for (const auto& record : curves)
    {
        const std::pair<float, float> range = record.curve.GetKeyCount() == 0
                                                  ? std::make_pair(kInfinity, -kInfinity)
                                                  : record.curve.GetRange();
        start = std::min(start, range.first);
        stop = std::max(stop, range.second);
    }
}

// floor(c / d) + 1 passes for a looping clip the window runs past; 0 when
// that is below 1; one pass when the duration cannot count loops.
uint64_t EventPassCount(float current, float duration, bool loop)
{
    if (!(current >= duration) || duration == 0.0f || !loop)
        return 1;
    if (!(duration > 0.0f) || !std::isfinite(duration))
        return 1;
    const double passes = std::floor(double(current) / double(duration)) + 1.0;
    if (!(passes >= 1.0))
        return 0;
    return passes >= double(std::numeric_limits<uint64_t>::max()) ? std::numeric_limits<uint64_t>::max()
                                                                  : uint64_t(passes);
}
// Pass i's events lie i durations on; the first pass's at their own times,
// whatever the stored duration holds.
float PassOffset(float duration, uint64_t pass)
{
    return pass == 0 ? 0.0f : duration * float(pass);
}
} // namespace

AnimationClip::AnimationClip(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_BlobAllocator(kBlobBlockSize, label)
{
}

AnimationClip::~AnimationClip()
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_BlobAllocator.Reset();
    m_ClipBindingConstant.genericBindings.clear();
    m_ClipBindingConstant.pptrCurveMapping.clear();
    m_Events.clear();
    m_RotationCurves.clear();
    m_EulerCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
}

void AnimationClip::InitializeClass()
{
}

void AnimationClip::CleanupClass()
{
}

void AnimationClip::CleanupBeforeDestroy()
{
    NotifyUsers(kOnDidDeleteMotion);
    Super::CleanupBeforeDestroy();
}

void AnimationClip::AwakeAfterLoad(int awakeMode)
{
    (void)awakeMode;
    NotifyUsers(kOnDidModifyMotion);
    m_CachedRange = std::make_pair(kInfinity, -kInfinity);
    // Worked out here, on the main thread: the graphs that play the clip read
    // it from several job workers at once.
    GetRange();
}

void AnimationClip::SetName(const char* name)
{
    const core::string previous(GetName(), kMemTempAlloc);
    Super::SetName(name);
    if (previous != GetName())
        NotifyUsers(kOnDidModifyMotion);
}

float AnimationClip::GetDuration()
{
    return m_MuscleClip == nullptr ? 0.0f : m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime;
}

float AnimationClip::GetAverageAngularSpeed()
{
    return m_MuscleClip == nullptr ? 0.0f : m_MuscleClip->m_AverageAngularSpeed;
}

Vector3f AnimationClip::GetAverageSpeed()
{
    if (m_MuscleClip == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const animus::float3& v = m_MuscleClip->m_AverageSpeed;
    return Vector3f(v.x, v.y, v.z);
}

float AnimationClip::GetEffectiveSpeed()
{
    const Vector3f v = GetAverageSpeed();
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const float halfAngular = GetAverageAngularSpeed() * 0.5f;
    const double square = double(halfAngular) * double(halfAngular);
    return float(double(length) * (1.0 + square));
}

bool AnimationClip::HasMuscleCurves()
{
    if (m_MuscleClip != nullptr)
        return animus::HasHumanCurves(*m_MuscleClip);
    const TypeRecord* animator = TypeOf<Animator>();
    for (const FloatCurve& curve : m_FloatCurves)
    {
        if (curve.classID != animator)
            continue;
        const uint32_t id = ComputeCRC32(curve.attribute.c_str(), curve.attribute.size());
        if (animus::FindMuscleBindingIndex(id) > int32_t(animus::ClipMuscleConstant::kRootMotionSlotCount) - 1)
            return true;
    }
    return false;
}

bool AnimationClip::IsLoopTime()
{
    return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime;
}

dynamic_array<int32_t> AnimationClip::CollectAnimationClips()
{
    dynamic_array<int32_t> clips(kMemDynamicArray);
    clips.push_back(GetInstanceID());
    return clips;
}

const animus::ClipMuscleConstant* AnimationClip::GetMuscleClip() const
{
    return m_MuscleClip != nullptr && m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
}

std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange.first != kInfinity || m_CachedRange.second != -kInfinity)
        return m_CachedRange;

    float start = kInfinity;
    float stop = -kInfinity;
    if (!m_Legacy && m_MuscleClip != nullptr)
    {
        start = m_MuscleClip->m_StartTime;
        stop = m_MuscleClip->m_StopTime;
    }
    WidenByCurves(m_RotationCurves, start, stop);
    WidenByCurves(m_EulerCurves, start, stop);
    WidenByCurves(m_PositionCurves, start, stop);
    WidenByCurves(m_ScaleCurves, start, stop);
    WidenByCurves(m_FloatCurves, start, stop);
    for (const PPtrCurve& record : m_PPtrCurves)
    {
        if (record.curve.empty())
            continue;
        start = std::min(start, record.curve[0].time);
        stop = std::max(stop, record.curve[record.curve.size() - 1].time + 1.0f / m_SampleRate);
    }
    if (!m_Events.empty())
    {
        const float first = m_Events[0].time;
        const float last = m_Events[m_Events.size() - 1].time;
        if (std::isfinite(first))
            start = std::min(start, first);
        if (std::isfinite(last))
            stop = std::max(stop, last);
    }
    if (start == kInfinity && stop == -kInfinity)
    {
        start = 0.0f;
        stop = 1.0f;
    }
    m_CachedRange = std::make_pair(start, stop);
    return m_CachedRange;
}

// Forward (previous < current): nothing while the speed's sign bit is set
// (-0 included). A looping clip the window runs past is visited once per
// loop, the events of pass i at i x duration on; the last pass of several
// skips events at exactly 0 unless the window asks for them. Backward:
// the events from the last down, at event time - i x duration.
void AnimationClip::FireAnimationEvents(const ClipEventWindow& window, Animator* receiver,
                                        AnimationEventInvoker invoke)
{
    const float c = window.currentTime;
    const float p = window.previousTime;
    if (c == p || m_Events.empty() || invoke == nullptr)
        return;
    const float d = GetDuration();
    const uint64_t n = EventPassCount(c, d, IsLoopTime());
    if (n == 0)
        return;
    const uint32_t count = uint32_t(m_Events.size());

    auto fire = [&](AnimationEvent& event) {
        (void)invoke(event, receiver, nullptr, &window.stateInfo, &window.clipInfo);
    };

    if (p < c)
    {
        if (std::signbit(window.speed))
            return;
        // Passes whose every event lies at or before p fire nothing; with a
        // pass to spare against rounding.
        uint64_t first = 0;
        if (n > 1)
        {
            const double skip = std::floor((double(p) - double(m_Events[count - 1].time)) / double(d)) - 1.0;
            if (skip > 0.0)
                first = skip >= double(n - 1) ? n - 1 : uint64_t(skip);
        }
        const uint64_t last = n - first > kMaxEventPasses ? first + kMaxEventPasses : n;
        for (uint64_t i = first; i < last; ++i)
        {
            const float offset = PassOffset(d, i);
            const bool lastOfSeveral = n >= 2 && i == n - 1;
            // The events at or before p neither fire nor end the pass: the
            // visit starts past them.
            const AnimationEvent* start = std::partition_point(
                m_Events.begin(), m_Events.end(), [&](const AnimationEvent& event) { return !(p < offset + event.time); });
            for (uint32_t e = uint32_t(start - m_Events.begin()); e < count; ++e)
            {
                AnimationEvent& event = m_Events[e];
                if (lastOfSeveral && event.time == 0.0f && !window.fireZeroTimeEventsOnLastLoopPass)
                    continue;
                const float t = offset + event.time;
                if (p < t && t <= c)
                    fire(event);
                if (t > c)
                    break;
            }
        }
        return;
    }

    const uint64_t last = n > kMaxEventPasses ? kMaxEventPasses : n;
    for (uint64_t i = 0; i < last; ++i)
    {
        const float offset = PassOffset(d, i);
        // From the last event before p down; those at or after p neither
        // fire nor end the pass.
        const AnimationEvent* end = std::partition_point(
            m_Events.begin(), m_Events.end(), [&](const AnimationEvent& event) { return event.time - offset < p; });
        for (uint32_t e = uint32_t(end - m_Events.begin()); e-- > 0;)
        {
            AnimationEvent& event = m_Events[e];
            const float t = event.time - offset;
            if (c <= t && t < p)
                fire(event);
            if (t <= c)
                break;
        }
    }
}

void AnimationClip::CompressRotationCurves(dynamic_array<CompressedAnimationCurve>& output) const
{
    output.clear();
    output.resize_initialized(m_RotationCurves.size());
    bool logged = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const QuaternionCurve& record = m_RotationCurves[i];
        if (!logged && record.curve.GetKeyCount() != 0 && record.curve.GetKey(0).time < -0.00001f)
        {
            logged = true;
            const core::string message =
                Format("Animation Clip %s contains negative time keys. This may cause your animation to look wrong, "
                       "as negative time keys are not supported in compressed animation clips!",
                       GetName());
            LogString(message.c_str(), __FILE__, __LINE__, kLogModePlain, GetInstanceID());
        }
        output[i].CompressRotationCurve(record.curve, record.path);
    }
}

void AnimationClip::DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& records)
{
    m_RotationCurves.resize_initialized(records.size());
    // A record that does not hold together (bit sizes, byte counts, a value
    // per key) leaves no curve behind.
    size_t kept = 0;
    for (size_t i = 0; i < records.size(); ++i)
    {
        QuaternionCurve& record = m_RotationCurves[i];
        if (!records[i].DecompressRotationCurve(record.curve, record.path))
        {
            const core::string message =
                Format("Animation Clip %s: a compressed rotation curve is corrupt and was dropped", GetName());
            LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, GetInstanceID());
            continue;
        }
        if (kept != i)
            m_RotationCurves[kept] = m_RotationCurves[i];
        ++kept;
    }
    m_RotationCurves.resize_initialized(kept);
}

namespace
{
// A ClassID the registry does not know keeps a placeholder record, so that
// it is written back unchanged.
template<class TransferFunction>
void TransferCurveClass(const TypeRecord*& type, TransferFunction& transfer)
{
    StoredClassID stored = StoredClassID(type == nullptr ? -1 : type->classID);
    transfer.Transfer(stored, "classID");
    if constexpr (TransferFunction::IsReading())
    {
        const int32_t classID = int32_t(stored);
        if (classID == -1)
            type = nullptr;
        else if (const TypeRecord* known = FindTypeByClassID(classID))
            type = known;
        else
            type = GetPlaceholderTypeForClassID(classID);
    }
}

// "AABB" with its two "Vector3f" under kTransformQuaternionOrVectorMask.
struct StoredBounds
{
    AABB& bounds;
    static const char* GetTypeString() { return "AABB"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bounds.m_Center, "m_Center", kTransformQuaternionOrVectorMask);
        transfer.Transfer(bounds.m_Extent, "m_Extent", kTransformQuaternionOrVectorMask);
    }
};

const char* const kMotionCurveNames[] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x",
                                         "MotionQ.y", "MotionQ.z", "MotionQ.w"};
const char* const kRootCurveNames[] = {"RootT.x", "RootT.y", "RootT.z", "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w"};
} // namespace

template<class TransferFunction>
void QuaternionCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(path, "path");
}

template<class TransferFunction>
void Vector3Curve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(path, "path");
}

template<class TransferFunction>
void FloatCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(path, "path");
    TransferCurveClass(classID, transfer);
    transfer.Transfer(script, "script");
}

template<class TransferFunction>
void PPtrKeyframe::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(time, "time");
    transfer.Transfer(value, "value");
}

template<class TransferFunction>
void PPtrCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve", kAlignBytesFlag);
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(path, "path");
    TransferCurveClass(classID, transfer);
    transfer.Transfer(script, "script");
}

template<class TransferFunction>
void AnimationEvent::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(time, "time");
    transfer.Transfer(functionName, "functionName");
    transfer.Transfer(data, "data");
    transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
    transfer.Transfer(floatParameter, "floatParameter");
    transfer.Transfer(intParameter, "intParameter");
    transfer.Transfer(messageOptions, "messageOptions");
}

// Version 6. A compressed clip stores its rotation curves packed
// (m_CompressedRotationCurves) and m_RotationCurves empty; with
// kSkipSelectedFields the packed list is left out altogether. Older data:
// up to version 4 the root curves of an Animator were named "Motion...";
// up to version 5 m_AnimationType 1 meant a legacy clip.
template<class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    int storedVersion = 6;
    if constexpr (TransferFunction::IsSafeBinaryRead())
        storedVersion = transfer.IsVersionAtMost(4) ? 4 : transfer.IsVersionAtMost(5) ? 5 : 6;

    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed", kNotEditableMask);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kNotEditableMask | kAlignBytesFlag);

    const bool packedLeftOut = m_Compressed && (transfer.GetFlags() & kSkipSelectedFields) != 0;
    QuaternionCurves unpacked(kMemTempAlloc);
    dynamic_array<CompressedAnimationCurve> packed(kMemTempAlloc);
    if constexpr (TransferFunction::IsWriting())
    {
        if (m_Compressed && !packedLeftOut)
            CompressRotationCurves(packed);
    }
    QuaternionCurves& rotationField = m_Compressed && TransferFunction::IsReading() ? unpacked
                                      : m_Compressed && TransferFunction::IsWriting() ? unpacked
                                                                                        : m_RotationCurves;
    transfer.Transfer(rotationField, "m_RotationCurves", kHideInEditorMask | kAlignBytesFlag);
    if (!packedLeftOut)
    {
        transfer.Transfer(packed, "m_CompressedRotationCurves", kHideInEditorMask | kAlignBytesFlag);
        bool packedStored = TransferFunction::IsReading();
        if constexpr (TransferFunction::IsSafeBinaryRead())
            packedStored = transfer.DidReadLastProperty();
        if (TransferFunction::IsReading() && m_Compressed && packedStored)
            DecompressRotationCurves(packed);
    }
    transfer.Transfer(m_EulerCurves, "m_EulerCurves", kHideInEditorMask | kAlignBytesFlag);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kHideInEditorMask | kAlignBytesFlag);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kHideInEditorMask | kAlignBytesFlag);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kHideInEditorMask | kAlignBytesFlag);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kHideInEditorMask | kAlignBytesFlag);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    StoredBounds bounds{m_Bounds};
    transfer.Transfer(bounds, "m_Bounds");

    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (storedVersion <= 4 && !HasMuscleCurves())
            RenameMotionCurvesToRoot();
        if (storedVersion <= 5)
        {
            int32_t animationType = 1;
            transfer.Transfer(animationType, "m_AnimationType");
            m_Legacy = animationType == 1;
        }
    }

    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    TransferMuscleClip(transfer);
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    transfer.Transfer(m_Events, "m_Events", kHideInEditorMask | kAlignBytesFlag);
}

// The constant is built in the blob allocator. Reading, its stored size is
// reserved first, cut to the bytes left to read (the size is only a hint).
// Any other transfer without a constant (one taken away or refused, the
// stored size kept) builds an empty one and reserves nothing: the size may
// be anything the file said. A muscle clip read from corrupt data is
// dropped.
template<class TransferFunction>
void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    animus::memory::Allocator* previous = transfer.GetAllocator();
    transfer.SetAllocator(&m_BlobAllocator);
    if (m_MuscleClip == nullptr)
    {
        if constexpr (TransferFunction::IsReading())
        {
            const uint64_t reserve = std::min<uint64_t>(
                m_MuscleClipSize, transfer.GetCachedReader().GetRemainingBytes() + sizeof(animus::ClipMuscleConstant));
            if (reserve != 0)
                m_BlobAllocator.Reserve(size_t(reserve));
        }
        m_MuscleClip = animus::CreateClipMuscleConstant(m_BlobAllocator);
    }
    if (m_MuscleClip != nullptr)
        transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
    transfer.SetAllocator(previous);
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.GetCachedReader().HasOutOfBoundsError() && m_MuscleClipSize != 0)
        {
            const core::string message = Format("Animation Clip %s: its muscle clip is corrupt and was dropped", GetName());
            LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, GetInstanceID());
            m_MuscleClipSize = 0;
        }
        else if (m_MuscleClip != nullptr && m_MuscleClipSize != 0)
            CheckMuscleClip();
    }
}

// The counts, offsets and indices of a read constant come from the file: an
// index naming no curve is cleared, a dense table that does not fill its
// frames is dropped, and a constant whose value tables do not cover its
// curves is refused as a corrupt one is.
void AnimationClip::CheckMuscleClip()
{
    const animus::ClipMuscleCheck check = animus::CheckClipMuscleConstant(*m_MuscleClip);
    if (check.denseDropped)
    {
        const core::string message =
            Format("Animation Clip %s: its dense curves do not fill their frames and were dropped", GetName());
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, GetInstanceID());
    }
    if (check.indicesCleared != 0)
    {
        const core::string message =
            Format("Animation Clip %s: %u of its muscle indices name no curve and were cleared", GetName(),
                   check.indicesCleared);
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, GetInstanceID());
    }
    if (!check.usable)
    {
        const core::string message =
            Format("Animation Clip %s: its muscle clip was dropped: %s", GetName(), check.refusal);
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, GetInstanceID());
        m_MuscleClipSize = 0;
    }
}

void AnimationClip::RenameMotionCurvesToRoot()
{
    const TypeRecord* animator = TypeOf<Animator>();
    for (FloatCurve& curve : m_FloatCurves)
    {
        if (curve.classID != animator)
            continue;
        for (size_t i = 0; i < sizeof(kMotionCurveNames) / sizeof(kMotionCurveNames[0]); ++i)
            if (curve.attribute == kMotionCurveNames[i])
            {
                curve.attribute = kRootCurveNames[i];
                break;
            }
    }
}

DOROD_IMPLEMENT_SERIALIZE(AnimationClip)

void RegisterClass_AnimationClip()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AnimationClip>(74, "AnimationClip", "");
    desc.initializeClass = &AnimationClip::InitializeClass;
    desc.cleanupClass = &AnimationClip::CleanupClass;
    RegisterEngineClass(desc);
}
