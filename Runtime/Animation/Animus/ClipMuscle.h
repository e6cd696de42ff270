// The runtime form of an animation clip: the muscle clip constant with its
// sampled curves (streamed, dense, constant), the table of what each curve
// drives, the humanoid pose records and the root-motion options.
//
// Every record lives in one relocatable block of the owning clip's
// ChainedAllocator: pointers are OffsetPtr and arrays are blob arrays
// {count, OffsetPtr}; nothing is freed one by one. A float3 takes a
// four-lane vector in memory (the fourth lane carries nothing). The fixed
// arrays ("static vectors") always hold their whole capacity.
#pragma once

#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Animation/Animus/BlobArray.h"
#include "Runtime/Animation/Animus/HumanPose.h"
#include "Runtime/Serialize/OffsetPtr.h"

#include <cstdint>

namespace animus
{
// What one curve value drives: the hash of the bound property or path, the
// kind of value and its index within the kind.
struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_Type = 10;
    uint32_t m_Index = 0;
};

struct ValueArrayConstant
{
    BlobArray<ValueConstant> m_ValueArray;
};

struct ValueDelta
{
    float m_Start = 0.0f;
    float m_Stop = 0.0f;
};

struct StreamedClip
{
    BlobArray<uint32_t> data;
    uint32_t curveCount = 0;
};

struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    BlobArray<float> m_SampleArray;
};

struct ConstantClip
{
    BlobArray<float> data;
};

// Curves 0 to s-1 are streamed, s to s+d-1 dense, then the constants.
struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;

    uint32_t GetCurveCount() const
    {
        return m_StreamedClip.curveCount + m_DenseClip.m_CurveCount + m_ConstantClip.data.count;
    }
};

struct ClipMuscleConstant
{
    // Slots 0 to 6 are the motion curves, 7 to 13 the root curves.
    static constexpr uint32_t kIndexCount = 161;
    static constexpr uint32_t kRootMotionSlotCount = 14;

    HumanPose m_DeltaPose;
    xform m_StartX;
    xform m_StopX;
    xform m_LeftFootStartX;
    xform m_RightFootStartX;
    float3 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    int32_t m_IndexArray[kIndexCount];
    BlobArray<ValueDelta> m_ValueArrayDelta;
    BlobArray<float> m_ValueArrayReferencePose;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_StartAtOrigin = true;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    ClipMuscleConstant()
    {
        for (int32_t& index : m_IndexArray)
            index = -1;
    }
    ClipMuscleConstant(const ClipMuscleConstant&) = delete;
    ClipMuscleConstant& operator=(const ClipMuscleConstant&) = delete;

    // Any of the motion slots 0 to 6, the root slots 7 to 13, or either.
    bool HasMotionCurves() const;
    bool HasRootCurves() const;
    bool HasRootMotionCurves() const { return HasMotionCurves() || HasRootCurves(); }
};

// What the load check of a constant read from a file found. Index entries
// naming no curve were cleared to -1 and a dense table that does not fill its
// frames was dropped (the dense curves keep their places and sample nothing);
// a constant that is not usable must be refused: its curve counts overflow,
// or its start-and-stop values or its reference pose do not cover its curves.
struct ClipMuscleCheck
{
    bool usable = true;
    const char* refusal = nullptr;
    bool denseDropped = false;
    uint32_t indicesCleared = 0;
};
ClipMuscleCheck CheckClipMuscleConstant(ClipMuscleConstant& constant);

// A default constant at 16-byte alignment in allocator, or null.
ClipMuscleConstant* CreateClipMuscleConstant(memory::Allocator& allocator);
// A zeroed Clip at 8-byte alignment, or null.
Clip* CreateClip(memory::Allocator& allocator);
} // namespace animus
