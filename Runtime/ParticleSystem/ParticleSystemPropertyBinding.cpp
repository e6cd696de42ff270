/*
 * Lets animation curves read and write particle system settings by name. Constant tables give each
 * property's name, value type, storage kind and a function that finds its field; a table-driven
 * class registers the rows and does the reads and writes. ParticleSystemPropertyBinding collects
 * the rows of its module objects, sorts them by hashed name and builds an index over the ids' top
 * byte. GenerateBinding turns a name into an id, BindValue stores it in the bound curve, and the
 * float accessors look it up on each call. Initialize needs the animation interface to exist;
 * Cleanup destroys the shared instance.
 */
#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/IAnimation.h"
#include "Runtime/BaseClasses/GenericPropertyBinding.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Utilities/Crc32.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>

namespace
{
// The value type that a property announces to the animation side. It is separate from
// PropertyKind, which describes the storage: a row may announce a float while its field is a bool
// or an integer, and the accessors convert.
enum PropertyToken : uint8_t
{
    kTokenFloat,
    kTokenBool,
};

// How a property's field stores a value.
enum PropertyKind : uint8_t
{
    // Reads as 1 or 0. A write goes through ToBool, so values within 0.001 of zero count as false.
    kKindBool,
    kKindFloat,
    // The field is read and written as int32_t. Curve values are floats, so a write drops the
    // fraction and limits the range, and a read of a magnitude above 2^24 may round.
    kKindInt,
    // The field is a uint32_t. A negative curve value is stored as 0 instead of wrapping round to
    // a huge count.
    kKindUInt,
    // For this kind and the next, the field function returns the address of the whole MinMaxCurve.
    // The kind alone decides which of its two scalars is meant, so two rows can share the same
    // function body.
    kKindCurveScalar,
    kKindCurveMin,
    // The field is a whole ColorRGBAf and the row's channel picks the component, so a colour takes
    // four rows that differ in name and channel.
    kKindColor,
    // Reads like an int32_t field, but a write is handed to the emission module, which limits the
    // count, instead of being stored through the field pointer.
    kKindBurstCount,
    // This kind and the next two belong to the ParticleSystem itself and go through its getters
    // and setters. Their rows carry no field function, so both accessors must deal with them
    // before they ask for a field.
    kKindLooping,
    kKindSimulationSpeed,
    kKindStartDelay,
    kKindNonZeroBool, // a bool set by any value other than 0
};

// One row of a property table. The accessors cast the untyped field pointer purely by kind, and
// the compiler cannot check that the two agree: a row whose kind does not match the type of its
// field would read and write the memory as the wrong type.
struct ParticlePropertyDesc
{
    // Hashed to form the property's id, so the spelling is part of the contract: a changed letter
    // gives another id, and bindings that carry the old one no longer find the row.
    const char* name;
    // Used during registration only, to choose the value type that BindValue later returns.
    PropertyToken token;
    PropertyKind kind;
    // Component 0 to 3 of a colour, in the order r, g, b, a. The other kinds ignore it and their
    // rows hold 0.
    uint8_t channel;
    // Returns the field's address inside the given modules. It is called again for each access, so
    // one table serves any number of systems and no pointer into a system is kept. It is null for
    // the kinds that go through ParticleSystem accessors.
    void* (*field)(ParticleSystemModules& modules);
};

// Treats a narrow band around zero as false, so small leftovers of curve interpolation do not
// switch a flag on: 0.0005 gives false, while 0.5 and -1 give true. NaN fails both comparisons and
// gives false.
inline bool ToBool(float value)
{
    return value > 0.001f || value < -0.001f;
}

// Truncated toward zero; NaN gives 0 and values outside the type's range its
// nearest end, so that no conversion is undefined.
template <class T>
T TruncateTo(float value)
{
    // Only NaN differs from itself. It has to leave here, because std::clamp would pass it through
    // to the integer conversion.
    if (!(value == value))
        return 0;
    // The work is done in double because a float cannot hold 2147483647 or 4294967295 exactly.
    // With float limits the upper bound would round up to 2^31 or 2^32, just outside the type.
    const double v = std::trunc(static_cast<double>(value));
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    // The value is now whole and in range, so the cast is exact. For uint32_t, 3.9 gives 3, -2.5
    // gives 0 and 5e9 gives 4294967295; for int32_t, 5e9 gives 2147483647.
    return static_cast<T>(std::clamp(v, lo, hi));
}

// Returns a reference, so that the getter can read the component and the setter can assign to it.
// Any channel other than 0, 1 or 2 selects alpha.
float& ColorChannel(ColorRGBAf& c, int channel)
{
    return channel == 0 ? c.r : (channel == 1 ? c.g : (channel == 2 ? c.b : c.a));
}

// Implements the module interface once for all tables. Objects hold nothing but a pointer to a
// constant table and its length, so the accessors are const and take the system to work on as an
// argument. The classes derived from it differ only in the table they pass.
class TableModulePropertyBindings : public IParticleSystemModulePropertyBindings
{
public:
    // The table is not copied, so it must outlive the object; the tables passed in here have
    // static storage.
    TableModulePropertyBindings(const ParticlePropertyDesc* table, size_t count) : m_Table(table), m_Count(count) {}

    // Appends one entry per row. The entry keeps this object's address and the row number, and the
    // binding later uses the pair to get back from an id to the row. The object must therefore
    // stay at its address as long as the entries are in use.
    void Register(dynamic_array<ParticlePropertyEntry>& table) const override
    {
        for (size_t i = 0; i < m_Count; ++i)
        {
            const ParticlePropertyDesc& d = m_Table[i];
            // The name is hashed with the same function that GenerateBinding applies to a
            // requested attribute, with the length excluding the terminator in both places.
            // Otherwise equal names would give different ids.
            table.push_back(ParticlePropertyEntry{ParticlePropertyId(d.name, std::strlen(d.name)), this,
                                                  d.token == kTokenBool ? GetBoolValueType() : GetFloatValueType(),
                                                  static_cast<uint32_t>(i)});
        }
    }

    // Converts the stored value to a float. The first switch answers the kinds that live on the
    // system itself; the second reads through the field pointer. Bools become 1 or 0 and integers
    // are converted.
    float GetFloatValue(ParticleSystem& system, uint32_t index) const override
    {
        // An index outside the table reads as 0, the same result the binding gives for an unknown
        // id.
        if (index >= m_Count)
            return 0.0f;
        const ParticlePropertyDesc& d = m_Table[index];
        // These kinds must return before the field lookup below, since their field function is
        // null and calling it would crash. A new kind without a field needs a case here and one in
        // SetFloatValue.
        switch (d.kind)
        {
        case kKindLooping:
            return system.GetLooping() ? 1.0f : 0.0f;
        case kKindSimulationSpeed:
            return system.GetSimulationSpeed();
        case kKindStartDelay:
            return system.GetStartDelay();
        default:
            break;
        }
        // Resolved against the modules of the system passed in, so the pointer is good for this
        // one access.
        void* field = d.field(system.GetModules());
        switch (d.kind)
        {
        // The two bool kinds differ in how they are written; stored values read the same way.
        case kKindBool:
        case kKindNonZeroBool:
            return *static_cast<bool*>(field) ? 1.0f : 0.0f;
        case kKindFloat:
            return *static_cast<float*>(field);
        case kKindInt:
        // The burst count is stored as a plain int32_t, so reading needs no help from the emission
        // module.
        case kKindBurstCount:
            return static_cast<float>(*static_cast<int32_t*>(field));
        case kKindUInt:
            return static_cast<float>(*static_cast<uint32_t*>(field));
        case kKindCurveScalar:
            return static_cast<MinMaxCurve*>(field)->scalar;
        case kKindCurveMin:
            return static_cast<MinMaxCurve*>(field)->minScalar;
        case kKindColor:
            // The row's channel selects one component, so a curve on the green row does not see
            // the other three.
            return ColorChannel(*static_cast<ColorRGBAf*>(field), d.channel);
        default:
            return 0.0f;
        }
    }

    // The counterpart of GetFloatValue, with the same two switches. It waits for the jobs once at
    // the top, so each case below may change the system or its modules directly.
    void SetFloatValue(ParticleSystem& system, uint32_t index, float value) const override
    {
        // Leaves before the job wait, so an unknown row costs nothing and changes nothing.
        if (index >= m_Count)
            return;
        const ParticlePropertyDesc& d = m_Table[index];
        // The update reads the main settings as well as the modules: every
        // write waits for the system's jobs first.
        system.SyncJobs(true);
        // As in the getter, the properties without a field function have to be finished here.
        // Their values go through the system's setters, not into a field.
        switch (d.kind)
        {
        case kKindLooping:
            system.SetLooping(ToBool(value));
            return;
        case kKindSimulationSpeed:
            system.SetSimulationSpeed(value);
            return;
        case kKindStartDelay:
            system.SetStartDelay(value);
            return;
        default:
            break;
        }
        // Fetched after the job wait, just before the write that uses it.
        void* field = d.field(system.GetModules());
        switch (d.kind)
        {
        case kKindBool:
            *static_cast<bool*>(field) = ToBool(value);
            break;
        // Differs from the case above near zero: 0.0005 sets this flag but would clear an ordinary
        // one. NaN also sets it, because NaN compares unequal to 0.
        case kKindNonZeroBool:
            *static_cast<bool*>(field) = value != 0.0f;
            break;
        case kKindFloat:
            *static_cast<float*>(field) = value;
            break;
        // A curve that runs smoothly from 1 to 2 keeps the field at 1 until it reaches 2, since
        // the fraction is cut off and not rounded.
        case kKindInt:
            *static_cast<int32_t*>(field) = TruncateTo<int32_t>(value);
            break;
        // The one case that does not use the field pointer it was given: the count limits which
        // burst slots are used, so it has to pass through the module's setter.
        case kKindBurstCount:
            // Clamped to the eight slots, so that the emission never reads
            // past them.
            system.GetModules().emission.SetBurstCount(TruncateTo<int32_t>(value));
            break;
        // Negative values stop at 0 and large ones at 4294967295, so a curve that overshoots
        // cannot wrap the counter.
        case kKindUInt:
            *static_cast<uint32_t*>(field) = TruncateTo<uint32_t>(value);
            break;
        // The main scalar goes through the curve's own SetScalar, while minScalar below is a plain
        // assignment. The two cases should not be merged into direct writes.
        case kKindCurveScalar:
            static_cast<MinMaxCurve*>(field)->SetScalar(value);
            break;
        case kKindCurveMin:
            static_cast<MinMaxCurve*>(field)->minScalar = value;
            break;
        // The component is stored as given, without a limit to the range 0 to 1, and the other
        // three components keep their values.
        case kKindColor:
            ColorChannel(*static_cast<ColorRGBAf*>(field), d.channel) = value;
            break;
        // The kinds handled by the first switch cannot arrive here, because they have already
        // returned.
        default:
            break;
        }
    }

private:
    // Borrowed, never freed by this class. Row numbers handed out by Register index into it, so
    // its order must not change while entries exist.
    const ParticlePropertyDesc* m_Table;
    size_t m_Count;
};

// Sets the pattern for the tables that follow. The scalar and minScalar rows of a curve return the
// same address and differ in kind alone. Lambdas that capture nothing convert to plain function
// pointers, which lets the rows sit in a constant array. Row order is free, because the ids are
// sorted after registration.
const ParticlePropertyDesc kClampVelocityProperties[] = {
    {"ClampVelocityModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.clampVelocity.enabled); }},
    {"ClampVelocityModule.x.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.clampVelocity.x); }},
    {"ClampVelocityModule.x.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.clampVelocity.x); }},
    {"ClampVelocityModule.y.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.clampVelocity.y); }},
    {"ClampVelocityModule.y.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.clampVelocity.y); }},
    {"ClampVelocityModule.z.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.clampVelocity.z); }},
    {"ClampVelocityModule.z.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.clampVelocity.z); }},
    {"ClampVelocityModule.magnitude.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.clampVelocity.magnitude); }},
    {"ClampVelocityModule.magnitude.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.clampVelocity.magnitude); }},
    {"ClampVelocityModule.dampen", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.clampVelocity.dampen); }},
    {"ClampVelocityModule.drag.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.clampVelocity.drag); }},
    {"ClampVelocityModule.drag.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.clampVelocity.drag); }},
};

// Some names keep an m_ prefix and it counts towards the hash, so it cannot be tidied away.
// collidesWithDynamic announces a float although its field is a bool: a curve on it is a float
// curve, read as 0 or 1 and written through ToBool.
const ParticlePropertyDesc kCollisionProperties[] = {
    {"CollisionModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.collision.enabled); }},
    {"CollisionModule.m_Dampen.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.collision.m_Dampen); }},
    {"CollisionModule.m_Dampen.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.collision.m_Dampen); }},
    {"CollisionModule.m_Bounce.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.collision.m_Bounce); }},
    {"CollisionModule.m_Bounce.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.collision.m_Bounce); }},
    {"CollisionModule.m_EnergyLossOnCollision.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.collision.m_EnergyLossOnCollision); }},
    {"CollisionModule.m_EnergyLossOnCollision.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.collision.m_EnergyLossOnCollision); }},
    {"CollisionModule.minKillSpeed", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.collision.minKillSpeed); }},
    {"CollisionModule.maxKillSpeed", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.collision.maxKillSpeed); }},
    {"CollisionModule.collidesWithDynamic", kTokenFloat, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.collision.collidesWithDynamic); }},
    {"CollisionModule.radiusScale", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.collision.radiusScale); }},
    {"CollisionModule.colliderForce", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.collision.colliderForce); }},
};

// The eight colour rows share two addresses, minColor and maxColor, and use channels 0 to 3 on
// each. The range is not a curve: its x and y are separate plain floats that are written
// independently, with nothing here keeping x below y.
const ParticlePropertyDesc kColorBySpeedProperties[] = {
    {"ColorBySpeedModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.colorBySpeed.enabled); }},
    {"ColorBySpeedModule.gradient.minColor.r", kTokenFloat, kKindColor, 0, [](ParticleSystemModules& m) -> void* { return &(m.colorBySpeed.gradient.minColor); }},
    {"ColorBySpeedModule.gradient.minColor.g", kTokenFloat, kKindColor, 1, [](ParticleSystemModules& m) -> void* { return &(m.colorBySpeed.gradient.minColor); }},
    {"ColorBySpeedModule.gradient.minColor.b", kTokenFloat, kKindColor, 2, [](ParticleSystemModules& m) -> void* { return &(m.colorBySpeed.gradient.minColor); }},
    {"ColorBySpeedModule.gradient.minColor.a", kTokenFloat, kKindColor, 3, [](ParticleSystemModules& m) -> void* { return &(m.colorBySpeed.gradient.minColor); }},
    {"ColorBySpeedModule.gradient.maxColor.r", kTokenFloat, kKindColor, 0, [](ParticleSystemModules& m) -> void* { return &(m.colorBySpeed.gradient.maxColor); }},
    {"ColorBySpeedModule.gradient.maxColor.g", kTokenFloat, kKindColor, 1, [](ParticleSystemModules& m) -> void* { return &(m.colorBySpeed.gradient.maxColor); }},
    {"ColorBySpeedModule.gradient.maxColor.b", kTokenFloat, kKindColor, 2, [](ParticleSystemModules& m) -> void* { return &(m.colorBySpeed.gradient.maxColor); }},
    {"ColorBySpeedModule.gradient.maxColor.a", kTokenFloat, kKindColor, 3, [](ParticleSystemModules& m) -> void* { return &(m.colorBySpeed.gradient.maxColor); }},
    {"ColorBySpeedModule.range.x", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.colorBySpeed.range.x); }},
    {"ColorBySpeedModule.range.y", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.colorBySpeed.range.y); }},
};

// The same eight gradient rows as in the table above, on the color module and without a speed
// range. Name prefix and lambda must both change when rows are carried over, since nothing checks
// that a name matches the field it leads to.
const ParticlePropertyDesc kColorProperties[] = {
    {"ColorModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.color.enabled); }},
    {"ColorModule.gradient.minColor.r", kTokenFloat, kKindColor, 0, [](ParticleSystemModules& m) -> void* { return &(m.color.gradient.minColor); }},
    {"ColorModule.gradient.minColor.g", kTokenFloat, kKindColor, 1, [](ParticleSystemModules& m) -> void* { return &(m.color.gradient.minColor); }},
    {"ColorModule.gradient.minColor.b", kTokenFloat, kKindColor, 2, [](ParticleSystemModules& m) -> void* { return &(m.color.gradient.minColor); }},
    {"ColorModule.gradient.minColor.a", kTokenFloat, kKindColor, 3, [](ParticleSystemModules& m) -> void* { return &(m.color.gradient.minColor); }},
    {"ColorModule.gradient.maxColor.r", kTokenFloat, kKindColor, 0, [](ParticleSystemModules& m) -> void* { return &(m.color.gradient.maxColor); }},
    {"ColorModule.gradient.maxColor.g", kTokenFloat, kKindColor, 1, [](ParticleSystemModules& m) -> void* { return &(m.color.gradient.maxColor); }},
    {"ColorModule.gradient.maxColor.b", kTokenFloat, kKindColor, 2, [](ParticleSystemModules& m) -> void* { return &(m.color.gradient.maxColor); }},
    {"ColorModule.gradient.maxColor.a", kTokenFloat, kKindColor, 3, [](ParticleSystemModules& m) -> void* { return &(m.color.gradient.maxColor); }},
};

// The names flatten the two array indices into one word: vector0_3 is vector[0][3] and vector1_2
// is vector[1][2]. Colours have one index, as in color1. Two streams of four components with two
// scalars each make 16 curve rows, and two streams with two colours of four channels make 16
// colour rows.
const ParticlePropertyDesc kCustomDataProperties[] = {
    {"CustomDataModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.enabled); }},
    {"CustomDataModule.vector0_0.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.vector[0][0]); }},
    {"CustomDataModule.vector0_0.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.vector[0][0]); }},
    {"CustomDataModule.vector0_1.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.vector[0][1]); }},
    {"CustomDataModule.vector0_1.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.vector[0][1]); }},
    {"CustomDataModule.vector0_2.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.vector[0][2]); }},
    {"CustomDataModule.vector0_2.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.vector[0][2]); }},
    {"CustomDataModule.vector0_3.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.vector[0][3]); }},
    {"CustomDataModule.vector0_3.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.vector[0][3]); }},
    {"CustomDataModule.vector1_0.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.vector[1][0]); }},
    {"CustomDataModule.vector1_0.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.vector[1][0]); }},
    {"CustomDataModule.vector1_1.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.vector[1][1]); }},
    {"CustomDataModule.vector1_1.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.vector[1][1]); }},
    {"CustomDataModule.vector1_2.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.vector[1][2]); }},
    {"CustomDataModule.vector1_2.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.vector[1][2]); }},
    {"CustomDataModule.vector1_3.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.vector[1][3]); }},
    {"CustomDataModule.vector1_3.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.vector[1][3]); }},
    {"CustomDataModule.color0.minColor.r", kTokenFloat, kKindColor, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.color[0].minColor); }},
    {"CustomDataModule.color0.minColor.g", kTokenFloat, kKindColor, 1, [](ParticleSystemModules& m) -> void* { return &(m.customData.color[0].minColor); }},
    {"CustomDataModule.color0.minColor.b", kTokenFloat, kKindColor, 2, [](ParticleSystemModules& m) -> void* { return &(m.customData.color[0].minColor); }},
    {"CustomDataModule.color0.minColor.a", kTokenFloat, kKindColor, 3, [](ParticleSystemModules& m) -> void* { return &(m.customData.color[0].minColor); }},
    {"CustomDataModule.color0.maxColor.r", kTokenFloat, kKindColor, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.color[0].maxColor); }},
    {"CustomDataModule.color0.maxColor.g", kTokenFloat, kKindColor, 1, [](ParticleSystemModules& m) -> void* { return &(m.customData.color[0].maxColor); }},
    {"CustomDataModule.color0.maxColor.b", kTokenFloat, kKindColor, 2, [](ParticleSystemModules& m) -> void* { return &(m.customData.color[0].maxColor); }},
    {"CustomDataModule.color0.maxColor.a", kTokenFloat, kKindColor, 3, [](ParticleSystemModules& m) -> void* { return &(m.customData.color[0].maxColor); }},
    {"CustomDataModule.color1.minColor.r", kTokenFloat, kKindColor, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.color[1].minColor); }},
    {"CustomDataModule.color1.minColor.g", kTokenFloat, kKindColor, 1, [](ParticleSystemModules& m) -> void* { return &(m.customData.color[1].minColor); }},
    {"CustomDataModule.color1.minColor.b", kTokenFloat, kKindColor, 2, [](ParticleSystemModules& m) -> void* { return &(m.customData.color[1].minColor); }},
    {"CustomDataModule.color1.minColor.a", kTokenFloat, kKindColor, 3, [](ParticleSystemModules& m) -> void* { return &(m.customData.color[1].minColor); }},
    {"CustomDataModule.color1.maxColor.r", kTokenFloat, kKindColor, 0, [](ParticleSystemModules& m) -> void* { return &(m.customData.color[1].maxColor); }},
    {"CustomDataModule.color1.maxColor.g", kTokenFloat, kKindColor, 1, [](ParticleSystemModules& m) -> void* { return &(m.customData.color[1].maxColor); }},
    {"CustomDataModule.color1.maxColor.b", kTokenFloat, kKindColor, 2, [](ParticleSystemModules& m) -> void* { return &(m.customData.color[1].maxColor); }},
    {"CustomDataModule.color1.maxColor.a", kTokenFloat, kKindColor, 3, [](ParticleSystemModules& m) -> void* { return &(m.customData.color[1].maxColor); }},
};

// The multiplier is stored as a plain float here, so it has one row and no minScalar partner.
const ParticlePropertyDesc kExternalForcesProperties[] = {
    {"ExternalForcesModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.externalForces.enabled); }},
    {"ExternalForcesModule.multiplier", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.externalForces.multiplier); }},
};

// Slots 0 to 7 have rows of their own, five for each slot, and these address the slot whether or
// not m_BurstCount includes it. A write to slot 5 while the count is 2 changes the stored burst
// but not the count, which has its own row at the end. The bracketed index is part of the name and
// thus of the hash.
const ParticlePropertyDesc kEmissionProperties[] = {
    {"EmissionModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.enabled); }},
    {"EmissionModule.rateOverTime.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.rateOverTime); }},
    {"EmissionModule.rateOverTime.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.rateOverTime); }},
    {"EmissionModule.rateOverDistance.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.rateOverDistance); }},
    {"EmissionModule.rateOverDistance.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.rateOverDistance); }},
    {"EmissionModule.m_Bursts.Array.data[0].countCurve.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[0].countCurve); }},
    {"EmissionModule.m_Bursts.Array.data[0].countCurve.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[0].countCurve); }},
    {"EmissionModule.m_Bursts.Array.data[1].countCurve.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[1].countCurve); }},
    {"EmissionModule.m_Bursts.Array.data[1].countCurve.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[1].countCurve); }},
    {"EmissionModule.m_Bursts.Array.data[2].countCurve.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[2].countCurve); }},
    {"EmissionModule.m_Bursts.Array.data[2].countCurve.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[2].countCurve); }},
    {"EmissionModule.m_Bursts.Array.data[3].countCurve.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[3].countCurve); }},
    {"EmissionModule.m_Bursts.Array.data[3].countCurve.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[3].countCurve); }},
    {"EmissionModule.m_Bursts.Array.data[4].countCurve.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[4].countCurve); }},
    {"EmissionModule.m_Bursts.Array.data[4].countCurve.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[4].countCurve); }},
    {"EmissionModule.m_Bursts.Array.data[5].countCurve.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[5].countCurve); }},
    {"EmissionModule.m_Bursts.Array.data[5].countCurve.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[5].countCurve); }},
    {"EmissionModule.m_Bursts.Array.data[6].countCurve.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[6].countCurve); }},
    {"EmissionModule.m_Bursts.Array.data[6].countCurve.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[6].countCurve); }},
    {"EmissionModule.m_Bursts.Array.data[7].countCurve.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[7].countCurve); }},
    {"EmissionModule.m_Bursts.Array.data[7].countCurve.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[7].countCurve); }},
    {"EmissionModule.m_Bursts.Array.data[0].time", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[0].time); }},
    {"EmissionModule.m_Bursts.Array.data[1].time", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[1].time); }},
    {"EmissionModule.m_Bursts.Array.data[2].time", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[2].time); }},
    {"EmissionModule.m_Bursts.Array.data[3].time", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[3].time); }},
    {"EmissionModule.m_Bursts.Array.data[4].time", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[4].time); }},
    {"EmissionModule.m_Bursts.Array.data[5].time", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[5].time); }},
    {"EmissionModule.m_Bursts.Array.data[6].time", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[6].time); }},
    {"EmissionModule.m_Bursts.Array.data[7].time", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[7].time); }},
    {"EmissionModule.m_Bursts.Array.data[0].cycleCount", kTokenFloat, kKindUInt, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[0].cycleCount); }},
    {"EmissionModule.m_Bursts.Array.data[1].cycleCount", kTokenFloat, kKindUInt, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[1].cycleCount); }},
    {"EmissionModule.m_Bursts.Array.data[2].cycleCount", kTokenFloat, kKindUInt, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[2].cycleCount); }},
    {"EmissionModule.m_Bursts.Array.data[3].cycleCount", kTokenFloat, kKindUInt, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[3].cycleCount); }},
    {"EmissionModule.m_Bursts.Array.data[4].cycleCount", kTokenFloat, kKindUInt, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[4].cycleCount); }},
    {"EmissionModule.m_Bursts.Array.data[5].cycleCount", kTokenFloat, kKindUInt, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[5].cycleCount); }},
    {"EmissionModule.m_Bursts.Array.data[6].cycleCount", kTokenFloat, kKindUInt, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[6].cycleCount); }},
    {"EmissionModule.m_Bursts.Array.data[7].cycleCount", kTokenFloat, kKindUInt, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[7].cycleCount); }},
    {"EmissionModule.m_Bursts.Array.data[0].repeatInterval", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[0].repeatInterval); }},
    {"EmissionModule.m_Bursts.Array.data[1].repeatInterval", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[1].repeatInterval); }},
    {"EmissionModule.m_Bursts.Array.data[2].repeatInterval", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[2].repeatInterval); }},
    {"EmissionModule.m_Bursts.Array.data[3].repeatInterval", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[3].repeatInterval); }},
    {"EmissionModule.m_Bursts.Array.data[4].repeatInterval", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[4].repeatInterval); }},
    {"EmissionModule.m_Bursts.Array.data[5].repeatInterval", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[5].repeatInterval); }},
    {"EmissionModule.m_Bursts.Array.data[6].repeatInterval", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[6].repeatInterval); }},
    {"EmissionModule.m_Bursts.Array.data[7].repeatInterval", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_Bursts[7].repeatInterval); }},
    {"EmissionModule.m_BurstCount", kTokenFloat, kKindBurstCount, 0, [](ParticleSystemModules& m) -> void* { return &(m.emission.m_BurstCount); }},
};

// Three curves, one per axis, and two flags. randomizePerFrame both announces a bool and is stored
// as one, so a curve value of 1 sets it and 0 clears it.
const ParticlePropertyDesc kForceProperties[] = {
    {"ForceModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.force.enabled); }},
    {"ForceModule.x.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.force.x); }},
    {"ForceModule.x.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.force.x); }},
    {"ForceModule.y.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.force.y); }},
    {"ForceModule.y.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.force.y); }},
    {"ForceModule.z.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.force.z); }},
    {"ForceModule.z.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.force.z); }},
    {"ForceModule.randomizePerFrame", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.force.randomizePerFrame); }},
};

// Apart from the enabled flag, this module exposes one curve, whose name includes the m_ prefix of
// the member.
const ParticlePropertyDesc kInheritVelocityProperties[] = {
    {"InheritVelocityModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.inheritVelocity.enabled); }},
    {"InheritVelocityModule.m_Curve.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.inheritVelocity.m_Curve); }},
    {"InheritVelocityModule.m_Curve.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.inheritVelocity.m_Curve); }},
};

// The first three names have no module prefix, because they belong to the system and not to a
// module; their null field functions go with the special kinds. The remaining rows follow the
// usual pattern. startSize and startRotation have no axis letter and stand beside Y and Z, and
// beside X and Y, respectively.
const ParticlePropertyDesc kInitialProperties[] = {
    {"looping", kTokenBool, kKindLooping, 0, nullptr},
    {"simulationSpeed", kTokenFloat, kKindSimulationSpeed, 0, nullptr},
    {"startDelay", kTokenFloat, kKindStartDelay, 0, nullptr},
    {"InitialModule.startLifetime.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.startLifetime); }},
    {"InitialModule.startLifetime.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.startLifetime); }},
    {"InitialModule.startSpeed.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.startSpeed); }},
    {"InitialModule.startSpeed.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.startSpeed); }},
    {"InitialModule.startSize.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.startSize); }},
    {"InitialModule.startSize.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.startSize); }},
    {"InitialModule.startSizeY.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.startSizeY); }},
    {"InitialModule.startSizeY.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.startSizeY); }},
    {"InitialModule.startSizeZ.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.startSizeZ); }},
    {"InitialModule.startSizeZ.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.startSizeZ); }},
    {"InitialModule.startRotationX.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.startRotationX); }},
    {"InitialModule.startRotationX.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.startRotationX); }},
    {"InitialModule.startRotationY.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.startRotationY); }},
    {"InitialModule.startRotationY.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.startRotationY); }},
    {"InitialModule.startRotation.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.startRotation); }},
    {"InitialModule.startRotation.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.startRotation); }},
    {"InitialModule.startColor.minColor.r", kTokenFloat, kKindColor, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.startColor.minColor); }},
    {"InitialModule.startColor.minColor.g", kTokenFloat, kKindColor, 1, [](ParticleSystemModules& m) -> void* { return &(m.initial.startColor.minColor); }},
    {"InitialModule.startColor.minColor.b", kTokenFloat, kKindColor, 2, [](ParticleSystemModules& m) -> void* { return &(m.initial.startColor.minColor); }},
    {"InitialModule.startColor.minColor.a", kTokenFloat, kKindColor, 3, [](ParticleSystemModules& m) -> void* { return &(m.initial.startColor.minColor); }},
    {"InitialModule.startColor.maxColor.r", kTokenFloat, kKindColor, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.startColor.maxColor); }},
    {"InitialModule.startColor.maxColor.g", kTokenFloat, kKindColor, 1, [](ParticleSystemModules& m) -> void* { return &(m.initial.startColor.maxColor); }},
    {"InitialModule.startColor.maxColor.b", kTokenFloat, kKindColor, 2, [](ParticleSystemModules& m) -> void* { return &(m.initial.startColor.maxColor); }},
    {"InitialModule.startColor.maxColor.a", kTokenFloat, kKindColor, 3, [](ParticleSystemModules& m) -> void* { return &(m.initial.startColor.maxColor); }},
    {"InitialModule.randomizeRotationDirection", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.randomizeRotationDirection); }},
    {"InitialModule.gravityModifier.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.gravityModifier); }},
    {"InitialModule.gravityModifier.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.initial.gravityModifier); }},
};

// Four of the five flags choose how the lights behave and the fifth enables the module. ratio is a
// plain float, while range and intensity are curves with two rows each.
const ParticlePropertyDesc kLightsProperties[] = {
    {"LightsModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.lights.enabled); }},
    {"LightsModule.ratio", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.lights.ratio); }},
    {"LightsModule.randomDistribution", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.lights.randomDistribution); }},
    {"LightsModule.useParticleColor", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.lights.useParticleColor); }},
    {"LightsModule.sizeAffectsRange", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.lights.sizeAffectsRange); }},
    {"LightsModule.alphaAffectsIntensity", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.lights.alphaAffectsIntensity); }},
    {"LightsModule.rangeCurve.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.lights.rangeCurve); }},
    {"LightsModule.rangeCurve.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.lights.rangeCurve); }},
    {"LightsModule.intensityCurve.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.lights.intensityCurve); }},
    {"LightsModule.intensityCurve.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.lights.intensityCurve); }},
};

// damping is the row that uses the non-zero kind, so even a tiny curve value switches it on.
// strength and remap have no axis letter and come with Y and Z companions, each a separate curve,
// so a curve on strength leaves the other two as they are.
const ParticlePropertyDesc kNoiseProperties[] = {
    {"NoiseModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.enabled); }},
    {"NoiseModule.strength.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.strength); }},
    {"NoiseModule.strength.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.strength); }},
    {"NoiseModule.strengthY.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.strengthY); }},
    {"NoiseModule.strengthY.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.strengthY); }},
    {"NoiseModule.strengthZ.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.strengthZ); }},
    {"NoiseModule.strengthZ.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.strengthZ); }},
    {"NoiseModule.frequency", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.frequency); }},
    {"NoiseModule.damping", kTokenBool, kKindNonZeroBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.damping); }},
    {"NoiseModule.octaveMultiplier", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.octaveMultiplier); }},
    {"NoiseModule.octaveScale", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.octaveScale); }},
    {"NoiseModule.scrollSpeed.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.scrollSpeed); }},
    {"NoiseModule.scrollSpeed.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.scrollSpeed); }},
    {"NoiseModule.remap.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.remap); }},
    {"NoiseModule.remap.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.remap); }},
    {"NoiseModule.remapY.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.remapY); }},
    {"NoiseModule.remapY.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.remapY); }},
    {"NoiseModule.remapZ.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.remapZ); }},
    {"NoiseModule.remapZ.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.remapZ); }},
    {"NoiseModule.positionAmount.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.positionAmount); }},
    {"NoiseModule.positionAmount.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.positionAmount); }},
    {"NoiseModule.rotationAmount.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.rotationAmount); }},
    {"NoiseModule.rotationAmount.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.rotationAmount); }},
    {"NoiseModule.sizeAmount.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.sizeAmount); }},
    {"NoiseModule.sizeAmount.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.noise.sizeAmount); }},
};

// The members are x, y and curve. The size tables pair curve with y and z instead, so rows cannot
// be moved between the two groups by changing the prefix alone.
const ParticlePropertyDesc kRotationBySpeedProperties[] = {
    {"RotationBySpeedModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.rotationBySpeed.enabled); }},
    {"RotationBySpeedModule.x.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.rotationBySpeed.x); }},
    {"RotationBySpeedModule.x.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.rotationBySpeed.x); }},
    {"RotationBySpeedModule.y.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.rotationBySpeed.y); }},
    {"RotationBySpeedModule.y.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.rotationBySpeed.y); }},
    {"RotationBySpeedModule.curve.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.rotationBySpeed.curve); }},
    {"RotationBySpeedModule.curve.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.rotationBySpeed.curve); }},
    {"RotationBySpeedModule.range.x", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.rotationBySpeed.range.x); }},
    {"RotationBySpeedModule.range.y", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.rotationBySpeed.range.y); }},
};

// Same curves as the table above without the speed range. The member names match as well, so the
// module in the lambda is what keeps the two apart.
const ParticlePropertyDesc kRotationProperties[] = {
    {"RotationModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.rotation.enabled); }},
    {"RotationModule.x.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.rotation.x); }},
    {"RotationModule.x.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.rotation.x); }},
    {"RotationModule.y.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.rotation.y); }},
    {"RotationModule.y.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.rotation.y); }},
    {"RotationModule.curve.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.rotation.curve); }},
    {"RotationModule.curve.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.rotation.curve); }},
};

// Vectors are exposed one component at a time, each as a plain float, so a curve may drive
// m_Position.y alone. radius and arc are small structures with a value, a spread and a speed
// curve. m_MeshMaterialIndex is the integer row: 2.9 selects 2, and -0.5 selects 0, because
// truncation goes toward zero.
const ParticlePropertyDesc kShapeProperties[] = {
    {"ShapeModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.enabled); }},
    {"ShapeModule.radius.value", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.radius.value); }},
    {"ShapeModule.radius.spread", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.radius.spread); }},
    {"ShapeModule.radius.speed.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.radius.speed); }},
    {"ShapeModule.radius.speed.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.radius.speed); }},
    {"ShapeModule.radiusThickness", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.radiusThickness); }},
    {"ShapeModule.angle", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.angle); }},
    {"ShapeModule.length", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.length); }},
    {"ShapeModule.boxThickness.x", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.boxThickness.x); }},
    {"ShapeModule.boxThickness.y", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.boxThickness.y); }},
    {"ShapeModule.boxThickness.z", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.boxThickness.z); }},
    {"ShapeModule.arc.value", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.arc.value); }},
    {"ShapeModule.arc.spread", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.arc.spread); }},
    {"ShapeModule.arc.speed.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.arc.speed); }},
    {"ShapeModule.arc.speed.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.arc.speed); }},
    {"ShapeModule.m_MeshMaterialIndex", kTokenFloat, kKindInt, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.m_MeshMaterialIndex); }},
    {"ShapeModule.m_MeshNormalOffset", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.m_MeshNormalOffset); }},
    {"ShapeModule.alignToDirection", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.alignToDirection); }},
    {"ShapeModule.randomDirectionAmount", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.randomDirectionAmount); }},
    {"ShapeModule.sphericalDirectionAmount", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.sphericalDirectionAmount); }},
    {"ShapeModule.randomPositionAmount", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.randomPositionAmount); }},
    {"ShapeModule.m_UseMeshMaterialIndex", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.m_UseMeshMaterialIndex); }},
    {"ShapeModule.m_UseMeshColors", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.m_UseMeshColors); }},
    {"ShapeModule.m_Position.x", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.m_Position.x); }},
    {"ShapeModule.m_Position.y", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.m_Position.y); }},
    {"ShapeModule.m_Position.z", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.m_Position.z); }},
    {"ShapeModule.m_Rotation.x", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.m_Rotation.x); }},
    {"ShapeModule.m_Rotation.y", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.m_Rotation.y); }},
    {"ShapeModule.m_Rotation.z", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.m_Rotation.z); }},
    {"ShapeModule.m_Scale.x", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.m_Scale.x); }},
    {"ShapeModule.m_Scale.y", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.m_Scale.y); }},
    {"ShapeModule.m_Scale.z", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.shape.m_Scale.z); }},
};

// Here curve stands beside y and z. The range rows are independent floats, as in the other two
// tables that depend on speed.
const ParticlePropertyDesc kSizeBySpeedProperties[] = {
    {"SizeBySpeedModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.sizeBySpeed.enabled); }},
    {"SizeBySpeedModule.curve.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.sizeBySpeed.curve); }},
    {"SizeBySpeedModule.curve.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.sizeBySpeed.curve); }},
    {"SizeBySpeedModule.y.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.sizeBySpeed.y); }},
    {"SizeBySpeedModule.y.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.sizeBySpeed.y); }},
    {"SizeBySpeedModule.z.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.sizeBySpeed.z); }},
    {"SizeBySpeedModule.z.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.sizeBySpeed.z); }},
    {"SizeBySpeedModule.range.x", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.sizeBySpeed.range.x); }},
    {"SizeBySpeedModule.range.y", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.sizeBySpeed.range.y); }},
};

// The size curves without a speed range. Each curve is written on its own, so animating curve does
// not copy its value into y or z.
const ParticlePropertyDesc kSizeProperties[] = {
    {"SizeModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.size.enabled); }},
    {"SizeModule.curve.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.size.curve); }},
    {"SizeModule.curve.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.size.curve); }},
    {"SizeModule.y.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.size.y); }},
    {"SizeModule.y.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.size.y); }},
    {"SizeModule.z.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.size.z); }},
    {"SizeModule.z.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.size.z); }},
};

// Two gradients, colorOverLifetime and colorOverTrail, take eight rows each and account for 16 of
// the 27. lifetime and widthOverTrail are curves with two rows each; ratio and minVertexDistance
// are plain floats.
const ParticlePropertyDesc kTrailProperties[] = {
    {"TrailModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.trail.enabled); }},
    {"TrailModule.ratio", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.trail.ratio); }},
    {"TrailModule.lifetime.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.trail.lifetime); }},
    {"TrailModule.lifetime.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.trail.lifetime); }},
    {"TrailModule.minVertexDistance", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.trail.minVertexDistance); }},
    {"TrailModule.dieWithParticles", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.trail.dieWithParticles); }},
    {"TrailModule.sizeAffectsWidth", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.trail.sizeAffectsWidth); }},
    {"TrailModule.sizeAffectsLifetime", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.trail.sizeAffectsLifetime); }},
    {"TrailModule.inheritParticleColor", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.trail.inheritParticleColor); }},
    {"TrailModule.colorOverLifetime.minColor.r", kTokenFloat, kKindColor, 0, [](ParticleSystemModules& m) -> void* { return &(m.trail.colorOverLifetime.minColor); }},
    {"TrailModule.colorOverLifetime.minColor.g", kTokenFloat, kKindColor, 1, [](ParticleSystemModules& m) -> void* { return &(m.trail.colorOverLifetime.minColor); }},
    {"TrailModule.colorOverLifetime.minColor.b", kTokenFloat, kKindColor, 2, [](ParticleSystemModules& m) -> void* { return &(m.trail.colorOverLifetime.minColor); }},
    {"TrailModule.colorOverLifetime.minColor.a", kTokenFloat, kKindColor, 3, [](ParticleSystemModules& m) -> void* { return &(m.trail.colorOverLifetime.minColor); }},
    {"TrailModule.colorOverLifetime.maxColor.r", kTokenFloat, kKindColor, 0, [](ParticleSystemModules& m) -> void* { return &(m.trail.colorOverLifetime.maxColor); }},
    {"TrailModule.colorOverLifetime.maxColor.g", kTokenFloat, kKindColor, 1, [](ParticleSystemModules& m) -> void* { return &(m.trail.colorOverLifetime.maxColor); }},
    {"TrailModule.colorOverLifetime.maxColor.b", kTokenFloat, kKindColor, 2, [](ParticleSystemModules& m) -> void* { return &(m.trail.colorOverLifetime.maxColor); }},
    {"TrailModule.colorOverLifetime.maxColor.a", kTokenFloat, kKindColor, 3, [](ParticleSystemModules& m) -> void* { return &(m.trail.colorOverLifetime.maxColor); }},
    {"TrailModule.widthOverTrail.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.trail.widthOverTrail); }},
    {"TrailModule.widthOverTrail.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.trail.widthOverTrail); }},
    {"TrailModule.colorOverTrail.minColor.r", kTokenFloat, kKindColor, 0, [](ParticleSystemModules& m) -> void* { return &(m.trail.colorOverTrail.minColor); }},
    {"TrailModule.colorOverTrail.minColor.g", kTokenFloat, kKindColor, 1, [](ParticleSystemModules& m) -> void* { return &(m.trail.colorOverTrail.minColor); }},
    {"TrailModule.colorOverTrail.minColor.b", kTokenFloat, kKindColor, 2, [](ParticleSystemModules& m) -> void* { return &(m.trail.colorOverTrail.minColor); }},
    {"TrailModule.colorOverTrail.minColor.a", kTokenFloat, kKindColor, 3, [](ParticleSystemModules& m) -> void* { return &(m.trail.colorOverTrail.minColor); }},
    {"TrailModule.colorOverTrail.maxColor.r", kTokenFloat, kKindColor, 0, [](ParticleSystemModules& m) -> void* { return &(m.trail.colorOverTrail.maxColor); }},
    {"TrailModule.colorOverTrail.maxColor.g", kTokenFloat, kKindColor, 1, [](ParticleSystemModules& m) -> void* { return &(m.trail.colorOverTrail.maxColor); }},
    {"TrailModule.colorOverTrail.maxColor.b", kTokenFloat, kKindColor, 2, [](ParticleSystemModules& m) -> void* { return &(m.trail.colorOverTrail.maxColor); }},
    {"TrailModule.colorOverTrail.maxColor.a", kTokenFloat, kKindColor, 3, [](ParticleSystemModules& m) -> void* { return &(m.trail.colorOverTrail.maxColor); }},
};

// Only the enabled flag and the radius scale can be animated; other settings of the module have no
// row, so their names fail in GenerateBinding.
const ParticlePropertyDesc kTriggerProperties[] = {
    {"TriggerModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.trigger.enabled); }},
    {"TriggerModule.radiusScale", kTokenFloat, kKindFloat, 0, [](ParticleSystemModules& m) -> void* { return &(m.trigger.radiusScale); }},
};

// Both frame properties are curves, so a curve value is stored as a float and is not cut to a
// whole frame here.
const ParticlePropertyDesc kUVProperties[] = {
    {"UVModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.uv.enabled); }},
    {"UVModule.frameOverTime.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.uv.frameOverTime); }},
    {"UVModule.frameOverTime.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.uv.frameOverTime); }},
    {"UVModule.startFrame.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.uv.startFrame); }},
    {"UVModule.startFrame.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.uv.startFrame); }},
};

// Three axes with two scalars each, plus the flag. A row's enabled flag is independent of its
// curves: writing x does not switch the module on.
const ParticlePropertyDesc kVelocityProperties[] = {
    {"VelocityModule.enabled", kTokenBool, kKindBool, 0, [](ParticleSystemModules& m) -> void* { return &(m.velocity.enabled); }},
    {"VelocityModule.x.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.velocity.x); }},
    {"VelocityModule.x.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.velocity.x); }},
    {"VelocityModule.y.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.velocity.y); }},
    {"VelocityModule.y.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.velocity.y); }},
    {"VelocityModule.z.scalar", kTokenFloat, kKindCurveScalar, 0, [](ParticleSystemModules& m) -> void* { return &(m.velocity.z); }},
    {"VelocityModule.z.minScalar", kTokenFloat, kKindCurveMin, 0, [](ParticleSystemModules& m) -> void* { return &(m.velocity.z); }},
};

// Ties a table to a class that can be built without arguments, which is what CreateModuleBindings
// needs. The classes below follow the same form and add neither data nor overrides.
class ClampVelocityModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    // std::size takes the length from the array type at compile time, so a row added to the table
    // is registered without a count to update. It works because the table is named directly as an
    // array; a pointer to it would not compile.
    ClampVelocityModulePropertyBindings() : TableModulePropertyBindings(kClampVelocityProperties, std::size(kClampVelocityProperties)) {}
};

class CollisionModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    CollisionModulePropertyBindings() : TableModulePropertyBindings(kCollisionProperties, std::size(kCollisionProperties)) {}
};

class ColorBySpeedModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    ColorBySpeedModulePropertyBindings() : TableModulePropertyBindings(kColorBySpeedProperties, std::size(kColorBySpeedProperties)) {}
};

class ColorModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    ColorModulePropertyBindings() : TableModulePropertyBindings(kColorProperties, std::size(kColorProperties)) {}
};

class CustomDataModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    CustomDataModulePropertyBindings() : TableModulePropertyBindings(kCustomDataProperties, std::size(kCustomDataProperties)) {}
};

class ExternalForcesModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    ExternalForcesModulePropertyBindings() : TableModulePropertyBindings(kExternalForcesProperties, std::size(kExternalForcesProperties)) {}
};

// The table with one row per burst slot and setting. Its length still comes from the array, so
// more slots would need new rows but no change here.
class EmissionModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    EmissionModulePropertyBindings() : TableModulePropertyBindings(kEmissionProperties, std::size(kEmissionProperties)) {}
};

class ForceModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    ForceModulePropertyBindings() : TableModulePropertyBindings(kForceProperties, std::size(kForceProperties)) {}
};

class InheritVelocityModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    InheritVelocityModulePropertyBindings() : TableModulePropertyBindings(kInheritVelocityProperties, std::size(kInheritVelocityProperties)) {}
};

// Also carries the three properties of the system itself, so looping, simulationSpeed and
// startDelay are missing if this object could not be created.
class InitialModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    InitialModulePropertyBindings() : TableModulePropertyBindings(kInitialProperties, std::size(kInitialProperties)) {}
};

class LightsModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    LightsModulePropertyBindings() : TableModulePropertyBindings(kLightsProperties, std::size(kLightsProperties)) {}
};

class NoiseModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    NoiseModulePropertyBindings() : TableModulePropertyBindings(kNoiseProperties, std::size(kNoiseProperties)) {}
};

class RotationBySpeedModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    RotationBySpeedModulePropertyBindings() : TableModulePropertyBindings(kRotationBySpeedProperties, std::size(kRotationBySpeedProperties)) {}
};

class RotationModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    RotationModulePropertyBindings() : TableModulePropertyBindings(kRotationProperties, std::size(kRotationProperties)) {}
};

class ShapeModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    ShapeModulePropertyBindings() : TableModulePropertyBindings(kShapeProperties, std::size(kShapeProperties)) {}
};

class SizeBySpeedModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    SizeBySpeedModulePropertyBindings() : TableModulePropertyBindings(kSizeBySpeedProperties, std::size(kSizeBySpeedProperties)) {}
};

class SizeModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    SizeModulePropertyBindings() : TableModulePropertyBindings(kSizeProperties, std::size(kSizeProperties)) {}
};

class TrailModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    TrailModulePropertyBindings() : TableModulePropertyBindings(kTrailProperties, std::size(kTrailProperties)) {}
};

class TriggerModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    TriggerModulePropertyBindings() : TableModulePropertyBindings(kTriggerProperties, std::size(kTriggerProperties)) {}
};

class UVModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    UVModulePropertyBindings() : TableModulePropertyBindings(kUVProperties, std::size(kUVProperties)) {}
};

class VelocityModulePropertyBindings final : public TableModulePropertyBindings
{
public:
    VelocityModulePropertyBindings() : TableModulePropertyBindings(kVelocityProperties, std::size(kVelocityProperties)) {}
};

// Builds one module object in memory from the particle allocator and returns it as the interface.
// The caller owns the result and must end it in two steps, destructor and then MemoryFree, because
// plain delete does not match this allocation.
template <class T>
IParticleSystemModulePropertyBindings* CreateModuleBindings()
{
    void* memory = MemoryAllocate(sizeof(T), alignof(T), kMemParticles, kAllocateOptionNone, __FILE__, __LINE__);
    // Construction is skipped when there is no memory. The null is passed on and the constructor
    // of the binding leaves that module out.
    return memory != nullptr ? new (memory) T() : nullptr;
}

// The one shared instance. It is null before a successful Initialize and after Cleanup. Both write
// it without a lock, so they must not run at the same time as each other or as a reader.
ParticleSystemPropertyBinding* s_Binding = nullptr;
} // namespace

// The id of a property is the CRC-32 of its name, reinterpreted as signed. About half of the
// possible ids are negative, which matters for the sort order and the bucket index. The length is
// passed in, so the name need not end in a null for this function.
int32_t ParticlePropertyId(const char* name, size_t length)
{
    return static_cast<int32_t>(ComputeCRC32(name, length));
}

// Creates the modules, gathers their rows and prepares the lookup, in that order: the index is
// built from m_Ids, m_Ids from the sorted m_Properties, and those from the registered modules.
// Nothing is added later in this code, so the index stays valid for the life of the object.
ParticleSystemPropertyBinding::ParticleSystemPropertyBinding()
    : m_Properties(kMemParticles)
    , m_Ids(kMemParticles)
{
    // The position in m_Modules has no meaning for the lookup, which goes through the pointer
    // stored in each entry. The numbers only have to be distinct and fill the array, since the
    // loops here and in the destructor visit each element.
    m_Modules[0] = CreateModuleBindings<ClampVelocityModulePropertyBindings>();
    m_Modules[1] = CreateModuleBindings<CollisionModulePropertyBindings>();
    m_Modules[2] = CreateModuleBindings<ColorBySpeedModulePropertyBindings>();
    m_Modules[3] = CreateModuleBindings<ColorModulePropertyBindings>();
    m_Modules[4] = CreateModuleBindings<CustomDataModulePropertyBindings>();
    m_Modules[5] = CreateModuleBindings<ExternalForcesModulePropertyBindings>();
    m_Modules[6] = CreateModuleBindings<EmissionModulePropertyBindings>();
    m_Modules[7] = CreateModuleBindings<ForceModulePropertyBindings>();
    m_Modules[8] = CreateModuleBindings<InheritVelocityModulePropertyBindings>();
    m_Modules[9] = CreateModuleBindings<InitialModulePropertyBindings>();
    m_Modules[10] = CreateModuleBindings<LightsModulePropertyBindings>();
    m_Modules[11] = CreateModuleBindings<NoiseModulePropertyBindings>();
    m_Modules[12] = CreateModuleBindings<RotationBySpeedModulePropertyBindings>();
    m_Modules[13] = CreateModuleBindings<RotationModulePropertyBindings>();
    m_Modules[14] = CreateModuleBindings<ShapeModulePropertyBindings>();
    m_Modules[15] = CreateModuleBindings<SizeBySpeedModulePropertyBindings>();
    m_Modules[16] = CreateModuleBindings<SizeModulePropertyBindings>();
    m_Modules[17] = CreateModuleBindings<TrailModulePropertyBindings>();
    m_Modules[18] = CreateModuleBindings<TriggerModulePropertyBindings>();
    m_Modules[19] = CreateModuleBindings<UVModulePropertyBindings>();
    m_Modules[20] = CreateModuleBindings<VelocityModulePropertyBindings>();
    // A module that could not be allocated is skipped. Its properties are then unknown to the
    // lookup, while the others work as usual, and no entry ever holds a null module.
    for (IParticleSystemModulePropertyBindings* module : m_Modules)
        if (module != nullptr)
            module->Register(m_Properties);
    // Signed order, which the bucket index below depends on. Entries are found by id alone, so two
    // names with the same hash would sit side by side and could not be told apart.
    std::sort(m_Properties.begin(), m_Properties.end(),
              [](const ParticlePropertyEntry& a, const ParticlePropertyEntry& b) { return a.id < b.id; });
    // A compact copy of the ids in the same order, so that position k in m_Ids belongs to position
    // k in m_Properties. Changing one array without the other would pair ids with the wrong rows.
    for (const ParticlePropertyEntry& entry : m_Properties)
        m_Ids.push_back(entry.id);
    size_t index = 0;
    // Records for each top byte where its ids begin, so that those with byte b lie from
    // m_BucketStart[b] up to but not including m_BucketStart[b + 1]. The extra key 256 gives the
    // last byte an end. An empty bucket has equal start and end.
    for (uint32_t key = 0; key <= 256; ++key)
    {
        // Flipping the sign bit turns signed order into unsigned order, so the top byte never
        // falls as index advances: the smallest id gives byte 0, -1 gives 127 and 0 gives 128.
        // Since index is not reset between keys, the ids are walked once in all.
        while (index < m_Ids.size() && ((static_cast<uint32_t>(m_Ids[index]) ^ 0x80000000u) >> 24) < key)
            ++index;
        // Sixteen bits are enough, as the tables together hold a few hundred rows. A total above
        // 65535 would be cut off here.
        m_BucketStart[key] = static_cast<uint16_t>(index);
    }
    m_BucketStart[256] = static_cast<uint16_t>(m_Ids.size());
}

// Undoes CreateModuleBindings for the modules that exist. The entries in m_Properties still point
// at them until the members are destroyed, but nothing follows those pointers in between.
ParticleSystemPropertyBinding::~ParticleSystemPropertyBinding()
{
    // A reference to the pointer, so that the assignment below clears the array element and not a
    // copy.
    for (IParticleSystemModulePropertyBindings*& module : m_Modules)
        if (module != nullptr)
        {
            module->~IParticleSystemModulePropertyBindings();
            // The memory came from MemoryAllocate with the same label, so it goes back the same
            // way, after the destructor has run.
            MemoryFree(module, kMemParticles);
            module = nullptr;
        }
}

// Looks the property up anew on each call and forwards to the module that registered it. An
// unknown id or a target that is not a particle system reads as 0, so a caller cannot tell these
// cases from a stored 0.
float ParticleSystemPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    // Despite its name, propertyIndex holds the hashed id that BindValue put there, not a position
    // in a table. The position in the module's table is entry->index.
    const ParticlePropertyEntry* entry = Find(bound.propertyIndex);
    ParticleSystem* system = ObjectCast<ParticleSystem>(bound.targetObject);
    return entry != nullptr && system != nullptr ? entry->module->GetFloatValue(*system, entry->index) : 0.0f;
}

// Same lookup as the getter. With no entry or no system the value is dropped without a report. The
// module does the waiting for jobs, so nothing is waited for in that case.
void ParticleSystemPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    const ParticlePropertyEntry* entry = Find(bound.propertyIndex);
    ParticleSystem* system = ObjectCast<ParticleSystem>(bound.targetObject);
    if (entry != nullptr && system != nullptr)
        entry->module->SetFloatValue(*system, entry->index, value);
}

// No property here refers to an object. BindValue turns such curves away, so this does nothing and
// is present to fill the interface.
void ParticleSystemPropertyBinding::SetPPtrValue(const BoundCurve&, InstanceID) const
{
}

// The reading side of the same rule: there is no object to report, hence the none id.
InstanceID ParticleSystemPropertyBinding::GetPPtrValue(const BoundCurve&) const
{
    return kInstanceIDNone;
}

// Turns an attribute name into an id and reports whether a property answers to it. The name must
// match a table name exactly, including case and the module prefix, because only the hashes are
// compared.
bool ParticleSystemPropertyBinding::GenerateBinding(const core::string& attribute, bool, GenericBinding& binding) const
{
    const int32_t id = ParticlePropertyId(attribute.c_str(), attribute.size());
    // Written before the lookup, so the binding carries the hash even when the function returns
    // false. Callers have to go by the return value.
    binding.attribute = static_cast<uint32_t>(id);
    const ParticlePropertyEntry* entry = Find(id);
    return entry != nullptr && entry->valueType != nullptr;
}

// Prepares a bound curve and tells the caller which value type to expect. The type comes from the
// row's token, so an integer field announces a float. The target object is not examined here; the
// accessors check its type later.
const TypeRecord* ParticleSystemPropertyBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const
{
    // Rejected before bound is touched, so a curve of object references leaves it unchanged.
    if (binding.isPPtrCurve)
        return nullptr;
    // The id travels from GenericBinding to BoundCurve unchanged apart from its sign type, and the
    // accessors pass it to Find. It is stored even if the lookup below fails, in which case the
    // null result tells the caller.
    bound.propertyIndex = static_cast<int32_t>(binding.attribute);
    const ParticlePropertyEntry* entry = Find(static_cast<int32_t>(binding.attribute));
    return entry != nullptr ? entry->valueType : nullptr;
}

// Gives an empty text for any binding. The id is a hash and cannot be turned back into the name,
// and the entries do not keep the name either.
core::string ParticleSystemPropertyBinding::DescribeAttribute(const GenericBinding&) const
{
    return core::string();
}

core::string ParticleSystemPropertyBinding::DescribeTarget(const BoundCurve&) const
{
    return core::string();
}

// Creates and registers the instance at most once. Without an animation interface it leaves
// everything as it was, so it can be called again when the interface is there.
void InitializeParticleSystemPropertyBinding()
{
    IAnimation* animation = GetIAnimation();
    // The second half of the test makes a repeated call harmless: it neither replaces the instance
    // nor registers it twice.
    if (animation == nullptr || s_Binding != nullptr)
        return;
    void* memory = MemoryAllocate(sizeof(ParticleSystemPropertyBinding), alignof(ParticleSystemPropertyBinding),
                                  kMemParticles, kAllocateOptionNone, __FILE__, __LINE__);
    // With no memory there is no registration, and s_Binding stays null for a later attempt.
    if (memory == nullptr)
        return;
    // The constructor has built the whole index before the pointer is published and registered, so
    // the animation side receives an object that is ready for lookups.
    s_Binding = new (memory) ParticleSystemPropertyBinding();
    animation->RegisterBinding(*TypeOf<ParticleSystem>(), kParticleSystemBindingKind, s_Binding);
}

// Destroys the instance and the modules it owns. Calling it without an instance, or twice, does
// nothing. Pointers obtained earlier from GetParticleSystemPropertyBinding are invalid afterwards.
void CleanupParticleSystemPropertyBinding()
{
    if (s_Binding == nullptr)
        return;
    // Runs by hand because the object was placed in allocated memory; this is where the module
    // objects are released.
    s_Binding->~ParticleSystemPropertyBinding();
    MemoryFree(s_Binding, kMemParticles);
    // Clearing the pointer lets a later Initialize build a fresh instance and makes the getter
    // return null in the meantime.
    s_Binding = nullptr;
}

// Hands out the shared instance without giving up ownership. The result is null if Initialize has
// not succeeded, so callers need to check it, and it must not be kept past Cleanup.
ParticleSystemPropertyBinding* GetParticleSystemPropertyBinding()
{
    return s_Binding;
}
