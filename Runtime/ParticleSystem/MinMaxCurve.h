// A particle setting that is a constant, a curve, or a random choice between
// two constants or two curves, evaluated four particles at a time. Curve
// holders are allocated on first need and owned by the value. Evaluation
// never allocates or locks; writers first complete the owning system's jobs.
#pragma once

#include "Runtime/ParticleSystem/PolynomialCurve.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>
#include <utility>

enum MinMaxCurveState : uint16_t
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoConstants = 3,
};

struct alignas(16) OptimizableCurve
{
    OptimizableCurve();
    AnimationCurve editorCurve;
    OptimizedPolynomialCurve polyCurve;
};

class MinMaxCurve
{
public:
    MinMaxCurve();
    ~MinMaxCurve();
    MinMaxCurve(const MinMaxCurve& other);
    MinMaxCurve& operator=(const MinMaxCurve& other);

    // State and both scalars set, existing holders re-keyed flat; the curve
    // states get the ramp (0, 0) → (1, 1); the curves rebuilt.
    void Reset(MinMaxCurveState state, float value);

    // The holder, allocated and keyed flat on first call.
    OptimizableCurve& GetMaxCurve();
    OptimizableCurve& GetMinCurve();
    const OptimizableCurve* maxCurvePtr() const { return m_MaxCurve; }
    const OptimizableCurve* minCurvePtr() const { return m_MinCurve; }

    // Rebuilds the two-segment forms of the curves the state uses; returns
    // whether they fit. Callers store the result with SetCurvesBuilt.
    bool BuildCurves();

    MinMaxCurveState GetState() const { return static_cast<MinMaxCurveState>(minMaxState); }
    void SetState(uint16_t state) { minMaxState = state; }
    bool GetCurvesBuilt() const { return (m_Flags & kCurvesBuiltBit) != 0; }
    void SetCurvesBuilt(bool built) { m_Flags = built ? (m_Flags | kCurvesBuiltBit) : (m_Flags & ~kCurvesBuiltBit); }
    // Sets scalar and rebuilds.
    void SetScalar(float value)
    {
        scalar = value;
        SetCurvesBuilt(BuildCurves());
    }

    // Four lanes: times in [0, 1], random factors in [0, 1].
    void Evaluate4(const float times[4], const float randoms[4], float out[4]) const;
    float Evaluate(float time, float random) const;

    std::pair<float, float> GetRange() const;
    std::pair<float, float> GetIntegratedRange() const;
    std::pair<float, float> GetDoubleIntegratedRange() const;

    static const char* GetTypeString() { return "MinMaxCurve"; }
    // Version 2: "minMaxState" (aligned to 4), "scalar", "minScalar", then
    // "maxCurve" and "minCurve", both always present (default empty curves
    // where the state uses none). Curves the state does not use are read
    // into discarded temporaries; reading rebuilds the curves.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint16_t minMaxState;
    float minScalar;
    float scalar;

private:
    static constexpr uint8_t kCurvesBuiltBit = 1;
    OptimizableCurve* Allocate(float matchingScalar);
    static void FlatKeys(OptimizableCurve& holder, float matchingScalar);
    void Destroy();

    uint8_t m_Flags;
    OptimizableCurve* m_MinCurve;
    OptimizableCurve* m_MaxCurve;
};

// The two-segment forms of a built MinMaxCurve (min is a copy of max outside
// TwoCurves).
struct OptimizedMinMaxCurve
{
    OptimizedPolynomialCurve max;
    OptimizedPolynomialCurve min;
    void Build(const MinMaxCurve& curve);
    void Integrate();
    void DoubleIntegrate();
};

// The general forms of a MinMaxCurve's curves, for callers that checked them.
struct MinMaxPolynomialCurves
{
    PolynomialCurve max;
    PolynomialCurve min;
    // False when a curve needs more than eight segments.
    bool Build(const MinMaxCurve& curve);
    void Integrate();
    void DoubleIntegrate();
};

template <class TransferFunction>
void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    const bool usesMax = minMaxState == kMMCCurve || minMaxState == kMMCTwoCurves;
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // No data moves: only the holders that the state uses appear.
        if (usesMax)
            GetMaxCurve();
        if (minMaxState == kMMCTwoCurves)
            GetMinCurve();
        return;
    }
    else if constexpr (TransferFunction::IsReading())
    {
        // JSON without a "serializedVersion" member is current data.
        const int version = kIsJSONTransfer<TransferFunction> ? 2 : GetTransferredVersion(transfer, 2);
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(minScalar, "minScalar");
        if (version <= 1 && minMaxState == kMMCTwoConstants)
        {
            // The old format kept the two constants as the first keys of the
            // curves, scaled by the scalar.
            const float fileScalar = scalar;
            AnimationCurve oldMin(kMemParticles), oldMax(kMemParticles);
            transfer.Transfer(oldMin, "minCurve");
            minScalar = oldMin.GetKeyCount() > 0 ? oldMin.GetKey(0).value * fileScalar : 0.0f;
            transfer.Transfer(oldMax, "maxCurve");
            scalar = oldMax.GetKeyCount() > 0 ? oldMax.GetKey(0).value * fileScalar : 0.0f;
        }
        const bool readsMax = minMaxState == kMMCCurve || minMaxState == kMMCTwoCurves;
        AnimationCurve discarded(kMemParticles);
        transfer.Transfer(readsMax ? GetMaxCurve().editorCurve : discarded, "maxCurve");
        AnimationCurve discardedMin(kMemParticles);
        transfer.Transfer(minMaxState == kMMCTwoCurves ? GetMinCurve().editorCurve : discardedMin, "minCurve");
        SetCurvesBuilt(BuildCurves());
    }
    else
    {
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(minScalar, "minScalar");
        AnimationCurve emptyMax(kMemParticles), emptyMin(kMemParticles);
        transfer.Transfer(usesMax ? GetMaxCurve().editorCurve : emptyMax, "maxCurve");
        transfer.Transfer(minMaxState == kMMCTwoCurves ? GetMinCurve().editorCurve : emptyMin, "minCurve");
    }
}
