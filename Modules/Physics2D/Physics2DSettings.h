// Physics2DSettings (ClassID 19, game manager 16): the project-wide settings
// of 2D physics. Gravity, the solver's iteration counts and tuning values, the
// switches that shape simulation, callbacks and queries, and the 32 x 32 layer
// collision matrix. Loading pushes gravity into the manager's world and the
// tuning values into the solver's global variables. Main thread.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <array>
#include <cstdint>
#include <vector>

class Physics2DSettings : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(Physics2DSettings, GlobalGameManager)
    DOROD_DECLARE_SERIALIZE(Physics2DSettings)
public:
    static constexpr int kLayerCount = 32;

    Physics2DSettings(MemLabel label, ObjectCreationMode mode);

    // Registers the field renames and hooks the 2D world into the engine:
    // the world is created (gravity (0, 0)), the scene-unload reset and the
    // two player-loop steps installed. Cleanup destroys the world.
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;

    // The world's gravity; bodies that gravity moves are woken unless the
    // new gravity is (0, 0).
    void ApplyGravity();
    // Copies the tuning values into the solver's global variables.
    void ApplySolverSettings();

    // True when layers layer1 and layer2 do not collide (bit layer2 of entry
    // layer1 clear). Layers outside 0..31 log an error and give false.
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    // The contact filter's question: ignored when either entry says so.
    bool IsLayerPairIgnored(int layer1, int layer2) const;
    void SetIgnoreLayerCollision(int layer1, int layer2, bool ignore);

    void SetGravity(const Vector2f& gravity);
    const Vector2f& GetGravity() const { return m_Gravity; }
    void SetAutoSyncTransforms(bool flag) { m_AutoSyncTransforms = flag; }

    Vector2f m_Gravity;
    PPtr<Object> m_DefaultMaterial;
    int32_t m_VelocityIterations;
    int32_t m_PositionIterations;
    float m_VelocityThreshold;
    float m_MaxLinearCorrection;
    float m_MaxAngularCorrection;
    float m_MaxTranslationSpeed;
    float m_MaxRotationSpeed;
    float m_BaumgarteScale;
    float m_BaumgarteTimeOfImpactScale;
    float m_TimeToSleep;
    float m_LinearSleepTolerance;
    float m_AngularSleepTolerance;
    float m_DefaultContactOffset;
    bool m_AutoSimulation;
    bool m_QueriesHitTriggers;
    bool m_QueriesStartInColliders;
    bool m_ChangeStopsCallbacks;
    bool m_CallbacksOnDisable;
    bool m_AutoSyncTransforms;
    std::vector<uint32_t> m_LayerCollisionMatrix;

private:
    void SetDefaults();
    // The ten tuning values clamped to 0.0001 .. 1000000.
    std::array<float*, 10> TuningValues();
    // A gravity that is not finite becomes the default, with a warning.
    void RefuseNonFiniteGravity();
    // A tuning value that is not finite is clamped into its range (NaN to
    // the lower bound), with a warning.
    void RefuseNonFiniteTuning();
};

// The settings of the game-manager table, or null.
Physics2DSettings* GetPhysics2DSettings();
