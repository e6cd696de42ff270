/*
 * Holds the project-wide 2D physics settings and pushes them to the two places that work from
 * copies: gravity goes to the manager's world, the tuning values to the solver. Data arrives
 * through Transfer, then AwakeAfterLoad replaces what is not finite before it applies anything;
 * CheckConsistency is the stricter pass that also clamps finite values. The iteration counts and
 * the layer matrix are not pushed: the manager reads the counts at each step and its contact
 * filter looks up the matrix for a pair.
 */
#include "Modules/Physics2D/Physics2DSettings.h"

#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Solver/rb2Body.h"
#include "Modules/Physics2D/Solver/rb2Settings.h"
#include "Modules/Physics2D/Solver/rb2World.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/Math/MathUtils.h"

#include <array>
#include <cmath>

DOROD_IMPLEMENT_OBJECT(Physics2DSettings)

namespace
{
// Shared bounds of the tuning values. The lower one is above zero, so a zero or negative setting
// becomes 0.0001 when it is clamped.
constexpr float kSettingsMinimum = 0.0001f;
constexpr float kSettingsMaximum = 1000000.0f;
const Vector2f kDefaultGravity(0.0f, -9.81f);

bool IsFiniteGravity(const Vector2f& gravity)
{
    return std::isfinite(gravity.x) && std::isfinite(gravity.y);
}

// A stored setting within its range; a value that is not a number takes the
// lower bound, so the solver never sees one.
float ClampSetting(float value, float lo, float hi)
{
    // NaN is the one value that differs from itself, so the comparison picks it out. Infinities go
    // on to Clamp: plus infinity ends at hi, minus infinity at lo.
    return value == value ? Clamp(value, lo, hi) : lo;
}
} // namespace

Physics2DSettings::Physics2DSettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
    SetDefaults();
    // The matrix starts without rows. Reset fills it through SetDefaults, and a reading Transfer
    // pads it to 32 rows; the layer accessors index it by layer, so one of the two has to come
    // first.
    m_LayerCollisionMatrix.clear();
}

Physics2DSettings* GetPhysics2DSettings()
{
    return static_cast<Physics2DSettings*>(GetGameManager(kPhysics2DSettingsManager));
}

void Physics2DSettings::SetDefaults()
{
    m_Gravity = kDefaultGravity;
    m_DefaultMaterial = PPtr<Object>();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_DefaultContactOffset = 0.01f;
    m_AutoSimulation = true;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    m_CallbacksOnDisable = true;
    m_AutoSyncTransforms = true;
    // One row per layer with all 32 bits set: every layer collides with every layer, itself
    // included.
    m_LayerCollisionMatrix.assign(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::Reset()
{
    Super::Reset();
    SetDefaults();
    ApplySolverSettings();
}

// Brings the numeric settings into range. The iteration counts have a floor of 1 and no ceiling,
// so 0 becomes 1 and 50 stays. The contact offset has its own ceiling of 1.0 and is therefore
// clamped apart from the others. Nothing is applied to the world or the solver here.
void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_VelocityIterations = m_VelocityIterations < 1 ? 1 : m_VelocityIterations;
    m_PositionIterations = m_PositionIterations < 1 ? 1 : m_PositionIterations;
    RefuseNonFiniteGravity();
    for (float* value : TuningValues())
        *value = ClampSetting(*value, kSettingsMinimum, kSettingsMaximum);
    m_DefaultContactOffset = ClampSetting(m_DefaultContactOffset, kSettingsMinimum, 1.0f);
}

// Pointers into this object, so that both passes over the tuning values share one list. A tuning
// float left out here is neither clamped nor checked for being finite; m_DefaultContactOffset is
// absent because its range ends at 1.0.
std::array<float*, 10> Physics2DSettings::TuningValues()
{
    return {&m_VelocityThreshold, &m_MaxLinearCorrection, &m_MaxAngularCorrection, &m_MaxTranslationSpeed,
            &m_MaxRotationSpeed, &m_BaumgarteScale, &m_BaumgarteTimeOfImpactScale, &m_TimeToSleep,
            &m_LinearSleepTolerance, &m_AngularSleepTolerance};
}

void Physics2DSettings::RefuseNonFiniteGravity()
{
    // A gravity beyond the float range is read as an infinity, which the
    // step would turn into velocities that are not numbers.
    if (IsFiniteGravity(m_Gravity))
        return;
    LogString("Physics2DSettings gravity is not finite; the default gravity (0, -9.81) is used.", __FILE__, __LINE__,
              kLogModeWarning, GetInstanceID());
    m_Gravity = kDefaultGravity;
}

void Physics2DSettings::RefuseNonFiniteTuning()
{
    // Only what is not finite changes here: a loaded value that is merely
    // out of range is the check's to clamp.
    bool refused = false;
    // Plus infinity becomes 1000000, minus infinity and NaN become 0.0001, while a finite -5 is
    // left as it is. One warning covers them all, however many were changed.
    for (float* value : TuningValues())
        if (!std::isfinite(*value))
        {
            *value = ClampSetting(*value, kSettingsMinimum, kSettingsMaximum);
            refused = true;
        }
    if (!std::isfinite(m_DefaultContactOffset))
    {
        m_DefaultContactOffset = ClampSetting(m_DefaultContactOffset, kSettingsMinimum, 1.0f);
        refused = true;
    }
    if (refused)
        LogString("Physics2DSettings tuning values that are not finite were clamped into their ranges.", __FILE__,
                  __LINE__, kLogModeWarning, GetInstanceID());
}

void Physics2DSettings::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // A loaded object is awoken without the check: what is not finite is
    // refused before it reaches the world or the solver.
    RefuseNonFiniteGravity();
    RefuseNonFiniteTuning();
    ApplyGravity();
    ApplySolverSettings();
}

// Without a manager or a world nothing is applied; m_Gravity keeps the value, and
// ResetWorldIfEmpty hands it to the next world it creates.
void Physics2DSettings::ApplyGravity()
{
    PhysicsManager2D* manager = PhysicsManager2D::Get();
    rb2World* world = manager != nullptr ? manager->GetWorld() : nullptr;
    if (world == nullptr)
        return;
    world->SetGravity(rb2Vec2(m_Gravity.x, m_Gravity.y));
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    // A sleeping body would not respond to the new gravity, so the dynamic ones it acts on are
    // woken. A gravity scale of zero means the change cannot move the body, which is then left as
    // it is.
    for (rb2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == rb2_dynamicBody && body->GetGravityScale() != 0.0f)
            body->SetAwake(true);
}

void Physics2DSettings::ApplySolverSettings()
{
    // The solver's one writer of its tuning: it converts the angles and
    // computes the squares itself.
    rb2SettingsValues values;
    values.defaultContactOffset = m_DefaultContactOffset;
    values.velocityThreshold = m_VelocityThreshold;
    values.maxLinearCorrection = m_MaxLinearCorrection;
    values.maxAngularCorrection = m_MaxAngularCorrection;
    values.maxTranslationSpeed = m_MaxTranslationSpeed;
    values.maxRotationSpeed = m_MaxRotationSpeed;
    values.baumgarteScale = m_BaumgarteScale;
    values.baumgarteTimeOfImpactScale = m_BaumgarteTimeOfImpactScale;
    values.timeToSleep = m_TimeToSleep;
    values.linearSleepTolerance = m_LinearSleepTolerance;
    values.angularSleepTolerance = m_AngularSleepTolerance;
    rb2ApplySettings(values);
}

bool Physics2DSettings::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
    {
        core::string message =
            Format("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1);
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return false;
    }
    // Looks at one direction only. For layers 3 and 5 it tests bit 5 (mask 32) of row 3, so a row
    // value of 0xFFFFFFDF gives true.
    return (m_LayerCollisionMatrix[size_t(layer1)] & (1u << layer2)) == 0;
}

// Loaded rows may disagree, as Transfer does not make the matrix symmetric, so both directions are
// tested and the answer is the same for either argument order. An invalid layer counts as not
// ignored and, unlike in GetIgnoreLayerCollision, is not logged.
bool Physics2DSettings::IsLayerPairIgnored(int layer1, int layer2) const
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
        return false;
    return (m_LayerCollisionMatrix[size_t(layer1)] & (1u << layer2)) == 0 ||
           (m_LayerCollisionMatrix[size_t(layer2)] & (1u << layer1)) == 0;
}

void Physics2DSettings::SetIgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
        return;
    // Both rows are written to keep the pair symmetric: ignoring 3 and 5 clears bit 5 of row 3 and
    // bit 3 of row 5. With equal layers both references name one row and the second write changes
    // nothing.
    uint32_t& row1 = m_LayerCollisionMatrix[size_t(layer1)];
    uint32_t& row2 = m_LayerCollisionMatrix[size_t(layer2)];
    row1 = ignore ? row1 & ~(1u << layer2) : row1 | (1u << layer2);
    row2 = ignore ? row2 & ~(1u << layer1) : row2 | (1u << layer1);
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    if (!IsFiniteGravity(gravity))
    {
        LogString("Physics2D gravity was given a value that is not finite; it is ignored.", __FILE__, __LINE__,
                  kLogModeWarning, GetInstanceID());
        return;
    }
    m_Gravity = gravity;
    ApplyGravity();
}

template<class TransferFunction>
void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // A remap pass is concerned with object references, and the default material is the one such
    // field here.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    }
    else
    {
        transfer.Transfer(m_Gravity, "m_Gravity");
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
        transfer.Transfer(m_PositionIterations, "m_PositionIterations");
        transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
        transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
        transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
        transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
        transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
        transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
        transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
        transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
        transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
        transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
        transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
        transfer.Transfer(m_AutoSimulation, "m_AutoSimulation");
        transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
        transfer.Transfer(m_QueriesStartInColliders, "m_QueriesStartInColliders");
        transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
        transfer.Transfer(m_CallbacksOnDisable, "m_CallbacksOnDisable");
        transfer.Transfer(m_AutoSyncTransforms, "m_AutoSyncTransforms");
        // Closes the run of bool flags before the matrix. Reading and writing share this code, so
        // a change of order or alignment changes the stored layout for both.
        transfer.Align();
        transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
        transfer.Align();
        // Older data may carry fewer rows: the missing layers collide with
        // everything instead of being read past the end.
        if constexpr (TransferFunction::IsReading())
            m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    }
}
DOROD_IMPLEMENT_SERIALIZE(Physics2DSettings)
template void Physics2DSettings::Transfer(JSONObjectReader& transfer);

void Physics2DSettings::InitializeClass()
{
    // The four old field names are registered with the engine's renames
    // (RegisterAllFieldRenames), before any class starts.
    PhysicsManager2D::InstallWorldHooks();
}

void Physics2DSettings::CleanupClass()
{
    PhysicsManager2D::RemoveWorldHooks();
}

void RegisterClass_Physics2DSettings()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Physics2DSettings>(19, "Physics2DSettings", "");
    desc.initializeClass = &Physics2DSettings::InitializeClass;
    desc.cleanupClass = &Physics2DSettings::CleanupClass;
    RegisterEngineClass(desc);
}
