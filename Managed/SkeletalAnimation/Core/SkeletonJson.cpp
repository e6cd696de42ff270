/*
 * Builds a SkeletonData from a JSON document. SkeletonJson parses the text into a tree of maps,
 * lists and boxed values, then hands the root to a Reader holding its attachment loader and scale.
 * The Reader goes from bones to IK constraints, slots, skins, events and animations, because later
 * sections find earlier ones by name or index. Small typed getters check the class of a value
 * before it is used. Lengths are multiplied by the scale, while angles and ratios are not. Errors
 * are raised, so a half-read skeleton is not returned.
 */
#include "Managed/SkeletalAnimation/Core/SkeletonJson.h"

#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/AtlasAttachmentLoader.h"
#include "Managed/SkeletalAnimation/Core/AttachmentTimeline.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/BoundingBoxAttachment.h"
#include "Managed/SkeletalAnimation/Core/ColorTimeline.h"
#include "Managed/SkeletalAnimation/Core/DeformTimeline.h"
#include "Managed/SkeletalAnimation/Core/DrawOrderTimeline.h"
#include "Managed/SkeletalAnimation/Core/EventData.h"
#include "Managed/SkeletalAnimation/Core/EventTimeline.h"
#include "Managed/SkeletalAnimation/Core/FlipYTimeline.h"
#include "Managed/SkeletalAnimation/Core/IkConstraintData.h"
#include "Managed/SkeletalAnimation/Core/IkConstraintTimeline.h"
#include "Managed/SkeletalAnimation/Core/MeshAttachment.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/RotateTimeline.h"
#include "Managed/SkeletalAnimation/Core/ScaleTimeline.h"
#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"
#include "Managed/SkeletalAnimation/Core/SkeletonEvent.h"
#include "Managed/SkeletalAnimation/Core/SkeletonTexts.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"
#include "Managed/SkeletalAnimation/Core/SlotData.h"
#include "Managed/SkeletalAnimation/Core/WeightedMeshAttachment.h"
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"
#include "Platform/ScriptingRuntime/VoParse.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace SkeletalAnimation
{
namespace
{
namespace T = SkeletonTexts;
using Map = JsonObject;
using List = JsonArray;

[[noreturn]] void RaiseInvalidCast()
{
    RaiseMessage(vo::corlib::InvalidCastException(), {"Specified cast is not valid."});
}

// The managed text of a key of the table of skeleton texts: each is made on
// first use and held by a strong handle for the life of the process (the
// keys are constants, so the table's pointer names each one).
vo::Vo2ZozString* Key(const char* text)
{
    static std::unordered_map<const char*, vo::Vo2ZozString*> s_Keys;
    // One call both looks up and inserts, so the managed string is made only when the pointer is
    // new. The map compares pointers and not characters, so a text in a temporary buffer must not
    // be passed here.
    auto [entry, added] = s_Keys.try_emplace(text, nullptr);
    if (added)
    {
        entry->second = vo::StringNew(text);
        vo::GCHandleNew(entry->second, vo::kGCHandleKindStrong);
    }
    return entry->second;
}

// True also for a member whose value is null, as only the key is tested.
bool Has(Map* map, const char* key)
{
    return vo::NullCheck(map)->ContainsKey(Key(key));
}

// Reads a member that has no fallback. The value may still be null, so callers pass the result on
// to AsMap, AsList, AsFloat or AsText, which settle that case and the class.
vo::Vo2ZozObject* Required(Map* map, const char* key)
{
    return vo::NullCheck(map)->Get(Key(key));
}

Map* AsMap(vo::Vo2ZozObject* value)
{
    vo::NullCheck(value);
    // Compares with the klass of a fresh empty map, so the match is exact and the cast below needs
    // no further test. Null has already been stopped by the NullCheck.
    if (value->klass != Map::New()->klass)
        RaiseInvalidCast();
    return reinterpret_cast<Map*>(value);
}

List* AsList(vo::Vo2ZozObject* value)
{
    vo::NullCheck(value);
    // The same exact test as in AsMap, here against a fresh empty list.
    if (value->klass != List::New()->klass)
        RaiseInvalidCast();
    return reinterpret_cast<List*>(value);
}

vo::Vo2ZozString* AsText(vo::Vo2ZozObject* value)
{
    // Null passes through as a null text, unlike in AsMap, AsList and AsFloat, so callers must be
    // ready for a null string.
    if (value != nullptr && value->klass != vo::corlib::String())
        RaiseInvalidCast();
    return reinterpret_cast<vo::Vo2ZozString*>(value);
}

// A number of the tree; non-finite numbers are refused naming the member.
float AsFloat(vo::Vo2ZozObject* value, const char* key)
{
    vo::NullCheck(value);
    // Only boxed singles count as numbers, so indices and counts pass through a float too. Beyond
    // 16777216 a float cannot hold every whole number.
    if (value->klass != vo::corlib::Single())
        RaiseInvalidCast();
    const float f = *static_cast<float*>(vo::Unbox(value));
    // Tested before the callers scale the number or convert it to an integer, so infinities and
    // NaN do not reach that arithmetic.
    if (!std::isfinite(f))
        RaiseGeneral({"Skeleton data has a number out of range: ", key});
    return f;
}

// The fallback covers only a missing member. One that is present but null or not a number raises
// in AsFloat, so a wrong value is not taken for the default.
float GetFloat(Map* map, const char* key, float fallback)
{
    vo::Vo2ZozObject* value = nullptr;
    return vo::NullCheck(map)->TryGetValue(Key(key), &value) ? AsFloat(value, key) : fallback;
}

int32_t GetInt(Map* map, const char* key, int32_t fallback)
{
    vo::Vo2ZozObject* value = nullptr;
    return vo::NullCheck(map)->TryGetValue(Key(key), &value) ? vo::ConvertToInt32(AsFloat(value, key)) : fallback;
}

bool GetBool(Map* map, const char* key, bool fallback)
{
    vo::Vo2ZozObject* value = nullptr;
    if (!vo::NullCheck(map)->TryGetValue(Key(key), &value))
        return fallback;
    vo::NullCheck(value);
    // Only a boxed Boolean matches: a number such as 0 or 1 is refused, and a present null has
    // already raised above.
    if (value->klass != vo::corlib::Boolean())
        RaiseInvalidCast();
    return *static_cast<uint8_t*>(vo::Unbox(value)) != 0;
}

// A member that is present but null gives null and not the fallback, because AsText lets null
// through.
vo::Vo2ZozString* GetString(Map* map, const char* key, vo::Vo2ZozString* fallback)
{
    vo::Vo2ZozObject* value = nullptr;
    return vo::NullCheck(map)->TryGetValue(Key(key), &value) ? AsText(value) : fallback;
}

// The member must exist, and each element is checked by AsFloat. Callers pass a scale of 1 for UVs
// and for weighted vertices, where only some of the numbers are lengths.
vo::Array<float>* GetFloatArray(Map* map, const char* key, float scale)
{
    List* list = AsList(Required(map, key));
    vo::Array<float>* values = vo::Array<float>::New(list->Count());
    for (int32_t i = 0; i < list->Count(); ++i)
        values->Data()[i] = scale == 1.0f ? AsFloat(list->At(i), key) : AsFloat(list->At(i), key) * scale;
    return values;
}

// Checks only that the elements are finite numbers. The range of the indices is tested afterwards
// by CheckTriangles and ReadEdges, which know the vertex count.
vo::Array<int32_t>* GetIntArray(Map* map, const char* key)
{
    List* list = AsList(Required(map, key));
    vo::Array<int32_t>* values = vo::Array<int32_t>::New(list->Count());
    for (int32_t i = 0; i < list->Count(); ++i)
        values->Data()[i] = vo::ConvertToInt32(AsFloat(list->At(i), key));
    return values;
}

// The four channels of an RRGGBBAA text.
void ToColor(vo::Vo2ZozString* hex, float* rgba)
{
    // Must come first, since the loop below reads pairs of digits at 0, 2, 4 and 6.
    if (vo::NullCheck(hex)->length != 8)
        RaiseArgument(("Color hexidecimal length must be 8, recieved: " + Utf8Of(hex)).c_str());
    // FF8000C0 gives 255, 128, 0 and 192, and so about 1.0, 0.502, 0.0 and 0.753 for red, green,
    // blue and alpha.
    for (int32_t i = 0; i < 4; ++i)
        rgba[i] = static_cast<float>(vo::HexPairParse(hex, i * 2)) / 255.0f;
}

// Enum.Parse by member name; a null text is no member either.
int32_t ParseMember(vo::Vo2ZozString* text, const char* const* names, int32_t count)
{
    // The number that comes back picks the case in ReadAttachment or is stored as a slot's blend
    // mode, so the order of the names in those tables matters.
    return vo::EnumParseName(text != nullptr ? text : vo::StringNew(""), names, count);
}

// Gives one frame of a timeline its curve. A key without the member leaves the frame as the
// timeline made it, and so does a text other than the stepped one or a value that is neither text
// nor list. A null value raises.
void ReadCurve(CurveTimeline_o* timeline, int32_t frameIndex, Map* key)
{
    vo::Vo2ZozObject* curve = nullptr;
    if (!key->TryGetValue(Key(T::kCurve), &curve))
        return;
    vo::NullCheck(curve);
    if (curve->klass == vo::corlib::String())
    {
        if (TextEquals(reinterpret_cast<vo::Vo2ZozString*>(curve), vo::StringNew(T::kStepped)))
            timeline->SetStepped(frameIndex);
        return;
    }
    if (curve->klass != List::New()->klass)
        return;
    List* list = reinterpret_cast<List*>(curve);
    // At least four numbers are needed; further ones are ignored. Testing the count here makes a
    // short list an argument error before At is called.
    if (list->Count() < 4)
        RaiseArgumentOutOfRange("index");
    timeline->SetCurve(frameIndex, AsFloat(list->At(0), T::kCurve), AsFloat(list->At(1), T::kCurve),
                       AsFloat(list->At(2), T::kCurve), AsFloat(list->At(3), T::kCurve));
}

// Calls fn on the members one after another and returns only when all are done. That is why the
// lambdas passed to it can capture locals such as timelines and duration by reference.
template <class Fn> void EachMember(Map* map, Fn fn)
{
    auto it = map->Begin();
    while (it.MoveNext())
        fn(it.Key(), it.Value());
}

// The cast is unchecked, so the caller must pass an object of a timeline class.
Timeline_o* AsTimeline(vo::Vo2ZozObject* t)
{
    return reinterpret_cast<Timeline_o*>(t);
}

// The reading of one document.
struct Reader
{
    // The loader and the scale are given when the Reader is made and stay the same for the whole
    // reading.
    AttachmentLoader_o* loader;
    float scale;
    // Null until Read creates it. ReadAttachment, SlotIndex and ReadAnimation look up bones, slots
    // and skins through it, so they may run only from within Read.
    SkeletonData_o* data;

    // Makes one attachment from its record. The loader creates the object and the members of the
    // map then fill it. If the loader gives null, null is returned and the caller leaves the entry
    // out of the skin.
    Attachment_o* ReadAttachment(Skin_o* skin, vo::Vo2ZozString* key, Map* map)
    {
        // Name falls back to the key and path to the name. Under the key head, a record with
        // neither gives head for both, while a record with only the name head2 gives the path
        // head2.
        vo::Vo2ZozString* name = GetString(map, T::kName, key);
        vo::Vo2ZozString* path = GetString(map, T::kPath, name);
        // A record without a type is a region, case 0.
        int32_t kind = 0;
        if (Has(map, T::kType))
            kind = ParseMember(GetString(map, T::kType, nullptr), T::kAttachmentKinds, 4);
        float color[4];
        switch (kind)
        {
        case 0:
        {
            auto* region = vo::CallInterface<RegionAttachment_o*(Skin_o*, vo::Vo2ZozString*, vo::Vo2ZozString*)>(
                loader, AttachmentLoader_o::vo_Class(), kNewRegionAttachment, skin, name, path);
            if (region == nullptr)
                return nullptr;
            region->path = path;
            region->x = GetFloat(map, T::kX, 0) * scale;
            region->y = GetFloat(map, T::kY, 0) * scale;
            region->scaleX = GetFloat(map, T::kScaleX, 1);
            region->scaleY = GetFloat(map, T::kScaleY, 1);
            region->rotation = GetFloat(map, T::kRotation, 0);
            region->width = GetFloat(map, T::kWidth, 32) * scale;
            region->height = GetFloat(map, T::kHeight, 32) * scale;
            // Runs after position, scale, rotation and size are stored, so it sees the values of
            // the record and not those the loader left.
            region->UpdateOffset();
            // Without a color the four channels stay as they came from the loader.
            if (Has(map, T::kColor))
            {
                ToColor(GetString(map, T::kColor, nullptr), color);
                region->r = color[0], region->g = color[1], region->b = color[2], region->a = color[3];
            }
            return reinterpret_cast<Attachment_o*>(region);
        }
        case 1:
        {
            auto* box = vo::CallInterface<BoundingBoxAttachment_o*(Skin_o*, vo::Vo2ZozString*)>(
                loader, AttachmentLoader_o::vo_Class(), kNewBoundingBoxAttachment, skin, name);
            if (box == nullptr)
                return nullptr;
            box->vertices = GetFloatArray(map, T::kVertices, scale);
            return reinterpret_cast<Attachment_o*>(box);
        }
        case 2:
        {
            auto* mesh = vo::CallInterface<MeshAttachment_o*(Skin_o*, vo::Vo2ZozString*, vo::Vo2ZozString*)>(
                loader, AttachmentLoader_o::vo_Class(), kNewMeshAttachment, skin, name, path);
            if (mesh == nullptr)
                return nullptr;
            mesh->path = path;
            mesh->vertices = GetFloatArray(map, T::kVertices, scale);
            mesh->triangles = GetIntArray(map, T::kTriangles);
            mesh->regionUVs = GetFloatArray(map, T::kUvs, 1);
            // Vertices are pairs of x and y: 8 numbers make 4 vertices, so 0 to 3 are the valid
            // indices.
            const int32_t vertexCount = static_cast<int32_t>(mesh->vertices->maxLength) / 2;
            CheckTriangles(mesh->triangles, vertexCount, name);
            // Each vertex needs its own u and v, so the two arrays must be of equal length. This
            // is settled before UpdateUVs is called.
            if (mesh->regionUVs->maxLength != mesh->vertices->maxLength)
                RaiseGeneral({"Mesh UVs do not match its vertices: ", name});
            mesh->UpdateUVs();
            if (Has(map, T::kColor))
            {
                ToColor(GetString(map, T::kColor, nullptr), color);
                mesh->r = color[0], mesh->g = color[1], mesh->b = color[2], mesh->a = color[3];
            }
            mesh->hullLength = ReadHull(map, vertexCount, name);
            if (Has(map, T::kEdges))
                mesh->edges = ReadEdges(map, vertexCount, name);
            mesh->width = static_cast<float>(GetInt(map, T::kWidth, 0)) * scale;
            mesh->height = static_cast<float>(GetInt(map, T::kHeight, 0)) * scale;
            return reinterpret_cast<Attachment_o*>(mesh);
        }
        case 3:
        {
            auto* mesh =
                vo::CallInterface<WeightedMeshAttachment_o*(Skin_o*, vo::Vo2ZozString*, vo::Vo2ZozString*)>(
                    loader, AttachmentLoader_o::vo_Class(), kNewWeightedMeshAttachment, skin, name, path);
            if (mesh == nullptr)
                return nullptr;
            mesh->path = path;
            vo::Array<float>* uvs = GetFloatArray(map, T::kUvs, 1);
            // Read without the scale, because this list mixes counts, bone indices and weights
            // with the coordinates. Only the x and y of each group are scaled, in the loop below.
            vo::Array<float>* vertices = GetFloatArray(map, T::kVertices, 1);
            // These are starting capacities worked out from the UVs: 4 vertices have 8 UV numbers,
            // which gives 24 and 72. The arrays stored in the mesh take their size from the Count
            // reached.
            ExposedList<int32_t>* bones = ExposedList<int32_t>::New(static_cast<int32_t>(uvs->maxLength) * 3);
            ExposedList<float>* weights = ExposedList<float>::New(static_cast<int32_t>(uvs->maxLength) * 9);
            // Final by now, because Read adds all bones before it reads the skins.
            const int32_t boneCount = data->bones->Count;
            const float* v = vertices->Data();
            const int32_t n = static_cast<int32_t>(vertices->maxLength);
            int32_t vertexCount = 0;
            // Each vertex is a count followed by that many groups of bone index, x, y and weight.
            // A vertex on two bones takes 1 + 2 * 4 = 9 numbers. It adds three integers to bones,
            // the count and two indices, and six floats to weights. The body moves i forward by
            // the whole vertex.
            for (int32_t i = 0; i < n;)
            {
                const int32_t count = vo::ConvertToInt32(v[i++]);
                // The division gives the whole groups still left, so the raw reads below stay
                // inside the array, and a huge count cannot overflow as it could in count * 4.
                // With 9 numbers and i at 1, a count of 2 passes and 3 is refused. A count of 0 is
                // accepted and adds a vertex without bones.
                if (count < 0 || count > (n - i) / 4)
                    RaiseGeneral({"Weighted mesh vertices end inside a vertex: ", name});
                bones->Add(count);
                for (int32_t end = i + count * 4; i < end; i += 4)
                {
                    const int32_t bone = vo::ConvertToInt32(v[i]);
                    if (bone < 0 || bone >= boneCount)
                        RaiseGeneral({"Weighted mesh bone index out of range: ", name});
                    bones->Add(bone);
                    weights->Add(v[i + 1] * scale);
                    weights->Add(v[i + 2] * scale);
                    weights->Add(v[i + 3]);
                }
                ++vertexCount;
            }
            bones->TrimExcess();
            weights->TrimExcess();
            mesh->bones = vo::Array<int32_t>::New(bones->Count);
            std::copy(bones->Data(), bones->Data() + bones->Count, mesh->bones->Data());
            mesh->weights = vo::Array<float>::New(weights->Count);
            std::copy(weights->Data(), weights->Data() + weights->Count, mesh->weights->Data());
            mesh->triangles = GetIntArray(map, T::kTriangles);
            // The number of vertices is known only after the walk above, so the UVs are compared
            // here: 4 vertices need 8 UV numbers.
            if (static_cast<int32_t>(uvs->maxLength) != vertexCount * 2)
                RaiseGeneral({"Mesh UVs do not match its vertices: ", name});
            CheckTriangles(mesh->triangles, vertexCount, name);
            mesh->regionUVs = uvs;
            mesh->UpdateUVs();
            if (Has(map, T::kColor))
            {
                ToColor(GetString(map, T::kColor, nullptr), color);
                mesh->r = color[0], mesh->g = color[1], mesh->b = color[2], mesh->a = color[3];
            }
            mesh->hullLength = ReadHull(map, vertexCount, name);
            if (Has(map, T::kEdges))
                mesh->edges = ReadEdges(map, vertexCount, name);
            mesh->width = static_cast<float>(GetInt(map, T::kWidth, 0)) * scale;
            mesh->height = static_cast<float>(GetInt(map, T::kHeight, 0)) * scale;
            return reinterpret_cast<Attachment_o*>(mesh);
        }
        default:
            return nullptr;
        }
    }

    // Raises on the first index outside 0 to vertexCount - 1, naming the attachment. An empty
    // array passes.
    static void CheckTriangles(vo::Array<int32_t>* triangles, int32_t vertexCount, vo::Vo2ZozString* name)
    {
        for (uintptr_t i = 0; i < triangles->maxLength; ++i)
            if (triangles->Data()[i] < 0 || triangles->Data()[i] >= vertexCount)
                RaiseGeneral({"Mesh triangle index out of range: ", name});
    }

    // The editor's edge list: pairs of vertex indices.
    static vo::Array<int32_t>* ReadEdges(Map* map, int32_t vertexCount, vo::Vo2ZozString* name)
    {
        vo::Array<int32_t>* edges = GetIntArray(map, T::kEdges);
        // The edges follow the same range rule as the triangles; GetIntArray has not compared them
        // with the vertex count.
        for (uintptr_t i = 0; i < edges->maxLength; ++i)
            if (edges->Data()[i] < 0 || edges->Data()[i] >= vertexCount)
                RaiseGeneral({"Mesh edge index out of range: ", name});
        return edges;
    }

    // The document counts hull vertices while the result counts their coordinates, so a hull of 4
    // vertices gives 8. A missing member gives 0. The range is tested before the doubling, so the
    // product stays within the number of coordinates.
    static int32_t ReadHull(Map* map, int32_t vertexCount, vo::Vo2ZozString* name)
    {
        const int32_t hull = GetInt(map, T::kHull, 0);
        if (hull < 0 || hull > vertexCount)
            RaiseGeneral({"Mesh hull length out of range: ", name});
        return hull * 2;
    }

    // Used by the animations, where a slot must exist. A negative search result becomes an error
    // naming the slot, so callers can use the index at once.
    int32_t SlotIndex(vo::Vo2ZozString* name)
    {
        const int32_t index = data->FindSlotIndex(name);
        if (index < 0)
            RaiseGeneral({"Slot not found: ", name});
        return index;
    }

    // Collects the timelines of one animation and adds the finished animation to data. Slots,
    // bones, IK constraints, skins and events are looked up in data, so they must all have been
    // read. Each section is optional, and an animation without sections gets no timelines and a
    // duration of 0.
    void ReadAnimation(vo::Vo2ZozString* name, Map* map)
    {
        ExposedList<Timeline_o*>* timelines = ExposedList<Timeline_o*>::New();
        float duration = 0.0f;
        auto keys = [](vo::Vo2ZozObject* v) { return AsList(v); };
        // The time of the last frame, which is the first number of the last group of stride
        // numbers. Three color keys of five numbers make 15, and the third time stands at 15 - 5 =
        // 10. Only this frame counts towards the duration, so the keys are expected in rising
        // order of time.
        auto last = [](vo::Array<float>* frames, int32_t stride) {
            return frames->At(frames->maxLength - static_cast<uintptr_t>(stride));
        };
        if (Has(map, T::kSlots))
        {
            EachMember(AsMap(Required(map, T::kSlots)), [&](vo::Vo2ZozString* slotName, vo::Vo2ZozObject* value) {
                const int32_t slotIndex = SlotIndex(slotName);
                EachMember(AsMap(value), [&](vo::Vo2ZozString* kind, vo::Vo2ZozObject* list) {
                    List* values = keys(list);
                    if (TextEquals(kind, Key(T::kColor)))
                    {
                        ColorTimeline_o* t = vo::New<ColorTimeline_o>(values->Count());
                        t->slotIndex = slotIndex;
                        for (int32_t i = 0; i < values->Count(); ++i)
                        {
                            Map* key = AsMap(values->At(i));
                            float c[4];
                            const float time = AsFloat(Required(key, T::kTime), T::kTime);
                            ToColor(AsText(Required(key, T::kColor)), c);
                            t->SetFrame(i, time, c[0], c[1], c[2], c[3]);
                            ReadCurve(reinterpret_cast<CurveTimeline_o*>(t), i, key);
                        }
                        timelines->Add(AsTimeline(t));
                        // Five numbers belong to a frame here: the time and the four channels. The
                        // stride must match the timeline's frame layout, or a channel would be
                        // read as a time.
                        duration = std::max(duration, last(t->frames, 5));
                    }
                    else if (TextEquals(kind, Key(T::kAttachment)))
                    {
                        AttachmentTimeline_o* t = vo::New<AttachmentTimeline_o>(values->Count());
                        t->slotIndex = slotIndex;
                        for (int32_t i = 0; i < values->Count(); ++i)
                        {
                            Map* key = AsMap(values->At(i));
                            // The name must be present but may be null, since AsText lets null
                            // through. No curve is read for these keys.
                            t->SetFrame(i, AsFloat(Required(key, T::kTime), T::kTime), AsText(Required(key, T::kName)));
                        }
                        timelines->Add(AsTimeline(t));
                        duration = std::max(duration, last(t->frames, 1));
                    }
                    else
                        RaiseGeneral({"Invalid timeline type for a slot: ", kind, " (", slotName, ")"});
                });
            });
        }
        if (Has(map, T::kBones))
        {
            EachMember(AsMap(Required(map, T::kBones)), [&](vo::Vo2ZozString* boneName, vo::Vo2ZozObject* value) {
                const int32_t boneIndex = data->FindBoneIndex(boneName);
                if (boneIndex == -1)
                    RaiseGeneral({"Bone not found: ", boneName});
                EachMember(AsMap(value), [&](vo::Vo2ZozString* kind, vo::Vo2ZozObject* list) {
                    List* values = keys(list);
                    if (TextEquals(kind, Key(T::kRotate)))
                    {
                        RotateTimeline_o* t = vo::New<RotateTimeline_o>(values->Count());
                        t->boneIndex = boneIndex;
                        for (int32_t i = 0; i < values->Count(); ++i)
                        {
                            Map* key = AsMap(values->At(i));
                            t->SetFrame(i, AsFloat(Required(key, T::kTime), T::kTime),
                                        AsFloat(Required(key, T::kAngle), T::kAngle));
                            ReadCurve(reinterpret_cast<CurveTimeline_o*>(t), i, key);
                        }
                        timelines->Add(AsTimeline(t));
                        // A rotate frame is a time and an angle, hence the stride of 2. The angle
                        // is not touched by the scale.
                        duration = std::max(duration, last(t->frames, 2));
                    }
                    else if (TextEquals(kind, Key(T::kTranslate)) || TextEquals(kind, Key(T::kScale)))
                    {
                        const bool isScale = TextEquals(kind, Key(T::kScale));
                        // Both kinds hold time, x and y in a frame, so one loop fills either of
                        // them through the TranslateTimeline pointer.
                        TranslateTimeline_o* t = isScale ? reinterpret_cast<TranslateTimeline_o*>(
                                                               vo::New<ScaleTimeline_o>(values->Count()))
                                                         : vo::New<TranslateTimeline_o>(values->Count());
                        // A translation is a length and a scale is a ratio. With a reader scale of
                        // 0.01, an x of 50 becomes 0.5 in a translate key, while an x of 2 in a
                        // scale key stays 2.
                        const float factor = isScale ? 1.0f : scale;
                        t->boneIndex = boneIndex;
                        for (int32_t i = 0; i < values->Count(); ++i)
                        {
                            Map* key = AsMap(values->At(i));
                            const float x = GetFloat(key, T::kX, 0), y = GetFloat(key, T::kY, 0);
                            t->SetFrame(i, AsFloat(Required(key, T::kTime), T::kTime), x * factor, y * factor);
                            ReadCurve(reinterpret_cast<CurveTimeline_o*>(t), i, key);
                        }
                        timelines->Add(AsTimeline(t));
                        duration = std::max(duration, last(t->frames, 3));
                    }
                    else if (TextEquals(kind, Key(T::kFlipX)) || TextEquals(kind, Key(T::kFlipY)))
                    {
                        // The kind settles both the class that is made and the member that is read
                        // from the keys, x for one and y for the other. A key without that member
                        // means false.
                        const bool x = TextEquals(kind, Key(T::kFlipX));
                        FlipXTimeline_o* t = x ? vo::New<FlipXTimeline_o>(values->Count())
                                               : reinterpret_cast<FlipXTimeline_o*>(vo::New<FlipYTimeline_o>(values->Count()));
                        t->boneIndex = boneIndex;
                        for (int32_t i = 0; i < values->Count(); ++i)
                        {
                            Map* key = AsMap(values->At(i));
                            t->SetFrame(i, AsFloat(Required(key, T::kTime), T::kTime), GetBool(key, x ? T::kX : T::kY, false));
                        }
                        timelines->Add(AsTimeline(t));
                        duration = std::max(duration, last(t->frames, 2));
                    }
                    else
                        RaiseGeneral({"Invalid timeline type for a bone: ", kind, " (", boneName, ")"});
                });
            });
        }
        if (Has(map, T::kIk))
        {
            EachMember(AsMap(Required(map, T::kIk)), [&](vo::Vo2ZozString* ikName, vo::Vo2ZozObject* value) {
                IkConstraintData_o* constraint = data->FindIkConstraint(ikName);
                if (constraint == nullptr)
                    RaiseGeneral({"IK constraint not found: ", ikName});
                List* values = keys(value);
                IkConstraintTimeline_o* t = vo::New<IkConstraintTimeline_o>(values->Count());
                // The timeline keeps the position of the constraint in the skeleton's list and not
                // the constraint, so the order of that list must stay as it was read.
                t->ikConstraintIndex = data->ikConstraints->IndexOf(constraint);
                for (int32_t i = 0; i < values->Count(); ++i)
                {
                    Map* key = AsMap(values->At(i));
                    // A key without a mix gets 1. The bend is stored as a sign, 1 for positive,
                    // which is also the default, and -1 otherwise, the same form Read uses for the
                    // constraint.
                    t->SetFrame(i, AsFloat(Required(key, T::kTime), T::kTime), GetFloat(key, T::kMix, 1),
                                GetBool(key, T::kBendPositive, true) ? 1 : -1);
                    ReadCurve(reinterpret_cast<CurveTimeline_o*>(t), i, key);
                }
                timelines->Add(AsTimeline(t));
                duration = std::max(duration, last(t->frames, 3));
            });
        }
        if (Has(map, T::kDeform))
        {
            EachMember(AsMap(Required(map, T::kDeform)), [&](vo::Vo2ZozString* skinName, vo::Vo2ZozObject* value) {
                // A skin name that is not found is stopped by this null check.
                Skin_o* skin = vo::NullCheck(data->FindSkin(skinName));
                EachMember(AsMap(value), [&](vo::Vo2ZozString* slotName, vo::Vo2ZozObject* slotValue) {
                    const int32_t slotIndex = SlotIndex(slotName);
                    EachMember(AsMap(slotValue), [&](vo::Vo2ZozString* key, vo::Vo2ZozObject* list) {
                        List* values = keys(list);
                        // The search uses the slot and the key under which Read added the
                        // attachment to the skin, which can differ from the attachment's name.
                        Attachment_o* attachment = skin->GetAttachment(slotIndex, key);
                        if (attachment == nullptr)
                            RaiseGeneral({"Deform attachment not found: ", key});
                        // Either mesh class can be deformed, and another kind of attachment raises
                        // below. From here on, a non-null mesh means the plain class and a null
                        // one the weighted class.
                        MeshAttachment_o* mesh = vo::As<MeshAttachment_o>(reinterpret_cast<vo::Vo2ZozObject*>(attachment));
                        WeightedMeshAttachment_o* weighted =
                            vo::As<WeightedMeshAttachment_o>(reinterpret_cast<vo::Vo2ZozObject*>(attachment));
                        if (mesh == nullptr && weighted == nullptr)
                            RaiseInvalidCast();
                        // Counts floats and not vertices. A plain mesh has x and y for each
                        // vertex. A weighted mesh is deformed per bone influence, and weights
                        // holds three numbers for each: 30 weights are 10 influences and so 20
                        // floats.
                        const int32_t vertexCount = mesh != nullptr ? static_cast<int32_t>(mesh->vertices->maxLength)
                                                                    : static_cast<int32_t>(weighted->weights->maxLength) / 3 * 2;
                        DeformTimeline_o* t = vo::New<DeformTimeline_o>(values->Count());
                        t->slotIndex = slotIndex;
                        t->attachment = attachment;
                        for (int32_t i = 0; i < values->Count(); ++i)
                        {
                            Map* frame = AsMap(values->At(i));
                            vo::Array<float>* vertices;
                            // A frame without vertices stands for no deformation. A plain mesh
                            // then hands its own vertices array to the timeline, so that array is
                            // shared and a change to it would show in both. A weighted mesh gets a
                            // new array of zeros.
                            if (!Has(frame, T::kVertices))
                                vertices = mesh != nullptr ? mesh->vertices : vo::Array<float>::New(vertexCount);
                            else
                            {
                                vertices = vo::Array<float>::New(vertexCount);
                                List* given = AsList(Required(frame, T::kVertices));
                                const int32_t start = GetInt(frame, T::kOffset, 0);
                                // The negative test comes first, so the subtraction cannot
                                // overflow. With 8 floats and an offset of 6, up to 2 given values
                                // fit. Floats outside the given run stay 0.
                                if (start < 0 || given->Count() > vertexCount - start)
                                    RaiseGeneral({"Deform vertices out of range: ", key});
                                for (int32_t v = 0; v < given->Count(); ++v)
                                    vertices->Data()[v + start] = AsFloat(given->At(v), T::kVertices) * scale;
                                // Frames of a plain mesh hold full positions, so the mesh's own
                                // vertices, already scaled when read, are added. A given 2 at
                                // scale 0.5 on a vertex value of 5 gives 6. Weighted frames stay
                                // plain offsets.
                                if (mesh != nullptr)
                                    for (int32_t v = 0; v < vertexCount; ++v)
                                        vertices->Data()[v] += mesh->vertices->Data()[v];
                            }
                            t->SetFrame(i, AsFloat(Required(frame, T::kTime), T::kTime), vertices);
                            ReadCurve(reinterpret_cast<CurveTimeline_o*>(t), i, frame);
                        }
                        timelines->Add(AsTimeline(t));
                        duration = std::max(duration, last(t->frames, 1));
                    });
                });
            });
        }
        // The member may have either of two names. If both are present the first one is used and
        // the other is not read.
        const char* drawKey = Has(map, T::kDrawOrder) ? T::kDrawOrder : Has(map, T::kDrawOrderSecond) ? T::kDrawOrderSecond : nullptr;
        if (drawKey != nullptr)
        {
            List* values = AsList(Required(map, drawKey));
            DrawOrderTimeline_o* t = vo::New<DrawOrderTimeline_o>(values->Count());
            const int32_t slotCount = data->slots->Count;
            for (int32_t i = 0; i < values->Count(); ++i)
            {
                Map* frame = AsMap(values->At(i));
                // Stays null for a frame without offsets, and SetFrame is then given null in place
                // of an order.
                vo::Array<int32_t>* order = nullptr;
                if (Has(frame, T::kOffsets))
                {
                    // Turns moves of single slots into a full order, where order[position] is a
                    // slot index and -1 marks a free position. The moved slots are placed first,
                    // and the others then fill the gaps in their old sequence.
                    List* offsets = AsList(Required(frame, T::kOffsets));
                    order = vo::Array<int32_t>::New(slotCount);
                    for (int32_t s = 0; s < slotCount; ++s)
                        order->Data()[s] = -1;
                    const int32_t unchangedCount = slotCount - offsets->Count();
                    // Tested before the count is used as an array size. More entries than slots
                    // would make it negative.
                    if (unchangedCount < 0)
                        RaiseGeneral({"Draw order has more offsets than slots"});
                    vo::Array<int32_t>* unchanged = vo::Array<int32_t>::New(unchangedCount);
                    int32_t original = 0, u = 0;
                    for (int32_t o = 0; o < offsets->Count(); ++o)
                    {
                        Map* entry = AsMap(offsets->At(o));
                        const int32_t slotIndex = SlotIndex(AsText(Required(entry, T::kSlot)));
                        // Slots passed on the way to the next moved one are noted as unchanged.
                        // The walk only goes up, so the entries must be listed by rising slot
                        // index, each slot once.
                        while (original != slotIndex)
                            unchanged->At(static_cast<uintptr_t>(u++)) = original++;
                        const int32_t target = original + vo::ConvertToInt32(AsFloat(Required(entry, T::kOffset), T::kOffset));
                        // Reading through At comes before the raw write through Data. A position
                        // that is already taken means two entries land on the same place, which is
                        // refused as an index error.
                        if (order->At(static_cast<uintptr_t>(target)) != -1)
                            vo::RaiseIndexOutOfRangeException();
                        order->Data()[target] = original++;
                    }
                    // The slots after the last moved one are unchanged as well. Afterwards u is
                    // the number of unchanged slots, which the loop below counts down.
                    while (original < slotCount)
                        unchanged->At(static_cast<uintptr_t>(u++)) = original++;
                    // Goes from the back so that u can run down to 0. With 4 slots and slot 0
                    // moved by 2, order starts as -1, -1, 0, -1 and unchanged is 1, 2, 3. The
                    // result is 1, 2, 0, 3.
                    for (int32_t s = slotCount - 1; s >= 0; --s)
                        if (order->Data()[s] == -1)
                            order->Data()[s] = unchanged->At(static_cast<uintptr_t>(--u));
                }
                t->SetFrame(i, AsFloat(Required(frame, T::kTime), T::kTime), order);
            }
            timelines->Add(AsTimeline(t));
            duration = std::max(duration, last(t->frames, 1));
        }
        if (Has(map, T::kEvents))
        {
            List* values = AsList(Required(map, T::kEvents));
            EventTimeline_o* t = vo::New<EventTimeline_o>(values->Count());
            for (int32_t i = 0; i < values->Count(); ++i)
            {
                Map* frame = AsMap(values->At(i));
                vo::Vo2ZozString* eventName = AsText(Required(frame, T::kName));
                EventData_o* eventData = data->FindEvent(eventName);
                if (eventData == nullptr)
                    RaiseGeneral({"Event not found: ", eventName});
                SkeletonEvent_o* e = vo::New<SkeletonEvent_o>(eventData);
                // A key that leaves out a value takes it from the event's data. If the data has an
                // int of 5, a key without one fires with 5, and a key with 7 fires with 7 and
                // leaves the data at 5.
                e->intValue = GetInt(frame, T::kInt, eventData->intValue);
                e->floatValue = GetFloat(frame, T::kFloat, eventData->floatValue);
                e->stringValue = GetString(frame, T::kString, eventData->stringValue);
                t->SetFrame(i, AsFloat(Required(frame, T::kTime), T::kTime), e);
            }
            timelines->Add(AsTimeline(t));
            duration = std::max(duration, last(t->frames, 1));
        }
        timelines->TrimExcess();
        data->animations->Add(vo::New<Animation_o>(name, timelines, duration));
    }

    // Fills a new SkeletonData from the root and returns it once every section is done. The bones
    // are the only section that must be present. Moving a section above one it refers to would
    // make its lookups fail.
    SkeletonData_o* Read(Map* root)
    {
        data = vo::New<SkeletonData_o>();
        if (Has(root, T::kHeader))
        {
            Map* header = AsMap(Required(root, T::kHeader));
            data->hash = AsText(Required(header, T::kHash));
            data->version = AsText(Required(header, T::kVersion));
            // The size from the header is kept in the document's own units and does not take the
            // scale.
            data->width = GetFloat(header, T::kWidth, 0);
            data->height = GetFloat(header, T::kHeight, 0);
        }
        List* bones = AsList(Required(root, T::kBones));
        for (int32_t i = 0; i < bones->Count(); ++i)
        {
            Map* map = AsMap(bones->At(i));
            BoneData_o* parent = nullptr;
            if (Has(map, T::kParent))
            {
                vo::Vo2ZozString* parentName = GetString(map, T::kParent, nullptr);
                // Searches only the bones added so far, so a parent must stand before its children
                // in the list. A bone can therefore not name itself or a later bone as its parent,
                // and chains of parents come to an end.
                parent = data->FindBone(parentName);
                if (parent == nullptr)
                    RaiseGeneral({"Parent bone not found: ", parentName});
            }
            BoneData_o* bone = vo::New<BoneData_o>(AsText(Required(map, T::kName)), parent);
            // Length and position take the scale. Rotation and the two scale factors below do not,
            // and a missing scale factor means 1.
            bone->length = GetFloat(map, T::kLength, 0) * scale;
            bone->x = GetFloat(map, T::kX, 0) * scale;
            bone->y = GetFloat(map, T::kY, 0) * scale;
            bone->rotation = GetFloat(map, T::kRotation, 0);
            bone->scaleX = GetFloat(map, T::kScaleX, 1);
            bone->scaleY = GetFloat(map, T::kScaleY, 1);
            bone->flipX = GetBool(map, T::kFlipX, false);
            bone->flipY = GetBool(map, T::kFlipY, false);
            bone->inheritScale = GetBool(map, T::kInheritScale, true);
            bone->inheritRotation = GetBool(map, T::kInheritRotation, true);
            data->bones->Add(bone);
        }
        if (Has(root, T::kIk))
        {
            List* list = AsList(Required(root, T::kIk));
            for (int32_t i = 0; i < list->Count(); ++i)
            {
                Map* map = AsMap(list->At(i));
                IkConstraintData_o* constraint = vo::New<IkConstraintData_o>(AsText(Required(map, T::kName)));
                List* names = AsList(Required(map, T::kBones));
                for (int32_t b = 0; b < names->Count(); ++b)
                {
                    vo::Vo2ZozString* boneName = AsText(names->At(b));
                    BoneData_o* bone = data->FindBone(boneName);
                    if (bone == nullptr)
                        RaiseGeneral({"IK bone not found: ", boneName});
                    constraint->bones->Add(bone);
                }
                // Needs the complete list of bones, so it comes after the loop and before the
                // constraint is added to the skeleton.
                CheckIkBones(constraint);
                vo::Vo2ZozString* targetName = AsText(Required(map, T::kTarget));
                constraint->target = data->FindBone(targetName);
                if (constraint->target == nullptr)
                    RaiseGeneral({"Target bone not found: ", targetName});
                constraint->bendDirection = GetBool(map, T::kBendPositive, true) ? 1 : -1;
                constraint->mix = GetFloat(map, T::kMix, 1);
                data->ikConstraints->Add(constraint);
            }
        }
        if (Has(root, T::kSlots))
        {
            List* list = AsList(Required(root, T::kSlots));
            for (int32_t i = 0; i < list->Count(); ++i)
            {
                Map* map = AsMap(list->At(i));
                vo::Vo2ZozString* slotName = AsText(Required(map, T::kName));
                vo::Vo2ZozString* boneName = AsText(Required(map, T::kBone));
                BoneData_o* bone = data->FindBone(boneName);
                if (bone == nullptr)
                    RaiseGeneral({"Slot bone not found: ", boneName});
                SlotData_o* slot = vo::New<SlotData_o>(slotName, bone);
                // Color, attachment and blend are touched only when present; otherwise the slot
                // keeps what its constructor gave it.
                if (Has(map, T::kColor))
                {
                    float c[4];
                    ToColor(GetString(map, T::kColor, nullptr), c);
                    slot->r = c[0], slot->g = c[1], slot->b = c[2], slot->a = c[3];
                }
                if (Has(map, T::kAttachment))
                    slot->attachmentName = GetString(map, T::kAttachment, nullptr);
                if (Has(map, T::kBlend))
                    slot->blendMode = ParseMember(GetString(map, T::kBlend, nullptr), T::kBlendModes, 4);
                // The place in this list is the slot's index, which skins, timelines and draw
                // orders refer to, so slots must be added in document order.
                data->slots->Add(slot);
            }
        }
        if (Has(root, T::kSkins))
        {
            EachMember(AsMap(Required(root, T::kSkins)), [&](vo::Vo2ZozString* skinName, vo::Vo2ZozObject* value) {
                Skin_o* skin = vo::New<Skin_o>(skinName);
                EachMember(AsMap(value), [&](vo::Vo2ZozString* slotName, vo::Vo2ZozObject* slotValue) {
                    const int32_t slotIndex = data->FindSlotIndex(slotName);
                    EachMember(AsMap(slotValue), [&](vo::Vo2ZozString* key, vo::Vo2ZozObject* record) {
                        // The key is both the fallback for the attachment's name and the entry
                        // under which the skin stores it. Deform timelines later search by the
                        // same key.
                        Attachment_o* attachment = ReadAttachment(skin, key, AsMap(record));
                        if (attachment != nullptr)
                            skin->AddAttachment(slotIndex, key, attachment);
                    });
                });
                // Added once its attachments are in place, and before the animations, which look
                // skins up by name. The default skin is in this list too and is pointed to by
                // defaultSkin as well.
                data->skins->Add(skin);
                if (TextEquals(skinName, Key(T::kDefaultSkin)))
                    data->defaultSkin = skin;
            });
        }
        if (Has(root, T::kEvents))
        {
            EachMember(AsMap(Required(root, T::kEvents)), [&](vo::Vo2ZozString* eventName, vo::Vo2ZozObject* value) {
                Map* map = AsMap(value);
                EventData_o* e = vo::New<EventData_o>(eventName);
                // These values are the defaults for the keys of this event, so events must be read
                // before the animations. An event without a string gets null.
                e->intValue = GetInt(map, T::kInt, 0);
                e->floatValue = GetFloat(map, T::kFloat, 0);
                e->stringValue = GetString(map, T::kString, nullptr);
                data->events->Add(e);
            });
        }
        if (Has(root, T::kAnimations))
        {
            // Comes last, since ReadAnimation refers to all the sections above.
            EachMember(AsMap(Required(root, T::kAnimations)),
                       [&](vo::Vo2ZozString* animationName, vo::Vo2ZozObject* value) { ReadAnimation(animationName, AsMap(value)); });
        }
        data->bones->TrimExcess();
        data->slots->TrimExcess();
        data->skins->TrimExcess();
        data->events->TrimExcess();
        data->animations->TrimExcess();
        data->ikConstraints->TrimExcess();
        return data;
    }

    // The first bone must be the last or one of its ancestors.
    static void CheckIkBones(IkConstraintData_o* constraint)
    {
        ExposedList<BoneData_o*>* bones = constraint->bones;
        // A constraint without bones passes, as there is nothing to compare.
        if (bones->Count == 0)
            return;
        BoneData_o* first = bones->Data()[0];
        // Walks from the last bone up through its parents. If B is a child of A, the list A, B is
        // found on the second step. The list B, A starts at A, never meets B and raises. A single
        // bone matches at once.
        for (BoneData_o* b = bones->Data()[bones->Count - 1]; b != nullptr; b = b->parent)
            if (b == first)
                return;
        RaiseGeneral({"IK bones are not a chain: ", constraint->name});
    }
};
} // namespace

void SkeletonJson_o::Constructor(vo::Array<Atlas_o*>* atlasArray)
{
    // With atlases given, the attachments come from a loader over that array; the other
    // constructor takes a loader of the caller's own.
    attachmentLoader = reinterpret_cast<AttachmentLoader_o*>(vo::New<AtlasAttachmentLoader_o>(atlasArray));
    scale = 1.0f;
}

void SkeletonJson_o::Constructor(AttachmentLoader_o* loader)
{
    // Refused here because a reading calls this loader for each attachment record; a null would
    // otherwise show up only then.
    if (loader == nullptr)
        RaiseArgumentNull("attachmentLoader");
    attachmentLoader = loader;
    scale = 1.0f;
}

float SkeletonJson_o::get_Scale()
{
    return scale;
}
// Counts for readings started afterwards. ReadSkeletonData copies the scale into its Reader, so
// skeletons already read keep the sizes they have.
void SkeletonJson_o::set_Scale(float value)
{
    scale = value;
}

// Opens the file, leaves the reading to ReadSkeletonData and names the skeleton after the file. A
// null path is refused before the stream is opened.
SkeletonData_o* SkeletonJson_o::ReadSkeletonDataFile(vo::Vo2ZozString* path)
{
    if (path == nullptr)
        RaiseArgumentNull("path");
    vo::StreamReader_o* reader = vo::New<vo::StreamReader_o>(path);
    SkeletonData_o* data = nullptr;
    // Errors of the reading pass through as C++ exceptions. The file is closed first and the same
    // exception then goes on to the caller.
    try
    {
        data = ReadSkeletonData(reader);
    }
    catch (...)
    {
        reader->Dispose();
        throw;
    }
    reader->Dispose();
    // Set only here, so a skeleton read from a bare text reader is not given a name. A path ending
    // in hero.json gives hero.
    data->name = vo::PathGetFileNameWithoutExtension(path);
    return data;
}

// The caller keeps the reader and must dispose of it; this method only reads from it.
SkeletonData_o* SkeletonJson_o::ReadSkeletonData(vo::TextReader_o* reader)
{
    if (reader == nullptr)
        RaiseArgumentNull("reader");
    vo::Vo2ZozObject* root = JsonParser_o::Parse(reader);
    // An empty result and a top level that is not an object, such as a list, are both refused.
    // This test is what allows the unchecked cast to Map below.
    if (root == nullptr || root->klass != Map::New()->klass)
        RaiseGeneral({"Invalid JSON."});
    // A new Reader for each call, so no state is carried from one document to the next. Its data
    // starts as null and is created in Read.
    Reader reading{attachmentLoader, scale, nullptr};
    return reading.Read(reinterpret_cast<Map*>(root));
}
} // namespace SkeletalAnimation
