/*
 * Turns the JSON description of an animation clip into a clip the runtime can play.
 * ParseAnimationClipDescription checks the text through one ClipChecker and fills a plain
 * description; BuildAnimationClip then writes that description into the clip twice, as editable
 * curves and as a muscle clip. In between, each described curve is split into RuntimeCurves, one
 * per component, which point back into the description, so the description must outlive the build.
 * The order of the curves is shared state: bindings, streamed or dense data, constants, value
 * deltas and muscle slots all count curves in the same order, varying ones first. The build relies
 * on what parsing enforces, such as at least one key per curve and strictly ascending key times.
 */
#include "Tools/DataBuilder/AnimationClipAssets.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animus/ClipMuscle.h"
#include "Runtime/Animation/Animus/MuscleBindingNames.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Utilities/Crc32.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace
{
typedef rapidjson::Value Value;

// Checks as it reads; the first failure is kept.
struct ClipChecker
{
    // Put in front of the message, so a failure reads like "walk.json: clip.curves[0].type: the
    // key is required".
    std::string source;
    // Empty as long as nothing has failed.
    std::string error;

    // Returns false whatever happens, so a caller can record the failure and leave in one
    // statement. Later messages are dropped, which keeps the one nearest the cause.
    bool Fail(const std::string& path, const std::string& what)
    {
        if (error.empty())
            error = source + ": " + path + ": " + what;
        return false;
    }
    // Refuses any member outside the allowed list, so a misspelt optional key such as "loopTme" is
    // an error instead of a silently used default. The object test comes first because callers go
    // on to use HasMember and operator[], which rapidjson permits on objects only.
    bool Keys(const Value& object, const std::string& path, std::initializer_list<const char*> allowed)
    {
        if (!object.IsObject())
            return Fail(path, "expected an object");
        for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member)
        {
            const char* name = member->name.GetString();
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return std::strcmp(a, name) == 0; }))
                return Fail(path + "." + name, "unknown key");
        }
        return true;
    }
    bool Number(const Value& value, const std::string& path, float& out)
    {
        // The range is tested as a double before the cast: 1e39 is a finite double but does not
        // fit a float, and converting it would be undefined. After this check no infinity or NaN
        // can come out of the text.
        if (!value.IsNumber() || !std::isfinite(value.GetDouble()) ||
            std::fabs(value.GetDouble()) > double(std::numeric_limits<float>::max()))
            return Fail(path, "expected a finite number");
        out = float(value.GetDouble());
        return true;
    }
    // A count of 1 expects a bare number and not an array of one: a float curve has "value": 1.5,
    // a position has "value": [0, 1, 0]. The caller's array must have room for count floats; on
    // failure the elements before the bad one are already written.
    bool Numbers(const Value& value, const std::string& path, int count, float* out)
    {
        if (count == 1)
            return Number(value, path, out[0]);
        if (!value.IsArray() || value.Size() != rapidjson::SizeType(count))
            return Fail(path, "expected an array of " + std::to_string(count) + " numbers");
        for (int i = 0; i < count; ++i)
            if (!Number(value[rapidjson::SizeType(i)], path + "[" + std::to_string(i) + "]", out[i]))
                return false;
        return true;
    }
    bool String(const Value& value, const std::string& path, std::string& out, bool allowEmpty)
    {
        if (!value.IsString() || (!allowEmpty && value.GetStringLength() == 0))
            return Fail(path, allowEmpty ? "expected a string" : "expected a non-empty string");
        // The length is passed along, so a string with an embedded null character is copied whole.
        out.assign(value.GetString(), value.GetStringLength());
        return true;
    }
    bool Bool(const Value& value, const std::string& path, bool& out)
    {
        if (!value.IsBool())
            return Fail(path, "expected true or false");
        out = value.GetBool();
        return true;
    }
};

bool ParseKind(ClipChecker& c, const Value& value, const std::string& path, AnimationCurveDescription::Kind& out)
{
    static const std::pair<const char*, AnimationCurveDescription::Kind> kKinds[] = {
        {"position", AnimationCurveDescription::kPosition}, {"rotation", AnimationCurveDescription::kRotation},
        {"euler", AnimationCurveDescription::kEuler},       {"scale", AnimationCurveDescription::kScale},
        {"float", AnimationCurveDescription::kFloat},       {"object", AnimationCurveDescription::kObject}};
    std::string name;
    if (!c.String(value, path, name, false))
        return false;
    for (const auto& kind : kKinds)
        if (name == kind.first)
        {
            out = kind.second;
            return true;
        }
    return c.Fail(path, "expected position, rotation, euler, scale, float or object");
}

bool ParseCurve(ClipChecker& c, const Value& object, const std::string& path, AnimationCurveDescription& out)
{
    // The key check must come before the HasMember calls below, since it also proves that this is
    // an object.
    if (!c.Keys(object, path, {"type", "path", "class", "attribute", "keys"}))
        return false;
    if (!object.HasMember("type"))
        return c.Fail(path + ".type", "the key is required");
    if (!ParseKind(c, object["type"], path + ".type", out.kind))
        return false;
    if (object.HasMember("path") && !c.String(object["path"], path + ".path", out.path, true))
        return false;
    // Float and object curves need a class and an attribute to say what they drive. The other
    // kinds drive a transform, so for them the same two keys are refused rather than ignored.
    const bool named = out.kind == AnimationCurveDescription::kFloat || out.kind == AnimationCurveDescription::kObject;
    for (const char* key : {"class", "attribute"})
    {
        if (named && !object.HasMember(key))
            return c.Fail(path + "." + key, "the key is required for a float or object curve");
        if (!named && object.HasMember(key))
            return c.Fail(path + "." + key, "a transform curve names no class or property");
    }
    if (named && (!c.String(object["class"], path + ".class", out.className, false) ||
                  !c.String(object["attribute"], path + ".attribute", out.attribute, false)))
        return false;

    auto keys = object.FindMember("keys");
    // At least one key is required because the later code reads the first and last key of a curve
    // without testing for an empty list.
    if (keys == object.MemberEnd() || !keys->value.IsArray() || keys->value.Empty())
        return c.Fail(path + ".keys", "expected an array of at least one key");
    // The kind fixes the shape of value, inSlope and outSlope alike: four numbers for a rotation,
    // three for position, euler and scale, one for a float.
    const int n = ComponentCount(out.kind);
    for (rapidjson::SizeType i = 0; i < keys->value.Size(); ++i)
    {
        const std::string keyPath = path + ".keys[" + std::to_string(i) + "]";
        const Value& key = keys->value[i];
        AnimationKeyDescription k;
        // Object keys take no slopes, as a reference to an asset cannot be interpolated and the
        // curve steps from key to key.
        if (out.kind == AnimationCurveDescription::kObject)
        {
            if (!c.Keys(key, keyPath, {"time", "value"}))
                return false;
        }
        else if (!c.Keys(key, keyPath, {"time", "value", "inSlope", "outSlope"}))
            return false;
        if (!key.HasMember("time") || !key.HasMember("value"))
            return c.Fail(keyPath, "a key has a time and a value");
        if (!c.Number(key["time"], keyPath + ".time", k.time))
            return false;
        if (out.kind == AnimationCurveDescription::kObject)
        {
            if (!c.String(key["value"], keyPath + ".value", k.object, false))
                return false;
        }
        else
        {
            if (!c.Numbers(key["value"], keyPath + ".value", n, k.value))
                return false;
            // Slopes are optional; a key that leaves them out keeps the values
            // AnimationKeyDescription starts with.
            if (key.HasMember("inSlope") && !c.Numbers(key["inSlope"], keyPath + ".inSlope", n, k.inSlope))
                return false;
            if (key.HasMember("outSlope") && !c.Numbers(key["outSlope"], keyPath + ".outSlope", n, k.outSlope))
                return false;
        }
        // Strictly ascending, and compared after rounding to float, so two times that differ in
        // the text but give the same float are refused too. SegmentCoefficients divides by the
        // distance between neighbouring keys, which this keeps above zero.
        if (!out.keys.empty() && !(k.time > out.keys.back().time))
            return c.Fail(keyPath + ".time", "keys go in ascending time");
        out.keys.push_back(k);
    }
    return true;
}

bool ParseEvent(ClipChecker& c, const Value& object, const std::string& path, AnimationEventDescription& out)
{
    if (!c.Keys(object, path, {"time", "function", "data", "float", "int"}))
        return false;
    if (!object.HasMember("time") || !object.HasMember("function"))
        return c.Fail(path, "an event has a time and a function");
    if (!c.Number(object["time"], path + ".time", out.time) ||
        !c.String(object["function"], path + ".function", out.function, false))
        return false;
    if (object.HasMember("data") && !c.String(object["data"], path + ".data", out.data, true))
        return false;
    if (object.HasMember("float") && !c.Number(object["float"], path + ".float", out.floatParameter))
        return false;
    if (object.HasMember("int"))
    {
        // IsInt is true just for integers within 32 bits: 2147483648 is refused, and so is 3.0,
        // which rapidjson reads as a double.
        if (!object["int"].IsInt())
            return c.Fail(path + ".int", "expected a 32-bit integer");
        out.intParameter = object["int"].GetInt();
    }
    return true;
}

// ---- Compiling ----------------------------------------------------------------

// One runtime curve: a component of a described curve, or an object curve
// whose values are indices into the clip's object table.
struct RuntimeCurve
{
    // Points into the description and is not owned. A RuntimeCurve may therefore be copied or
    // moved freely while the description stays in place.
    const AnimationCurveDescription* curve;
    // Which of the key's numbers this curve reads, from 0 to ComponentCount - 1; 0 for float and
    // object curves.
    int component;
    // An object curve's key values.
    std::vector<float> objectValues;

    size_t KeyCount() const { return curve->keys.size(); }
    float Time(size_t k) const { return curve->keys[k].time; }
    // For an object curve objectValues must already hold one entry per key, so IsConstant and the
    // evaluation may run on it only after the asset names have been looked up.
    float ValueAt(size_t k) const { return curve->kind == AnimationCurveDescription::kObject ? objectValues[k] : curve->keys[k].value[component]; }
    // Object curves step; so does a segment with an infinite slope.
    bool Stepped(size_t k) const
    {
        // Tested before the slopes, as an object curve has no meaningful ones. For other kinds key
        // k + 1 is read as well, so k must not be the last key.
        if (curve->kind == AnimationCurveDescription::kObject)
            return true;
        return std::isinf(curve->keys[k].outSlope[component]) || std::isinf(curve->keys[k + 1].inSlope[component]);
    }
    float OutSlope(size_t k) const { return curve->keys[k].outSlope[component]; }
    float InSlope(size_t k) const { return curve->keys[k].inSlope[component]; }
    bool IsConstant() const
    {
        // Compares key values exactly, with no tolerance. A curve with a single key never enters
        // the loop and counts as constant.
        for (size_t k = 1; k < KeyCount(); ++k)
            if (ValueAt(k) != ValueAt(0))
                return false;
        return true;
    }
};

// The cubic of segment k as ((c0 d + c1) d + c2) d + c3 from the segment's start.
void SegmentCoefficients(const RuntimeCurve& curve, size_t k, float c[4])
{
    const double v0 = curve.ValueAt(k);
    if (curve.Stepped(k))
    {
        // With the first three coefficients zero the cubic gives v0 over the whole segment. For an
        // object curve this keeps an index whole, since a blend of indices 0 and 2 would name a
        // different object.
        c[0] = c[1] = c[2] = 0.0f;
        c[3] = float(v0);
        return;
    }
    // Worked in double to limit rounding when h is small, then stored as float. For values 0 to 4
    // over h = 2 with flat slopes, c[1] = 3 * 4 / 4 = 3 and c[0] = -2 * 4 / 8 = -1; at d = 2 the
    // cubic gives ((-1 * 2 + 3) * 2 + 0) * 2 + 0 = 4, the next key's value.
    const double h = double(curve.Time(k + 1)) - double(curve.Time(k));
    const double delta = double(curve.ValueAt(k + 1)) - v0;
    const double m0 = curve.OutSlope(k);
    const double m1 = curve.InSlope(k + 1);
    c[3] = float(v0);
    c[2] = float(m0);
    c[1] = float(3.0 * delta / (h * h) - (2.0 * m0 + m1) / h);
    c[0] = float((m0 + m1) / (h * h) - 2.0 * delta / (h * h * h));
}

float EvaluateRuntimeCurve(const RuntimeCurve& curve, float time)
{
    const size_t n = curve.KeyCount();
    // Times outside the keys hold the first or last value. These two tests also answer for a curve
    // with one key, so the search below has at least one segment to find.
    if (time <= curve.Time(0))
        return curve.ValueAt(0);
    if (time >= curve.Time(n - 1))
        return curve.ValueAt(n - 1);
    size_t k = 0;
    // Stops at the last segment at the latest. A time exactly on a key belongs to the segment
    // starting there: with keys at 0, 1 and 2, time 1 moves k to 1, so a stepped curve already
    // shows its new value at that time.
    while (k + 2 < n && curve.Time(k + 1) <= time)
        ++k;
    float c[4];
    SegmentCoefficients(curve, k, c);
    const float d = time - curve.Time(k);
    return ((c[0] * d + c[1]) * d + c[2]) * d + c[3];
}

uint32_t Crc(const std::string& text)
{
    return ComputeCRC32(text.data(), text.size());
}

uint32_t FloatBits(float value)
{
    uint32_t bits;
    // Copies the bit pattern, so a float can lie among the integer words of the streamed data
    // without being converted to an integer.
    std::memcpy(&bits, &value, 4);
    return bits;
}

// The custom bindings the builder knows: a sprite renderer's sprite.
constexpr uint8_t kSpriteRendererBinding = 23;

// The muscle-clip slot a float curve of the Animator drives ("MotionT.x",
// "RootQ.w", a muscle's name), or -1 for an animator parameter's curve.
int32_t MuscleSlot(const AnimationCurveDescription& curve)
{
    // The class alone decides here, not the path. MakeBinding uses the answer for the binding's
    // custom type, and BuildAnimationClip for the index array, so both agree on which curves are
    // muscle curves.
    if (curve.kind != AnimationCurveDescription::kFloat || curve.className != "Animator")
        return -1;
    return animus::FindMuscleBindingIndex(Crc(curve.attribute));
}

bool MakeBinding(const AnimationCurveDescription& curve, GenericBinding& binding, std::string& error)
{
    // Paths, and below the property names, are stored as CRCs of their text, so spelling and case
    // must match exactly.
    binding.path = Crc(curve.path);
    switch (curve.kind)
    {
    case AnimationCurveDescription::kPosition: binding.attribute = 1; break;
    case AnimationCurveDescription::kRotation: binding.attribute = 2; break;
    case AnimationCurveDescription::kScale: binding.attribute = 3; break;
    case AnimationCurveDescription::kEuler: binding.attribute = 4; break;
    default: break;
    }
    // Transform curves are complete at this point: a fixed type and the small attribute number set
    // above, with no class to look up.
    if (curve.kind != AnimationCurveDescription::kFloat && curve.kind != AnimationCurveDescription::kObject)
    {
        binding.typeID = kTransformBindingTypeID;
        // Euler rotations in the engine's default order (ZXY, order 4).
        if (curve.kind == AnimationCurveDescription::kEuler)
            binding.customType = kAnimationBindingEulerRotationBase + 4;
        return true;
    }
    // An unknown class, or a type with a negative class ID, is refused because the binding
    // identifies its target by that number.
    const TypeRecord* type = FindTypeByName(curve.className.c_str());
    if (type == nullptr || type->classID < 0)
    {
        error = "no engine class named \"" + curve.className + "\"";
        return false;
    }
    binding.typeID = type->classID;
    if (MuscleSlot(curve) >= 0)
        binding.customType = kAnimationBindingAnimator;
    if (curve.kind == AnimationCurveDescription::kObject)
    {
        binding.isPPtrCurve = 1;
        // The sprite of a sprite renderer is recognised by its custom type, so its attribute stays
        // 0 and the CRC below is skipped. Other object properties go on and get the CRC of their
        // name.
        if (curve.className == "SpriteRenderer" && curve.attribute == "m_Sprite")
        {
            binding.customType = kSpriteRendererBinding;
            binding.attribute = 0;
            return true;
        }
    }
    binding.attribute = Crc(curve.attribute);
    return true;
}

// The bytes a constant takes when read back into one block: each
// allocation at its alignment, counted by the builder's allocator.
class CountingAllocator : public animus::memory::Allocator
{
public:
    explicit CountingAllocator(animus::memory::Allocator& target) : m_Target(target) {}
    void* Allocate(size_t size, size_t align) override
    {
        // Rounds the running total up to the alignment, then adds the size: after 6 bytes, 8 more
        // at alignment 4 start at 8 and end at 16. Deallocate does not lower the total, so this
        // counts what was requested and not what is in use.
        m_Bytes = (m_Bytes + align - 1) / align * align + size;
        return m_Target.Allocate(size, align);
    }
    void Deallocate(void* p) override { m_Target.Deallocate(p); }
    uint64_t GetBytes() const { return m_Bytes; }

private:
    // Held by reference, so the target must outlive this object.
    animus::memory::Allocator& m_Target;
    uint64_t m_Bytes = 0;
};

template <class T>
bool AllocateArray(animus::memory::Allocator& allocator, animus::BlobArray<T>& array, size_t count)
{
    // The array is made empty first, so it is valid both for a count of 0, which succeeds without
    // allocating, and after a failed allocation.
    array.count = 0;
    array.data = nullptr;
    if (count == 0)
        return true;
    void* memory = allocator.Allocate(sizeof(T) * count, alignof(T) < 4 ? 4 : alignof(T));
    if (memory == nullptr)
        return false;
    // Elements are zeroed and no constructor runs, so T must be a type for which zero bytes are a
    // proper value. The count is set last, once the memory behind it is there.
    std::memset(memory, 0, sizeof(T) * count);
    array.data = static_cast<T*>(memory);
    array.count = uint32_t(count);
    return true;
}

// Writes the editable form, in the order of the description and with all components of a key
// together. The runtime form is built separately from the same description, so a new curve kind
// has to be added in both places.
void FillEditableCurves(const AnimationClipDescription& description, AnimationClip& clip)
{
    for (const AnimationCurveDescription& curve : description.curves)
    {
        switch (curve.kind)
        {
        case AnimationCurveDescription::kRotation:
        {
            QuaternionCurve& target = clip.GetRotationCurves().emplace_back();
            target.path = curve.path.c_str();
            std::vector<KeyframeTpl<Quaternionf>> keys;
            for (const AnimationKeyDescription& k : curve.keys)
            {
                KeyframeTpl<Quaternionf> key;
                key.time = k.time;
                key.value = Quaternionf(k.value[0], k.value[1], k.value[2], k.value[3]);
                key.inSlope = Quaternionf(k.inSlope[0], k.inSlope[1], k.inSlope[2], k.inSlope[3]);
                key.outSlope = Quaternionf(k.outSlope[0], k.outSlope[1], k.outSlope[2], k.outSlope[3]);
                keys.push_back(key);
            }
            target.curve.Assign(keys.data(), keys.data() + keys.size());
            break;
        }
        case AnimationCurveDescription::kPosition:
        case AnimationCurveDescription::kEuler:
        case AnimationCurveDescription::kScale:
        {
            // Position, euler and scale share the same key type, so only the target list differs.
            AnimationClip::Vector3Curves& list = curve.kind == AnimationCurveDescription::kPosition ? clip.GetPositionCurves()
                                                 : curve.kind == AnimationCurveDescription::kEuler  ? clip.GetEulerCurves()
                                                                                                    : clip.GetScaleCurves();
            Vector3Curve& target = list.emplace_back();
            target.path = curve.path.c_str();
            std::vector<KeyframeTpl<Vector3f>> keys;
            for (const AnimationKeyDescription& k : curve.keys)
            {
                KeyframeTpl<Vector3f> key;
                key.time = k.time;
                key.value = Vector3f(k.value[0], k.value[1], k.value[2]);
                key.inSlope = Vector3f(k.inSlope[0], k.inSlope[1], k.inSlope[2]);
                key.outSlope = Vector3f(k.outSlope[0], k.outSlope[1], k.outSlope[2]);
                keys.push_back(key);
            }
            target.curve.Assign(keys.data(), keys.data() + keys.size());
            break;
        }
        case AnimationCurveDescription::kFloat:
        {
            FloatCurve& target = clip.GetFloatCurves().emplace_back();
            target.path = curve.path.c_str();
            target.attribute = curve.attribute.c_str();
            // The lookup result is stored unchecked here; MakeBinding looks up the same name later
            // and fails the build if it is unknown.
            target.classID = FindTypeByName(curve.className.c_str());
            std::vector<Keyframe> keys;
            for (const AnimationKeyDescription& k : curve.keys)
            {
                Keyframe key(k.time, k.value[0]);
                key.inSlope = k.inSlope[0];
                key.outSlope = k.outSlope[0];
                keys.push_back(key);
            }
            target.curve.Assign(keys.data(), keys.data() + keys.size());
            break;
        }
        // Object curves need their asset names resolved, so BuildAnimationClip adds them where it
        // does the lookup.
        case AnimationCurveDescription::kObject: break;
        }
    }
}
} // namespace

int ComponentCount(AnimationCurveDescription::Kind kind)
{
    switch (kind)
    {
    case AnimationCurveDescription::kRotation: return 4;
    case AnimationCurveDescription::kPosition:
    case AnimationCurveDescription::kEuler:
    case AnimationCurveDescription::kScale: return 3;
    // Float and object curves have a single component.
    default: return 1;
    }
}

bool ParseAnimationClipDescription(const std::string& text, const std::string& sourceName,
                                   AnimationClipDescription& out, std::string& error)
{
    rapidjson::Document document;
    document.Parse<rapidjson::kParseCommentsFlag>(text.c_str(), text.size());
    if (document.HasParseError())
    {
        error = sourceName + ": offset " + std::to_string(document.GetErrorOffset()) + ": " +
                rapidjson::GetParseError_En(document.GetParseError());
        return false;
    }
    ClipChecker c{sourceName, {}};
    // Drops what the caller had in out. After a failure out holds whatever was read before it, so
    // it is to be used only when the result is true.
    out = AnimationClipDescription();
    bool ok = c.Keys(document, "clip", {"name", "sampleRate", "loopTime", "dense", "curves", "events"});
    // Each step runs only while ok holds. This order matters for "name": operator[] on a missing
    // member is an assertion failure in rapidjson, so presence is established first.
    ok = ok && (document.HasMember("name") || c.Fail("clip.name", "the key is required"));
    ok = ok && c.String(document["name"], "clip.name", out.name, false);
    if (ok && document.HasMember("sampleRate"))
    {
        ok = c.Number(document["sampleRate"], "clip.sampleRate", out.sampleRate);
        // The dense form divides by the rate, so zero must not get through; the upper bound also
        // limits how many frames one second can produce.
        if (ok && !(out.sampleRate > 0.0f && out.sampleRate <= 1000.0f))
            ok = c.Fail("clip.sampleRate", "expected a rate above 0 and at most 1000");
    }
    if (ok && document.HasMember("loopTime"))
        ok = c.Bool(document["loopTime"], "clip.loopTime", out.loopTime);
    if (ok && document.HasMember("dense"))
        ok = c.Bool(document["dense"], "clip.dense", out.dense);
    if (ok && document.HasMember("curves"))
    {
        const Value& curves = document["curves"];
        if (!curves.IsArray())
            ok = c.Fail("clip.curves", "expected an array of curves");
        // The ok in the condition stops the loop at the first bad curve, and also keeps Size from
        // being called when the value is not an array.
        for (rapidjson::SizeType i = 0; ok && i < curves.Size(); ++i)
            ok = ParseCurve(c, curves[i], "clip.curves[" + std::to_string(i) + "]", out.curves.emplace_back());
    }
    if (ok && document.HasMember("events"))
    {
        const Value& events = document["events"];
        if (!events.IsArray())
            ok = c.Fail("clip.events", "expected an array of events");
        for (rapidjson::SizeType i = 0; ok && i < events.Size(); ++i)
        {
            const std::string path = "clip.events[" + std::to_string(i) + "]";
            ok = ParseEvent(c, events[i], path, out.events.emplace_back());
            // Unlike curve keys, events may share a time; they then keep the order in which they
            // are written.
            if (ok && i > 0 && out.events[i].time < out.events[i - 1].time)
                ok = c.Fail(path + ".time", "events go in ascending time");
        }
    }
    if (!ok)
        error = c.error;
    return ok;
}

float EvaluateDescribedCurve(const AnimationCurveDescription& curve, int component, float time)
{
    RuntimeCurve runtime{&curve, component, {}};
    // An object curve's indices exist only during a build, so objectValues is empty here and
    // evaluating it would read past its end.
    if (curve.kind == AnimationCurveDescription::kObject)
        return 0.0f;
    return EvaluateRuntimeCurve(runtime, time);
}

bool BuildAnimationClip(const AnimationClipDescription& description, AnimationClip& clip,
                        const AnimationAssetLookup& lookup, std::string& error)
{
    // The clip is filled as the build goes along. A false return leaves the name, the editable
    // curves and perhaps some bindings in it, so such a clip is not to be used.
    clip.SetName(description.name.c_str());
    clip.SetSampleRate(description.sampleRate);
    FillEditableCurves(description, clip);
    for (const AnimationEventDescription& e : description.events)
    {
        AnimationEvent& event = clip.GetEvents().emplace_back();
        event.time = e.time;
        event.functionName = e.function.c_str();
        event.data = e.data.c_str();
        event.floatParameter = e.floatParameter;
        event.intParameter = e.intParameter;
    }

    // The bindings, each with its runtime curves; grouped streamed (or
    // dense), then constant, a binding's components together.
    AnimationClipBindingConstant& bindings = clip.GetBindingConstant();
    // One described curve with its components kept together, so that sorting moves a binding and
    // its curves as a unit.
    struct Bound
    {
        GenericBinding binding;
        std::vector<RuntimeCurve> curves;
        bool constant;
    };
    std::vector<Bound> bound;
    // Shared by all object curves of the clip, so an asset gets one entry in the mapping however
    // often it is used: keys A, B, A become the values 0, 1, 0.
    std::map<Object*, float> objectIndex;
    float start = std::numeric_limits<float>::infinity();
    float stop = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < description.curves.size(); ++i)
    {
        const AnimationCurveDescription& curve = description.curves[i];
        Bound b;
        if (!MakeBinding(curve, b.binding, error))
        {
            error = "curves[" + std::to_string(i) + "]: " + error;
            return false;
        }
        for (int k = 0; k < ComponentCount(curve.kind); ++k)
            b.curves.push_back(RuntimeCurve{&curve, k, {}});
        if (curve.kind == AnimationCurveDescription::kObject)
        {
            PPtrCurve& editable = clip.GetPPtrCurves().emplace_back();
            editable.path = curve.path.c_str();
            editable.attribute = curve.attribute.c_str();
            editable.classID = FindTypeByName(curve.className.c_str());
            for (const AnimationKeyDescription& key : curve.keys)
            {
                // Without a lookup function each object key counts as not found, and the error
                // names the asset.
                Object* object = lookup ? lookup(key.object) : nullptr;
                if (object == nullptr)
                {
                    error = "curves[" + std::to_string(i) + "]: no asset named \"" + key.object + "\"";
                    return false;
                }
                auto found = objectIndex.find(object);
                if (found == objectIndex.end())
                {
                    found = objectIndex.emplace(object, float(bindings.pptrCurveMapping.size())).first;
                    bindings.pptrCurveMapping.push_back(PPtr<Object>(object));
                }
                b.curves[0].objectValues.push_back(found->second);
                editable.curve.push_back(PPtrKeyframe{key.time, PPtr<Object>(object)});
            }
        }
        // One varying component makes the whole binding varying: a position that moves only in x
        // puts all three components in the streamed or dense data. It is computed after the loop
        // above because an object curve needs its indices for the comparison.
        b.constant = std::all_of(b.curves.begin(), b.curves.end(), [](const RuntimeCurve& r) { return r.IsConstant(); });
        // Keys ascend, so the first and last key bound a curve. Curves over 0 to 1 and 0.5 to 2
        // give a clip from 0 to 2.
        start = std::min(start, curve.keys.front().time);
        stop = std::max(stop, curve.keys.back().time);
        bound.push_back(std::move(b));
    }
    // Without curves the two limits are still infinite, and the clip gets a length of zero
    // instead.
    if (bound.empty())
        start = stop = 0.0f;
    // Stable, so the description's order survives within each group: varying, constant, varying
    // becomes curves 0, 2, 1. The pointers taken below go into this vector, so it must not be
    // changed after this point.
    std::stable_partition(bound.begin(), bound.end(), [](const Bound& b) { return !b.constant; });

    std::vector<const RuntimeCurve*> varying, constants;
    for (const Bound& b : bound)
    {
        bindings.genericBindings.push_back(b.binding);
        for (const RuntimeCurve& r : b.curves)
            (b.constant ? constants : varying).push_back(&r);
    }

    // The runtime form in the clip's blob allocator, its size counted.
    CountingAllocator allocator(clip.GetBlobAllocator());
    animus::ClipMuscleConstant* constant = animus::CreateClipMuscleConstant(allocator);
    animus::Clip* runtime = constant != nullptr ? animus::CreateClip(allocator) : nullptr;
    if (runtime == nullptr)
    {
        error = "out of memory for the muscle clip";
        return false;
    }
    constant->m_Clip = runtime;
    constant->m_StartTime = start;
    constant->m_StopTime = stop;
    constant->m_LoopTime = description.loopTime;

    if (description.dense && !varying.empty())
    {
        animus::DenseClip& dense = runtime->m_DenseClip;
        const double span = double(stop) - double(start);
        // Frames needed to reach the stop time, plus the one at the start: 1 second at 60 gives
        // 61. The small subtraction keeps a product that rounding pushed just above 60 from adding
        // a frame. When the span is no whole number of frames the last sample lies past the stop,
        // as for 1.01 seconds at 10, where frame 11 falls at 1.1; the evaluation then holds the
        // last value.
        const int32_t frames = int32_t(std::ceil(span * description.sampleRate - 1e-6)) + 1;
        dense.m_FrameCount = frames;
        dense.m_CurveCount = uint32_t(varying.size());
        dense.m_SampleRate = description.sampleRate;
        dense.m_BeginTime = start;
        if (!AllocateArray(allocator, dense.m_SampleArray, size_t(frames) * varying.size()))
        {
            error = "out of memory for the dense curves";
            return false;
        }
        for (int32_t f = 0; f < frames; ++f)
            for (size_t i = 0; i < varying.size(); ++i)
                dense.m_SampleArray[uint32_t(f * varying.size() + i)] =
                    EvaluateRuntimeCurve(*varying[i], float(double(start) + f / double(description.sampleRate)));
    }
    else if (!varying.empty())
    {
        // One cubic key per segment at its start, a flat key at the last
        // key; a curve starting after the clip holds its first value from
        // the clip's start.
        struct StreamKey
        {
            float time;
            uint32_t curve;
            float c[4];
        };
        std::vector<StreamKey> keys;
        for (uint32_t i = 0; i < varying.size(); ++i)
        {
            const RuntimeCurve& r = *varying[i];
            if (r.Time(0) > start)
                keys.push_back(StreamKey{start, i, {0.0f, 0.0f, 0.0f, r.ValueAt(0)}});
            for (size_t k = 0; k + 1 < r.KeyCount(); ++k)
            {
                StreamKey key{r.Time(k), i, {}};
                SegmentCoefficients(r, k, key.c);
                keys.push_back(key);
            }
            const size_t last = r.KeyCount() - 1;
            keys.push_back(StreamKey{r.Time(last), i, {0.0f, 0.0f, 0.0f, r.ValueAt(last)}});
        }
        // Ordered by time and then by curve, so keys with equal times are neighbours and can be
        // gathered into one group below.
        std::stable_sort(keys.begin(), keys.end(), [](const StreamKey& a, const StreamKey& b) {
            return a.time < b.time || (a.time == b.time && a.curve < b.curve);
        });
        std::vector<uint32_t> words;
        // Each group is its time, its key count, then five words per key: the curve and four
        // coefficients. Take curve 0 with keys at 0 and 1, and curve 1 with keys at 0.5 and 1.
        // Curve 1 gets a holding key at 0, so the groups at 0, 0.5 and 1 have two, one and two
        // keys: 12 + 7 + 12 = 31 words. The inner loop advances k.
        for (size_t k = 0; k < keys.size();)
        {
            size_t end = k;
            while (end < keys.size() && keys[end].time == keys[k].time)
                ++end;
            words.push_back(FloatBits(keys[k].time));
            words.push_back(uint32_t(end - k));
            for (; k < end; ++k)
            {
                words.push_back(keys[k].curve);
                for (float c : keys[k].c)
                    words.push_back(FloatBits(c));
            }
        }
        runtime->m_StreamedClip.curveCount = uint32_t(varying.size());
        if (!AllocateArray(allocator, runtime->m_StreamedClip.data, words.size()))
        {
            error = "out of memory for the streamed curves";
            return false;
        }
        std::memcpy(runtime->m_StreamedClip.data.begin(), words.data(), words.size() * 4);
    }
    if (!AllocateArray(allocator, runtime->m_ConstantClip.data, constants.size()))
    {
        error = "out of memory for the constant curves";
        return false;
    }
    // Any key would do, as all of them have the same value.
    for (uint32_t i = 0; i < constants.size(); ++i)
        runtime->m_ConstantClip.data[i] = constants[i]->ValueAt(0);

    // The value at the clip's start and stop of every curve, in curve order.
    std::vector<const RuntimeCurve*> all(varying);
    // Repeats the order in which the bindings were added, so a place in this list is also the
    // curve's place in the clip.
    all.insert(all.end(), constants.begin(), constants.end());
    if (!AllocateArray(allocator, constant->m_ValueArrayDelta, all.size()))
    {
        error = "out of memory for the value deltas";
        return false;
    }
    for (uint32_t i = 0; i < all.size(); ++i)
    {
        // A curve that begins after the clip's start gives its first value here, and one that ends
        // before the stop gives its last.
        constant->m_ValueArrayDelta[i].m_Start = EvaluateRuntimeCurve(*all[i], start);
        constant->m_ValueArrayDelta[i].m_Stop = EvaluateRuntimeCurve(*all[i], stop);
    }
    // The muscle slots name their curves by place.
    for (uint32_t i = 0; i < all.size(); ++i)
    {
        const int32_t slot = MuscleSlot(*all[i]->curve);
        // Slots that no curve drives keep what CreateClipMuscleConstant put there.
        if (slot >= 0)
            constant->m_IndexArray[slot] = int32_t(i);
    }
    // The size parameter has 32 bits, so a larger total is capped instead of wrapping round to a
    // small number.
    clip.SetMuscleClip(constant, uint32_t(std::min<uint64_t>(allocator.GetBytes(), UINT32_MAX)));
    return true;
}
