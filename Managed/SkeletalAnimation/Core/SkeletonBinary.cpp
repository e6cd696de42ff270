/*
 * Turns a binary skeleton stream, high byte first, into a SkeletonData_o with its bones, IK
 * constraints, slots, skins, events and animations. ReadSkeletonDataFile opens a path and hands
 * the stream to ReadSkeletonData, which copies it into memory where needed and runs one
 * BinaryReader over it. Read walks the sections in stream order; later sections refer to earlier
 * lists by index, so neither sections nor fields can be reordered. The reader gets no record
 * lengths to resynchronise with: one field too many or too few shifts whatever follows.
 */
#include "Managed/SkeletalAnimation/Core/SkeletonBinary.h"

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
#include "Managed/SkeletalAnimation/Core/FlipXTimeline.h"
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
#include "Managed/SkeletalAnimation/Core/TranslateTimeline.h"
#include "Managed/SkeletalAnimation/Core/WeightedMeshAttachment.h"
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoFileStream.h"
#include "Platform/ScriptingRuntime/VoMemoryStream.h"
#include "Platform/ScriptingRuntime/VoParse.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace SkeletalAnimation::BinaryReading
{
// The reading of one file. `record` names the section being read and
// `recordName` the name of its current record, for the errors.
struct BinaryReader
{
    // The first four fields are filled by position where ReadSkeletonData builds the reader, so
    // their order must match that initialiser; the others start from their defaults.
    vo::MemoryStream_o* input;
    AttachmentLoader_o* loader;
    float scale;
    // Points at the owner's buffer field, not at the array, so an array grown in String stays with
    // the SkeletonBinary_o for later reads.
    vo::Array<char16_t>** buffer;
    SkeletonData_o* data = nullptr;
    // Set from the header and then consulted by the bone and mesh records, which carry extra
    // fields when it is true.
    bool nonessential = false;
    const char* record = "header";
    vo::Vo2ZozString* recordName = nullptr;

    // Does not return, so callers can go on as if the tested condition held. Set record and
    // recordName before reading a record's fields, or the message names the previous one.
    [[noreturn]] __attribute__((noinline)) void Fail(const char* what)
    {
        RaiseGeneral({what, " (", record, " ", recordName, ")"});
    }

    int32_t Byte()
    {
        // A negative result marks the end of the stream. Turning it into an error here means
        // callers can combine bytes without testing for the end themselves.
        const int32_t b = input->ReadByteInline();
        if (b < 0)
            Fail("Skeleton data ends early");
        return b;
    }
    // Narrowing to eight bits first brings the sign back: byte 0xFF gives -1 and 0x7F gives 127.
    int32_t SByte() { return static_cast<int8_t>(static_cast<uint8_t>(Byte())); }
    bool Bool() { return Byte() != 0; }
    // Four bytes, high byte first: 00 00 01 02 gives 258. Shifting is done unsigned so that a set
    // top bit is no signed overflow.
    int32_t Int()
    {
        uint32_t v = 0;
        for (int32_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<uint32_t>(Byte());
        return static_cast<int32_t>(v);
    }
    // A float, refused when not finite naming the field.
    float Float(const char* field)
    {
        // Takes the four bytes in one step instead of through Byte, so the end of the stream needs
        // its own test here.
        const uint8_t* bytes = input->Take(4);
        if (bytes == nullptr)
            Fail("Skeleton data ends early");
        const uint32_t bits = (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
                              (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
        float f;
        // Copies the bit pattern into the float; a pointer cast would break the aliasing rules.
        std::memcpy(&f, &bits, sizeof f);
        // NaN and infinity are refused at the source, because one of them would spread through
        // whatever is later computed from the value.
        if (!std::isfinite(f))
            RaiseGeneral({"Skeleton data has a number out of range: ", field, " (", record, " ", recordName, ")"});
        return f;
    }
    // Reads one to five bytes, low seven bits first, with the top bit of a byte announcing
    // another. AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300. A fifth byte is shifted by 28, so its
    // low four bits land in the result and can make it negative; that is why callers test for
    // values below zero.
    int32_t Varint()
    {
        int32_t b = Byte();
        uint32_t value = static_cast<uint32_t>(b & 0x7F);
        if ((b & 0x80) != 0)
        {
            b = Byte();
            value |= static_cast<uint32_t>(b & 0x7F) << 7;
            if ((b & 0x80) != 0)
            {
                b = Byte();
                value |= static_cast<uint32_t>(b & 0x7F) << 14;
                if ((b & 0x80) != 0)
                {
                    b = Byte();
                    value |= static_cast<uint32_t>(b & 0x7F) << 21;
                    if ((b & 0x80) != 0)
                        value |= static_cast<uint32_t>(Byte()) << 28;
                }
            }
        }
        return static_cast<int32_t>(value);
    }
    // Undoes the zigzag form, where the lowest bit carries the sign: 4 gives 2, and 3 gives 1 ^ -1
    // = -2. Small negative numbers thus stay short in the stream.
    int32_t SignedVarint()
    {
        const int32_t v = Varint();
        return (v >> 1) ^ -(v & 1);
    }
    // A count of items of at least unitBytes bytes each: a negative count or
    // one the bytes left cannot hold fails before anything is made.
    int32_t Count(int32_t unitBytes = 1)
    {
        const int32_t count = Varint();
        if (count < 0)
            Fail("Negative count in skeleton data");
        // Divides the bytes left instead of multiplying the count, which could overflow. With 10
        // bytes left and 4-byte units, 2 passes and 3 fails. This also keeps the arrays sized from
        // the count in proportion to the input.
        if (count > input->Remaining() / unitBytes)
            Fail("Count larger than the skeleton data");
        return count;
    }
    // An index into a list of count entries.
    int32_t Index(int32_t count, const char* what)
    {
        const int32_t index = Varint();
        // Callers use the result directly on a list's raw Data(), so this test is what keeps those
        // accesses inside the list. An empty list refuses any index.
        if (index < 0 || index >= count)
            RaiseGeneral({what, " index out of range (", record, " ", recordName, ")"});
        return index;
    }
    // Reads a length code, then the text as UTF-8 of one to three bytes per unit. Code 0 means no
    // text and gives null, code 1 is the empty string, and code n + 1 announces n UTF-16 units,
    // not n bytes.
    vo::Vo2ZozString* String()
    {
        const int32_t code = Varint();
        if (code == 0)
            return nullptr;
        if (code < 0)
            RaiseArgumentOutOfRange("length");
        const int32_t n = code - 1;
        // A unit takes at least one byte, so a length beyond the bytes left cannot be met. Testing
        // first avoids growing the buffer for it.
        if (n > input->Remaining())
            Fail("Text longer than the skeleton data");
        // The buffer grows to the exact length needed and does not shrink, so its length may
        // exceed n; the string is therefore built from n and not from the array's length.
        if (static_cast<intptr_t>((*buffer)->maxLength) < n)
            *buffer = vo::Array<char16_t>::New(n);
        char16_t* chars = (*buffer)->Data();
        int32_t i = 0, b = 0;
        // Fast path for plain ASCII. It stops at the first byte above 127 with that byte still in
        // b and i on its unit, and the loop below picks up from exactly that state.
        while (i < n)
        {
            b = Byte();
            if (b > 127)
                break;
            chars[i++] = static_cast<char16_t>(b);
        }
        while (i < n)
        {
            // The high four bits of the lead byte give the sequence length: 0 to 7 one byte, 12
            // and 13 two, 14 three. C3 A9 has lead 12 and gives (3 << 6) | 0x29 = 233.
            switch (b >> 4)
            {
            case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
                chars[i] = static_cast<char16_t>(b);
                break;
            case 12: case 13:
                chars[i] = static_cast<char16_t>(((b & 0x1F) << 6) | (Byte() & 0x3F));
                break;
            case 14:
            {
                // The middle byte is read in a statement of its own because C++ does not fix the
                // order in which the operands of | are evaluated; two Byte calls in one expression
                // could swap.
                const int32_t c = Byte();
                chars[i] = static_cast<char16_t>(((b & 0x0F) << 12) | ((c & 0x3F) << 6) | (Byte() & 0x3F));
                break;
            }
            default:
                // A stray continuation or four-byte lead: the unit keeps the
                // buffer's earlier value.
                break;
            }
            // The next lead byte is read only while units remain. Reading after the last one would
            // swallow the first byte of the following field.
            if (++i < n)
                b = Byte() & 0xFF;
        }
        return vo::StringNewUTF16(chars, n);
    }
    // The header texts: absent is a null-reference error, empty reads as null.
    vo::Vo2ZozString* HeaderString()
    {
        // Tells the two cases apart that String keeps separate: null for code 0 and a zero-length
        // string for code 1.
        vo::Vo2ZozString* s = String();
        if (s == nullptr)
            vo::RaiseNullReferenceException();
        return s->length == 0 ? nullptr : s;
    }
    // Unpacks one 32-bit value as red, green, blue, alpha from the high byte down, each mapped to
    // 0..1. 0xFF8000FF gives 1, 128/255 (about 0.502), 0 and 1.
    void Color(float* r, float* g, float* b, float* a)
    {
        // Held unsigned so that shifting right by 24 brings in zeros; a signed value with red at
        // 128 or more would come out negative.
        const uint32_t v = static_cast<uint32_t>(Int());
        *r = static_cast<float>(v >> 24) / 255.0f;
        *g = static_cast<float>((v >> 16) & 255) / 255.0f;
        *b = static_cast<float>((v >> 8) & 255) / 255.0f;
        *a = static_cast<float>(v & 255) / 255.0f;
    }
    // Length-prefixed floats multiplied by factor. Callers pass scale for positions and 1 for
    // values without a length unit, such as UVs.
    vo::Array<float>* FloatArray(float factor, const char* field)
    {
        const int32_t n = Count(4);
        vo::Array<float>* values = vo::Array<float>::New(n);
        for (int32_t i = 0; i < n; ++i)
            values->Data()[i] = factor == 1.0f ? Float(field) : Float(field) * factor;
        return values;
    }
    // Length-prefixed 16-bit values, high byte first, widened without sign: 01 02 gives 258.
    // Results lie in 0..65535, which CheckTriangles relies on.
    vo::Array<int32_t>* ShortArray()
    {
        const int32_t n = Count(2);
        vo::Array<int32_t>* values = vo::Array<int32_t>::New(n);
        for (int32_t i = 0; i < n; ++i)
        {
            // The high byte needs its own statement, since the two reads in a single expression
            // would have no fixed order.
            const int32_t hi = Byte();
            values->Data()[i] = (hi << 8) | Byte();
        }
        return values;
    }
    // Length-prefixed varints. An entry may take a single byte, hence the default unit in Count,
    // and may be negative, so callers check the range themselves.
    vo::Array<int32_t>* IntArray()
    {
        const int32_t n = Count();
        vo::Array<int32_t>* values = vo::Array<int32_t>::New(n);
        for (int32_t i = 0; i < n; ++i)
            values->Data()[i] = Varint();
        return values;
    }

    // Tests the upper bound alone, because the indices come from ShortArray and cannot be
    // negative. vertexCount counts vertices, not floats.
    void CheckTriangles(vo::Array<int32_t>* triangles, int32_t vertexCount)
    {
        for (uintptr_t i = 0; i < triangles->maxLength; ++i)
            if (triangles->Data()[i] >= vertexCount)
                Fail("Mesh triangle index out of range");
    }
    // The editor's edge list: pairs of vertex indices.
    vo::Array<int32_t>* Edges(int32_t vertexCount)
    {
        vo::Array<int32_t>* edges = IntArray();
        // Unlike the triangles, these entries are varints and can be negative, so both ends of the
        // range are tested.
        for (uintptr_t i = 0; i < edges->maxLength; ++i)
            if (edges->Data()[i] < 0 || edges->Data()[i] >= vertexCount)
                Fail("Mesh edge index out of range");
        return edges;
    }
    // The stream holds a number of vertices and the result a number of floats, two per vertex: a
    // hull of 5 is returned as 10. The range is tested before doubling, so the product stays
    // within twice vertexCount.
    int32_t Hull(int32_t vertexCount)
    {
        const int32_t hull = Varint();
        if (hull < 0 || hull > vertexCount)
            Fail("Mesh hull length out of range");
        return hull * 2;
    }

    // Reads one attachment and has the loader create the object before its fields are filled in.
    // The fallbacks chain: a missing path takes the name, and a missing name takes the key the
    // skin stores the attachment under.
    Attachment_o* ReadAttachment(Skin_o* skin, vo::Vo2ZozString* key)
    {
        vo::Vo2ZozString* name = String();
        if (name == nullptr)
            name = key;
        // Errors now name the attachment. ReadSkin puts the skin's name back once this returns.
        recordName = name;
        const int32_t kind = Byte();
        switch (kind)
        {
        case 0:
        {
            vo::Vo2ZozString* path = String();
            if (path == nullptr)
                path = name;
            auto* region = vo::CallInterface<RegionAttachment_o*(Skin_o*, vo::Vo2ZozString*, vo::Vo2ZozString*)>(
                loader, AttachmentLoader_o::vo_Class(), kNewRegionAttachment, skin, name, path);
            if (region == nullptr)
                return nullptr;
            region->path = path;
            // Scale applies to lengths, so position and size take it, while scaleX, scaleY and
            // rotation are kept as read. With scale 0.01, an x of 50 becomes 0.5 and a scaleX of 2
            // stays 2.
            region->x = Float(SkeletonTexts::kX) * scale;
            region->y = Float(SkeletonTexts::kY) * scale;
            region->scaleX = Float(SkeletonTexts::kScaleX);
            region->scaleY = Float(SkeletonTexts::kScaleY);
            region->rotation = Float(SkeletonTexts::kRotation);
            region->width = Float(SkeletonTexts::kWidth) * scale;
            region->height = Float(SkeletonTexts::kHeight) * scale;
            Color(&region->r, &region->g, &region->b, &region->a);
            // Called after position, scale, rotation and size are set; keep it behind any new
            // placement field.
            region->UpdateOffset();
            return reinterpret_cast<Attachment_o*>(region);
        }
        case 1:
        {
            auto* box = vo::CallInterface<BoundingBoxAttachment_o*(Skin_o*, vo::Vo2ZozString*)>(
                loader, AttachmentLoader_o::vo_Class(), kNewBoundingBoxAttachment, skin, name);
            if (box == nullptr)
                return nullptr;
            // Plain x, y floats; a bounding box has no UVs, triangles or colour in the stream.
            box->vertices = FloatArray(scale, SkeletonTexts::kVertices);
            return reinterpret_cast<Attachment_o*>(box);
        }
        case 2:
        {
            vo::Vo2ZozString* path = String();
            if (path == nullptr)
                path = name;
            auto* mesh = vo::CallInterface<MeshAttachment_o*(Skin_o*, vo::Vo2ZozString*, vo::Vo2ZozString*)>(
                loader, AttachmentLoader_o::vo_Class(), kNewMeshAttachment, skin, name, path);
            if (mesh == nullptr)
                return nullptr;
            mesh->path = path;
            // UVs are read with factor 1 because they are texture coordinates, not lengths, and
            // must not follow the skeleton's scale.
            mesh->regionUVs = FloatArray(1, SkeletonTexts::kUvs);
            mesh->triangles = ShortArray();
            mesh->vertices = FloatArray(scale, SkeletonTexts::kVertices);
            // Both arrays hold two floats per vertex, so equal lengths mean one UV pair for each
            // vertex. This is tested before UpdateUVs runs.
            if (mesh->regionUVs->maxLength != mesh->vertices->maxLength)
                Fail("Mesh UVs do not match its vertices");
            const int32_t vertexCount = static_cast<int32_t>(mesh->vertices->maxLength) / 2;
            CheckTriangles(mesh->triangles, vertexCount);
            mesh->UpdateUVs();
            Color(&mesh->r, &mesh->g, &mesh->b, &mesh->a);
            // The hull length follows the colour in the stream, so the call order matters even
            // though the value depends on vertexCount alone.
            mesh->hullLength = Hull(vertexCount);
            // These fields are present only when the header flag was set. Reading them without it
            // would consume the start of the next attachment.
            if (nonessential)
            {
                mesh->edges = Edges(vertexCount);
                mesh->width = Float(SkeletonTexts::kWidth) * scale;
                mesh->height = Float(SkeletonTexts::kHeight) * scale;
            }
            return reinterpret_cast<Attachment_o*>(mesh);
        }
        case 3:
        {
            vo::Vo2ZozString* path = String();
            if (path == nullptr)
                path = name;
            auto* mesh =
                vo::CallInterface<WeightedMeshAttachment_o*(Skin_o*, vo::Vo2ZozString*, vo::Vo2ZozString*)>(
                    loader, AttachmentLoader_o::vo_Class(), kNewWeightedMeshAttachment, skin, name, path);
            if (mesh == nullptr)
                return nullptr;
            mesh->path = path;
            vo::Array<float>* uvs = FloatArray(1, SkeletonTexts::kUvs);
            vo::Array<int32_t>* triangles = ShortArray();
            // Counts floats, not vertices. A vertex is its number of influences n followed by n
            // groups of four: bone index, x, y, weight.
            const int32_t length = Count(4);
            // The sizes are starting capacities estimated from the UV count; the lists grow
            // through Add, and ToArray later yields arrays of the true length.
            ExposedList<int32_t>* bones = ExposedList<int32_t>::New(static_cast<int32_t>(uvs->maxLength) * 3);
            ExposedList<float>* weights = ExposedList<float>::New(static_cast<int32_t>(uvs->maxLength) * 9);
            const int32_t boneCount = data->bones->Count;
            int32_t vertexCount = 0;
            // The header has no step because a vertex has no fixed size: the inner loop moves i by
            // four per influence and the end of the body by one for the count. Two influences take
            // 1 + 8 = 9 floats.
            for (int32_t i = 0; i < length;)
            {
                const int32_t n = vo::ConvertToInt32(Float(SkeletonTexts::kVertices));
                // Makes sure the whole vertex fits into what is left of length. With length 9 and
                // i at 0, (9 - 0 - 1) / 4 allows up to 2 influences. Dividing avoids an overflow
                // in n * 4.
                if (n < 0 || n > (length - i - 1) / 4)
                    Fail("Weighted mesh vertices end inside a vertex");
                // bones interleaves counts and indices: a vertex tied to bones 3 and 7 adds 2, 3,
                // 7. The weights list has no counts, so a reader must walk both together.
                bones->Add(n);
                // start is fixed before i moves, so the end of the loop does not shift while i
                // advances.
                for (const int32_t start = i; i < start + n * 4; i += 4)
                {
                    const int32_t bone = vo::ConvertToInt32(Float(SkeletonTexts::kVertices));
                    if (bone < 0 || bone >= boneCount)
                        Fail("Weighted mesh bone index out of range");
                    bones->Add(bone);
                    // x and y are lengths and take the scale; the weight after them is a share of
                    // influence and does not. The three statements keep the stream order.
                    weights->Add(Float(SkeletonTexts::kVertices) * scale);
                    weights->Add(Float(SkeletonTexts::kVertices) * scale);
                    weights->Add(Float(SkeletonTexts::kVertices));
                }
                i += 1;
                ++vertexCount;
            }
            // The number of vertices is known only after the walk, so the comparison with the UVs
            // has to wait until here. 8 UV floats need 4 vertices.
            if (static_cast<int32_t>(uvs->maxLength) != vertexCount * 2)
                Fail("Mesh UVs do not match its vertices");
            CheckTriangles(triangles, vertexCount);
            // The arrays are assigned after the checks have passed, and before UpdateUVs is called
            // on the mesh.
            mesh->bones = bones->ToArray();
            mesh->weights = weights->ToArray();
            mesh->triangles = triangles;
            mesh->regionUVs = uvs;
            mesh->UpdateUVs();
            Color(&mesh->r, &mesh->g, &mesh->b, &mesh->a);
            mesh->hullLength = Hull(vertexCount);
            if (nonessential)
            {
                mesh->edges = Edges(vertexCount);
                mesh->width = Float(SkeletonTexts::kWidth) * scale;
                mesh->height = Float(SkeletonTexts::kHeight) * scale;
            }
            return reinterpret_cast<Attachment_o*>(mesh);
        }
        default:
            return nullptr;
        }
    }

    // Null for a record without slots.
    Skin_o* ReadSkin(vo::Vo2ZozString* skinName)
    {
        record = "skin";
        recordName = skinName;
        const int32_t slotCount = Count();
        // The two callers treat this case differently: Read leaves out a default skin without
        // slots but keeps a named one as an empty skin.
        if (slotCount == 0)
            return nullptr;
        Skin_o* skin = vo::New<Skin_o>(skinName);
        for (int32_t i = 0; i < slotCount; ++i)
        {
            const int32_t slotIndex = Index(data->slots->Count, "Slot");
            const int32_t attachmentCount = Count();
            for (int32_t a = 0; a < attachmentCount; ++a)
            {
                // The key is how the skin finds the attachment later, and it may differ from the
                // attachment's own name. Deform timelines look attachments up by this key.
                vo::Vo2ZozString* key = String();
                Attachment_o* attachment = ReadAttachment(skin, key);
                skin->AddAttachment(slotIndex, key, attachment);
                // ReadAttachment has changed recordName, so it is reset for errors in the next
                // count or index.
                recordName = skinName;
            }
        }
        return skin;
    }

    // Reads how to move from frameIndex to the next frame: 1 is stepped, 2 is a curve with four
    // floats for two control points. Any other value reads nothing more and leaves the frame's
    // curve as the timeline was created.
    void ReadCurve(CurveTimeline_o* timeline, int32_t frameIndex)
    {
        const int32_t type = Byte();
        if (type == 1)
            timeline->SetStepped(frameIndex);
        else if (type == 2)
        {
            // Declarators in one declaration are initialised from left to right, so x is read
            // before y. As arguments of SetCurve the four reads would have no fixed order.
            const float cx1 = Float(SkeletonTexts::kCurve), cy1 = Float(SkeletonTexts::kCurve);
            const float cx2 = Float(SkeletonTexts::kCurve), cy2 = Float(SkeletonTexts::kCurve);
            timeline->SetCurve(frameIndex, cx1, cy1, cx2, cy2);
        }
    }

    // Gives the first float of the last key, where a key takes stride floats and starts with its
    // time. Three translate keys fill 9 floats, so stride 3 picks index 6. The array must hold at
    // least stride entries, since the subtraction is unsigned.
    static float LastTime(vo::Array<float>* frames, int32_t stride)
    {
        return frames->At(frames->maxLength - static_cast<uintptr_t>(stride));
    }

    // The frame's vertices of a deform key.
    vo::Array<float>* DeformVertices(MeshAttachment_o* mesh, int32_t vertexCount)
    {
        const int32_t count = Count(4);
        // No stored values means the setup shape. A plain mesh then shares its own vertices array
        // with the frame instead of a copy, so writing to the frame would alter the mesh. A
        // weighted mesh gets a fresh array, as its frames hold offsets.
        if (count == 0)
            return mesh != nullptr ? mesh->vertices : vo::Array<float>::New(vertexCount);
        vo::Array<float>* vertices = vo::Array<float>::New(vertexCount);
        const int32_t start = Varint();
        // vertexCount counts floats here. With 8 floats and start 6, a count of 2 passes and 3
        // fails. start is known to be non-negative by then, so the subtraction cannot overflow.
        if (start < 0 || count > vertexCount - start)
            Fail("Deform vertices out of range");
        for (int32_t v = 0; v < count; ++v)
            vertices->Data()[start + v] = Float(SkeletonTexts::kVertices) * scale;
        // Stored values are offsets. For a plain mesh the setup vertices are added over the whole
        // length, so entries outside the stored range end up at their setup position; this relies
        // on the new array starting at zero. Weighted frames stay as offsets.
        if (mesh != nullptr)
            for (int32_t v = 0; v < vertexCount; ++v)
                vertices->Data()[v] += mesh->vertices->Data()[v];
        return vertices;
    }

    // Reads the timelines by kind in a fixed order: slots, bones, IK constraints, deforms per
    // skin, draw order, events. Indices refer to lists Read has already filled.
    void ReadAnimation(vo::Vo2ZozString* name)
    {
        record = "animation";
        recordName = name;
        ExposedList<Timeline_o*>* timelines = ExposedList<Timeline_o*>::New();
        float duration = 0.0f;
        // Must be called after the frames are filled, because it takes the time of the last key.
        // The duration is the largest of these times and at least 0; it assumes that keys are
        // stored in ascending time.
        auto add = [&](void* timeline, vo::Array<float>* frames, int32_t stride) {
            timelines->Add(reinterpret_cast<Timeline_o*>(timeline));
            duration = std::max(duration, LastTime(frames, stride));
        };
        const char* time = SkeletonTexts::kTime;

        const int32_t slotCount = Count();
        for (int32_t s = 0; s < slotCount; ++s)
        {
            const int32_t slotIndex = Index(data->slots->Count, "Slot");
            const int32_t timelineCount = Count();
            for (int32_t k = 0; k < timelineCount; ++k)
            {
                const int32_t type = Byte();
                const int32_t frameCount = Count();
                if (type == 3)
                {
                    AttachmentTimeline_o* t = vo::New<AttachmentTimeline_o>(frameCount);
                    t->slotIndex = slotIndex;
                    for (int32_t i = 0; i < frameCount; ++i)
                    {
                        // Time is read into a local first because argument evaluation has no fixed
                        // order: with both reads inside the SetFrame call, the text could be read
                        // before the time. The other timelines do the same.
                        const float at = Float(time);
                        t->SetFrame(i, at, String());
                    }
                    add(t, t->frames, 1);
                }
                else if (type == 4)
                {
                    ColorTimeline_o* t = vo::New<ColorTimeline_o>(frameCount);
                    t->slotIndex = slotIndex;
                    for (int32_t i = 0; i < frameCount; ++i)
                    {
                        const float at = Float(time);
                        float r, g, b, a;
                        Color(&r, &g, &b, &a);
                        t->SetFrame(i, at, r, g, b, a);
                        // A curve describes the way to the next key, so the last key has none in
                        // the stream. Three keys come with two curves.
                        if (i < frameCount - 1)
                            ReadCurve(reinterpret_cast<CurveTimeline_o*>(t), i);
                    }
                    add(t, t->frames, 5);
                }
            }
        }

        const int32_t boneCount = Count();
        for (int32_t b = 0; b < boneCount; ++b)
        {
            const int32_t boneIndex = Index(data->bones->Count, "Bone");
            const int32_t timelineCount = Count();
            for (int32_t k = 0; k < timelineCount; ++k)
            {
                const int32_t type = Byte();
                const int32_t frameCount = Count();
                if (type == 0 || type == 2)
                {
                    // Scale and translate keys share one layout of time, x and y. Translations are
                    // lengths and take the skeleton's scale; scale keys are ratios and keep
                    // theirs. With scale 0.01, a translate x of 50 becomes 0.5, a scale x of 1.5
                    // stays 1.5.
                    const bool isScale = type == 0;
                    // The scale timeline is filled through the translate type, so boneIndex and
                    // frames must sit at the same place in both. The same holds for the two flip
                    // timelines below.
                    TranslateTimeline_o* t = isScale
                                                 ? reinterpret_cast<TranslateTimeline_o*>(vo::New<ScaleTimeline_o>(frameCount))
                                                 : vo::New<TranslateTimeline_o>(frameCount);
                    const float factor = isScale ? 1.0f : scale;
                    t->boneIndex = boneIndex;
                    for (int32_t i = 0; i < frameCount; ++i)
                    {
                        const float at = Float(time);
                        const float x = Float(SkeletonTexts::kX), y = Float(SkeletonTexts::kY);
                        t->SetFrame(i, at, x * factor, y * factor);
                        if (i < frameCount - 1)
                            ReadCurve(reinterpret_cast<CurveTimeline_o*>(t), i);
                    }
                    add(t, t->frames, 3);
                }
                else if (type == 1)
                {
                    RotateTimeline_o* t = vo::New<RotateTimeline_o>(frameCount);
                    t->boneIndex = boneIndex;
                    for (int32_t i = 0; i < frameCount; ++i)
                    {
                        const float at = Float(time);
                        t->SetFrame(i, at, Float(SkeletonTexts::kAngle));
                        if (i < frameCount - 1)
                            ReadCurve(reinterpret_cast<CurveTimeline_o*>(t), i);
                    }
                    add(t, t->frames, 2);
                }
                else if (type == 5 || type == 6)
                {
                    FlipXTimeline_o* t = type == 5 ? vo::New<FlipXTimeline_o>(frameCount)
                                                   : reinterpret_cast<FlipXTimeline_o*>(vo::New<FlipYTimeline_o>(frameCount));
                    t->boneIndex = boneIndex;
                    for (int32_t i = 0; i < frameCount; ++i)
                    {
                        const float at = Float(time);
                        // Flip keys have no curve in the stream, unlike the other bone timelines.
                        t->SetFrame(i, at, Bool());
                    }
                    add(t, t->frames, 2);
                }
            }
        }

        const int32_t ikCount = Count();
        for (int32_t k = 0; k < ikCount; ++k)
        {
            const int32_t index = Index(data->ikConstraints->Count, "IK constraint");
            const int32_t frameCount = Count();
            IkConstraintTimeline_o* t = vo::New<IkConstraintTimeline_o>(frameCount);
            t->ikConstraintIndex = index;
            for (int32_t i = 0; i < frameCount; ++i)
            {
                const float at = Float(time);
                const float mix = Float(SkeletonTexts::kMix);
                // The bend direction is read as a signed byte, so 0xFF gives -1. Mix is already in
                // a local, which leaves a single read inside the call.
                t->SetFrame(i, at, mix, SByte());
                if (i < frameCount - 1)
                    ReadCurve(reinterpret_cast<CurveTimeline_o*>(t), i);
            }
            add(t, t->frames, 3);
        }

        const int32_t skinCount = Count();
        for (int32_t k = 0; k < skinCount; ++k)
        {
            // Counts in the order of data->skins: a default skin with slots is index 0 and the
            // named skins follow; without one, the first named skin is index 0.
            Skin_o* skin = data->skins->Data()[Index(data->skins->Count, "Skin")];
            const int32_t deformSlots = Count();
            for (int32_t s = 0; s < deformSlots; ++s)
            {
                const int32_t slotIndex = Index(data->slots->Count, "Slot");
                const int32_t attachmentCount = Count();
                for (int32_t a = 0; a < attachmentCount; ++a)
                {
                    vo::Vo2ZozString* key = String();
                    const int32_t frameCount = Count();
                    DeformTimeline_o* t = vo::New<DeformTimeline_o>(frameCount);
                    t->slotIndex = slotIndex;
                    MeshAttachment_o* mesh = nullptr;
                    int32_t vertexCount = 0;
                    for (int32_t i = 0; i < frameCount; ++i)
                    {
                        const float at = Float(time);
                        // The attachment is resolved once, on the first key, and mesh and
                        // vertexCount then serve the remaining keys. A missing key text counts as
                        // not found.
                        if (i == 0)
                        {
                            Attachment_o* attachment = key == nullptr ? nullptr : skin->GetAttachment(slotIndex, key);
                            if (attachment == nullptr)
                                Fail("Deform attachment not found");
                            auto* object = reinterpret_cast<vo::Vo2ZozObject*>(attachment);
                            // At most one kind is expected here, plain or weighted mesh; an
                            // attachment of neither kind has no vertices to deform and raises a
                            // cast error.
                            mesh = vo::As<MeshAttachment_o>(object);
                            WeightedMeshAttachment_o* weighted = vo::As<WeightedMeshAttachment_o>(object);
                            if (mesh == nullptr && weighted == nullptr)
                                RaiseMessage(vo::corlib::InvalidCastException(), {"Specified cast is not valid."});
                            // The number of floats in a frame. A plain mesh has x and y per
                            // vertex. A weighted mesh stores x, y and weight per influence, and
                            // only x and y deform: 12 weights are 4 influences, so 8 floats.
                            vertexCount = mesh != nullptr ? static_cast<int32_t>(mesh->vertices->maxLength)
                                                          : static_cast<int32_t>(weighted->weights->maxLength) / 3 * 2;
                            t->attachment = attachment;
                        }
                        t->SetFrame(i, at, DeformVertices(mesh, vertexCount));
                        if (i < frameCount - 1)
                            ReadCurve(reinterpret_cast<CurveTimeline_o*>(t), i);
                    }
                    add(t, t->frames, 1);
                }
            }
        }

        const int32_t drawOrderCount = Count();
        if (drawOrderCount > 0)
        {
            DrawOrderTimeline_o* t = vo::New<DrawOrderTimeline_o>(drawOrderCount);
            const int32_t slots = data->slots->Count;
            for (int32_t i = 0; i < drawOrderCount; ++i)
            {
                // A key stores just the slots that move. For 4 slots and one change, slot 0 by
                // offset 2, order[2] becomes 0 and unchanged holds 1, 2, 3; filling the gaps gives
                // 1, 2, 0, 3.
                const int32_t changes = Count();
                // Tested before slots - changes is used as an array length, which would otherwise
                // be negative.
                if (changes > slots)
                    RaiseMessage(vo::corlib::OverflowException(), {"Draw order has more changes than slots"});
                vo::Array<int32_t>* order = vo::Array<int32_t>::New(slots);
                // -1 marks a position nobody has claimed. No slot index is negative, so the mark
                // cannot be mistaken for one.
                for (int32_t s = 0; s < slots; ++s)
                    order->Data()[s] = -1;
                vo::Array<int32_t>* unchanged = vo::Array<int32_t>::New(slots - changes);
                int32_t next = 0, u = 0;
                for (int32_t c = 0; c < changes; ++c)
                {
                    const int32_t slotIndex = Varint();
                    // Changes must come in strictly ascending slot order. next is already past the
                    // last changed slot, so a repeated or earlier slot is refused.
                    if (slotIndex < next || slotIndex >= slots)
                        Fail("Draw order slot index out of range");
                    while (next != slotIndex)
                        unchanged->At(static_cast<uintptr_t>(u++)) = next++;
                    // The offset is relative to the slot's setup position, since next equals
                    // slotIndex here. The sum is 64-bit because a large varint could overflow 32
                    // bits before the range test.
                    const int64_t target = static_cast<int64_t>(next) + Varint();
                    // Two slots cannot claim the same position: the second one would overwrite the
                    // first and drop it from the draw order.
                    if (target < 0 || target >= slots || order->Data()[target] != -1)
                        Fail("Draw order offset out of range");
                    order->Data()[target] = next++;
                }
                // Collects the slots after the last change, so that changed and unchanged slots
                // together cover the whole list.
                while (next < slots)
                    unchanged->At(static_cast<uintptr_t>(u++)) = next++;
                // Fills the free positions from the back with the unchanged slots, also from the
                // back, which preserves their relative order.
                for (int32_t s = slots - 1; s >= 0; --s)
                    if (order->Data()[s] == -1)
                        order->Data()[s] = unchanged->At(static_cast<uintptr_t>(--u));
                // In this section the time follows the changes in the stream, so it is read here
                // and not at the top of the loop.
                t->SetFrame(i, Float(time), order);
            }
            add(t, t->frames, 1);
        }

        const int32_t eventCount = Count();
        if (eventCount > 0)
        {
            EventTimeline_o* t = vo::New<EventTimeline_o>(eventCount);
            for (int32_t i = 0; i < eventCount; ++i)
            {
                const float at = Float(time);
                EventData_o* eventData = data->events->Data()[Index(data->events->Count, "Event")];
                SkeletonEvent_o* e = vo::New<SkeletonEvent_o>(eventData);
                // The integer and the float come from the key itself; only the text can fall back
                // to the event's setup value.
                e->intValue = SignedVarint();
                e->floatValue = Float(SkeletonTexts::kFloat);
                // The flag says whether the key has its own text. When it is set, a missing text
                // stays null and does not fall back.
                e->stringValue = Bool() ? String() : eventData->stringValue;
                t->SetFrame(i, at, e);
            }
            add(t, t->frames, 1);
        }

        timelines->TrimExcess();
        data->animations->Add(vo::New<Animation_o>(name, timelines, duration));
    }

    // The first bone must be the last or one of its ancestors.
    void CheckIkBones(IkConstraintData_o* constraint)
    {
        ExposedList<BoneData_o*>* bones = constraint->bones;
        // A constraint without bones is accepted, and the test also protects the access to the
        // last element below.
        if (bones->Count == 0)
            return;
        BoneData_o* first = bones->Data()[0];
        // Climbs from the last bone to the root. A single bone matches at once.
        // Skeleton.UpdateCache raises an error for the same condition, so a bad chain is already
        // caught at load. The climb ends because a parent comes earlier in the bone list.
        for (BoneData_o* b = bones->Data()[bones->Count - 1]; b != nullptr; b = b->parent)
            if (b == first)
                return;
        Fail("IK bones are not a chain");
    }

    // Fills data section by section. Bones come before the constraints and slots that index them,
    // slots before skins, and skins and events before the animations that refer to them.
    SkeletonData_o* Read()
    {
        data = vo::New<SkeletonData_o>();
        data->hash = HeaderString();
        data->version = HeaderString();
        data->width = Float(SkeletonTexts::kWidth);
        data->height = Float(SkeletonTexts::kHeight);
        nonessential = Bool();
        if (nonessential)
            data->imagesPath = HeaderString();

        record = "bone";
        const int32_t boneCount = Count();
        for (int32_t i = 0; i < boneCount; ++i)
        {
            vo::Vo2ZozString* name = String();
            recordName = name;
            BoneData_o* parent = nullptr;
            // Parent codes are shifted by one: 0 means no parent and n means bone n - 1.
            const int32_t parentCode = Varint();
            if (parentCode != 0)
            {
                // The current bone is not in the list yet, so a parent must have been read before
                // its child and cycles cannot form. For the third bone, codes 0 to 2 are accepted.
                if (parentCode < 0 || parentCode > data->bones->Count)
                    Fail("Parent bone index out of range");
                parent = data->bones->Data()[parentCode - 1];
            }
            BoneData_o* bone = vo::New<BoneData_o>(name, parent);
            // Position and length take the scale; scaleX, scaleY and rotation do not.
            bone->x = Float(SkeletonTexts::kX) * scale;
            bone->y = Float(SkeletonTexts::kY) * scale;
            bone->scaleX = Float(SkeletonTexts::kScaleX);
            bone->scaleY = Float(SkeletonTexts::kScaleY);
            bone->rotation = Float(SkeletonTexts::kRotation);
            bone->length = Float(SkeletonTexts::kLength) * scale;
            bone->flipX = Bool();
            bone->flipY = Bool();
            bone->inheritScale = Bool();
            bone->inheritRotation = Bool();
            // The four bytes are consumed and dropped, since the following bone starts right after
            // them.
            if (nonessential)
                (void)Int();
            data->bones->Add(bone);
        }

        record = "IK constraint";
        const int32_t ikCount = Count();
        for (int32_t i = 0; i < ikCount; ++i)
        {
            vo::Vo2ZozString* name = String();
            recordName = name;
            IkConstraintData_o* constraint = vo::New<IkConstraintData_o>(name);
            const int32_t bones = Count();
            for (int32_t b = 0; b < bones; ++b)
                constraint->bones->Add(data->bones->Data()[Index(data->bones->Count, "Bone")]);
            // Runs once the bone list is complete, because it compares the first bone with the
            // ancestors of the last.
            CheckIkBones(constraint);
            constraint->target = data->bones->Data()[Index(data->bones->Count, "Target bone")];
            constraint->mix = Float(SkeletonTexts::kMix);
            constraint->bendDirection = SByte();
            data->ikConstraints->Add(constraint);
        }

        record = "slot";
        const int32_t slotCount = Count();
        for (int32_t i = 0; i < slotCount; ++i)
        {
            vo::Vo2ZozString* name = String();
            recordName = name;
            BoneData_o* bone = data->bones->Data()[Index(data->bones->Count, "Bone")];
            SlotData_o* slot = vo::New<SlotData_o>(name, bone);
            Color(&slot->r, &slot->g, &slot->b, &slot->a);
            slot->attachmentName = String();
            slot->blendMode = Varint();
            data->slots->Add(slot);
        }

        // The default skin stands first without a name in the stream, so its name is supplied
        // here. When it has no slots, neither defaultSkin nor the skin list is touched.
        if (Skin_o* skin = ReadSkin(vo::StringNew(SkeletonTexts::kDefaultSkin)))
        {
            data->defaultSkin = skin;
            data->skins->Add(skin);
        }
        const int32_t skinCount = Count();
        for (int32_t i = 0; i < skinCount; ++i)
        {
            record = "skin";
            vo::Vo2ZozString* name = String();
            Skin_o* skin = ReadSkin(name);
            // A named skin without slots is kept as an empty skin.
            data->skins->Add(skin != nullptr ? skin : vo::New<Skin_o>(name));
        }

        record = "event";
        const int32_t eventCount = Count();
        for (int32_t i = 0; i < eventCount; ++i)
        {
            vo::Vo2ZozString* name = String();
            recordName = name;
            EventData_o* e = vo::New<EventData_o>(name);
            e->intValue = SignedVarint();
            e->floatValue = Float(SkeletonTexts::kFloat);
            e->stringValue = String();
            data->events->Add(e);
        }

        record = "animation";
        // Clears the name left by the last event, so an error in the animation count does not name
        // that event.
        recordName = nullptr;
        const int32_t animationCount = Count();
        for (int32_t i = 0; i < animationCount; ++i)
            ReadAnimation(String());

        // The lists were grown one Add at a time; trimming waits until nothing more is added.
        data->bones->TrimExcess();
        data->slots->TrimExcess();
        data->skins->TrimExcess();
        data->events->TrimExcess();
        data->animations->TrimExcess();
        data->ikConstraints->TrimExcess();
        return data;
    }
};
} // namespace SkeletalAnimation::BinaryReading

namespace SkeletalAnimation
{
// Wraps the atlases in a loader, so this form and the one taking a loader share the same reading
// path.
void SkeletonBinary_o::Constructor(vo::Array<Atlas_o*>* atlasArray)
{
    attachmentLoader = reinterpret_cast<AttachmentLoader_o*>(vo::New<AtlasAttachmentLoader_o>(atlasArray));
    scale = 1.0f;
    // A starting size in UTF-16 units, not a limit; String replaces the array when a longer text
    // comes. One instance must not run two reads at once, since both would decode into this array.
    buffer = vo::Array<char16_t>::New(32);
}

void SkeletonBinary_o::Constructor(AttachmentLoader_o* loader)
{
    // Refused here, because the loader is first used at the first attachment, far from the place
    // of the mistake.
    if (loader == nullptr)
        RaiseArgumentNull("attachmentLoader");
    attachmentLoader = loader;
    scale = 1.0f;
    buffer = vo::Array<char16_t>::New(32);
}

float SkeletonBinary_o::get_Scale()
{
    return scale;
}
void SkeletonBinary_o::set_Scale(float value)
{
    // Applies to reads started later. The reader takes a copy at its start, and data already read
    // has the old scale multiplied into its values.
    scale = value;
}

SkeletonData_o* SkeletonBinary_o::ReadSkeletonDataFile(vo::Vo2ZozString* path)
{
    if (path == nullptr)
        RaiseArgumentNull("path");
    // Opened outside the try block: if the constructor throws, there is no stream to dispose of.
    vo::FileStream_o* file = vo::New<vo::FileStream_o>(path);
    SkeletonData_o* data = nullptr;
    // Dispose has to be called by hand on both paths; the error is rethrown unchanged after the
    // file is closed.
    try
    {
        data = ReadSkeletonData(file);
    }
    catch (...)
    {
        file->Dispose();
        throw;
    }
    file->Dispose();
    // The name comes from the path, so data read directly through ReadSkeletonData does not get
    // one here.
    data->name = vo::PathGetFileNameWithoutExtension(path);
    return data;
}

namespace
{
// The bytes of a stream that is not in memory, read to its end through
// 4096-byte reads.
vo::MemoryStream_o* BinaryBytesOf(vo::StreamBase* stream)
{
    std::string read;
    vo::Array<uint8_t>* chunk = vo::Array<uint8_t>::New(4096);
    for (;;)
    {
        // A read may return fewer bytes than asked for, so only the n bytes delivered are
        // appended; the rest of the chunk may be left from an earlier pass. Zero or less ends the
        // loop.
        const int32_t n = vo::StreamRead(stream, chunk, 0, 4096);
        if (n <= 0)
            break;
        // Caps the total at 2147483647 bytes, the largest signed 32-bit value. The sum is formed
        // in size_t and tested before the append.
        if (read.size() + static_cast<size_t>(n) > 0x7FFFFFFFu)
            RaiseGeneral({"Skeleton data too large"});
        read.append(reinterpret_cast<const char*>(chunk->Data()), static_cast<size_t>(n));
    }
    vo::Array<uint8_t>* bytes = vo::Array<uint8_t>::New(static_cast<intptr_t>(read.size()));
    // An empty stream gives an empty array, and the reader then reports the early end on its first
    // byte.
    if (!read.empty())
        std::memcpy(bytes->Data(), read.data(), read.size());
    return vo::New<vo::MemoryStream_o>(bytes);
}
} // namespace

SkeletonData_o* SkeletonBinary_o::ReadSkeletonData(vo::StreamBase* input)
{
    if (input == nullptr)
        RaiseArgumentNull("input");
    // Compares the exact class, so a type derived from the memory stream takes the copying path. A
    // memory stream is read in place and its position advances; another stream is drained to its
    // end, including bytes after the skeleton.
    vo::MemoryStream_o* memory = input->klass == vo::MemoryStream_o::vo_Class()
                                     ? static_cast<vo::MemoryStream_o*>(static_cast<vo::Vo2ZozObject*>(input))
                                     : BinaryBytesOf(input);
    BinaryReading::BinaryReader reading{memory, attachmentLoader, scale, &buffer};
    return reading.Read();
}
} // namespace SkeletalAnimation
