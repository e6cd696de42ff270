/*
 * Decides which room zone applies to the listener and sends its settings to a mixer effect as a
 * byte record. Zones report themselves through Update, which keeps a static list ordered by entry,
 * picks the last live zone, finds or reuses the effect, and sends either that zone's record or a
 * one-byte empty one. Each report triggers a send, so several enabled zones each resend the
 * current winner. The list, effect handle and record buffers are shared statics, filled in on
 * demand.
 */
#include "Managed/Game/Services/AudioRoomZones.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Transform.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cstring>

namespace SpaceShooter
{
using DorodEngine::Vector3_v;

namespace
{
const int32_t kRoomRecordSize = 80;

// Little-endian 32-bit fields, whatever the host.
void RoomPutBits(uint8_t* at, uint32_t bits)
{
    at[0] = static_cast<uint8_t>(bits);
    at[1] = static_cast<uint8_t>(bits >> 8);
    at[2] = static_cast<uint8_t>(bits >> 16);
    at[3] = static_cast<uint8_t>(bits >> 24);
}

void RoomPutFloat(uint8_t* at, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    RoomPutBits(at, bits);
}

void RoomPutInt(uint8_t* at, int32_t value)
{
    RoomPutBits(at, static_cast<uint32_t>(value));
}

Vector3_v RoomXyz(DorodEngine::Vector4_v v)
{
    return Vector3_v{v.x, v.y, v.z};
}
} // namespace

// Prepares the statics as well as returning the list: FindEffect needs effectName and the send
// needs parameterIndex, so Update calls this first.
AudioRoomZoneList* AudioRoomZones_o::Zones()
{
    auto* statics = vo_GetStatics();
    if (statics->zones == nullptr)
        statics->zones = AudioRoomZoneList::New();
    if (statics->effectName == nullptr)
        statics->effectName = vo::StringNew("Room Acoustics");
    statics->recordSize = kRoomRecordSize;
    statics->parameterIndex = 1;
    return statics->zones;
}

// Drops the list and the effect handle, which Zones and GetEffect rebuild on next use; the record
// buffers stay for reuse.
void AudioRoomZones_o::Reset()
{
    auto* statics = vo_GetStatics();
    statics->zones = nullptr;
    statics->effect = 0;
}

float AudioRoomZones_o::DecibelsToFactor(float x)
{
    // An amplitude ratio, dB / 20 as a power of ten: 0 dB gives 1, 20 dB gives 10 and -20 dB gives
    // 0.1.
    return DorodEngine::Mathf_v::Pow(10.0f, x * 0.05f);
}

bool AudioRoomZones_o::IsListenerInside(AudioRoomZone_o* zone)
{
    auto* statics = vo_GetStatics();
    statics->listener = AudioStudioCalls_o::GetListenerPosition(0);
    DorodEngine::Transform_o* t = vo::NullCheck(zone)->get_transform();
    // The offset is taken first and rotated into the zone's axes below, so the box can sit at the
    // origin. Scale goes into the box size instead of the offset: size 3 at scale 2 reaches from
    // -3 to 3 on that axis.
    const Vector3_v d = Vector3_v::op_Subtraction(statics->listener, t->position());
    const Vector3_v boxSize = Vector3_v::Scale(t->lossyScale(), zone->size);
    DorodEngine::Bounds_v box{};
    box.set_center(Vector3_v{});
    box.set_size(boxSize);
    return box.Contains(DorodEngine::Quaternion_v::Inverse(t->rotation()) * d);
}

// Searches every bank, bus and effect slot in order and returns the first valid effect with the
// wanted name. A miss returns 0, which GetEffect does not treat as cached, so a later call
// searches again and can find an effect that has since appeared.
intptr_t AudioRoomZones_o::FindEffect()
{
    vo::Vo2ZozString* wanted = vo_GetStatics()->effectName;
    for (int32_t b = 0; b < AudioStudioCalls_o::GetBankCount(); ++b)
    {
        const intptr_t bank = AudioStudioCalls_o::GetBank(b);
        for (int32_t u = 0; u < AudioStudioCalls_o::GetBusCount(bank); ++u)
        {
            const intptr_t group = AudioStudioCalls_o::GetChannelGroup(AudioStudioCalls_o::GetBus(bank, u));
            // A bus without a channel group has no effects to list, so the search moves on.
            if (group == 0)
                continue;
            for (int32_t e = 0; e < AudioStudioCalls_o::GetEffectCount(group); ++e)
            {
                const intptr_t effect = AudioStudioCalls_o::GetEffect(group, e);
                if (vo::EqualityComparer<vo::Vo2ZozString*>::Equals(AudioStudioCalls_o::GetEffectName(effect), wanted) &&
                    AudioStudioCalls_o::IsEffectValid(effect))
                    return effect;
            }
        }
    }
    DorodEngine::Debug_o::LogError(vo::Concat(wanted, " effect not found on the mixer's buses"));
    return 0;
}

intptr_t AudioRoomZones_o::GetEffect()
{
    // A cached effect whose bank has gone counts as none.
    auto* statics = vo_GetStatics();
    if (statics->effect == 0 || !AudioStudioCalls_o::IsEffectValid(statics->effect))
        statics->effect = FindEffect();
    return statics->effect;
}

AudioByteArray* AudioRoomZones_o::BuildRecord(AudioRoomZone_o* zone)
{
    AudioByteArray* record = AudioByteArray::New(kRoomRecordSize);
    FillRecord(zone, record);
    return record;
}

void AudioRoomZones_o::FillRecord(AudioRoomZone_o* zone, AudioByteArray* record)
{
    DorodEngine::Transform_o* t = vo::NullCheck(zone)->get_transform();
    DorodEngine::Matrix4x4_v placement{};
    // Unit scale keeps the matrix columns at length 1 for the rotation taken from them; the real
    // scale goes into the dimensions instead.
    placement.SetTRS(t->position(), t->rotation(), Vector3_v{1.0f, 1.0f, 1.0f});
    const DorodEngine::Matrix4x4_v mirror = DorodEngine::Matrix4x4_v::Scale(Vector3_v{1.0f, 1.0f, -1.0f});
    // Mirroring on both sides flips the z axis yet leaves a proper rotation, since the two
    // reflections cancel in the determinant. A position of (1, 2, 3) becomes (1, 2, -3).
    DorodEngine::Matrix4x4_v c = DorodEngine::Matrix4x4_v::op_Multiply(
        DorodEngine::Matrix4x4_v::op_Multiply(mirror, placement), mirror);
    const Vector3_v position = RoomXyz(c.GetColumn(3));
    const DorodEngine::Quaternion_v rotation =
        DorodEngine::Quaternion_v::LookRotation(RoomXyz(c.GetColumn(2)), RoomXyz(c.GetColumn(1)));
    const Vector3_v dimensions = Vector3_v::Scale(t->lossyScale(), zone->size);

    // The writes below fill the record exactly: 10 floats, 6 integers and 4 floats of 4 bytes each
    // make 80. A field added or removed must change kRoomRecordSize too.
    uint8_t* at = record->Data();
    const float floats[] = {position.x, position.y, position.z, rotation.x, rotation.y,
                            rotation.z, rotation.w, dimensions.x, dimensions.y, dimensions.z};
    for (float f : floats)
    {
        RoomPutFloat(at, f);
        at += 4;
    }
    // The order is part of the record's layout: surface6 goes before surface5, and below scalar4
    // goes before scalar3.
    const int32_t surfaces[] = {zone->surface1, zone->surface2, zone->surface3,
                                zone->surface4, zone->surface6, zone->surface5};
    for (int32_t s : surfaces)
    {
        RoomPutInt(at, s);
        at += 4;
    }
    const float scalars[] = {zone->scalar1, DecibelsToFactor(zone->gainDb), zone->scalar4, zone->scalar3};
    for (float f : scalars)
    {
        RoomPutFloat(at, f);
        at += 4;
    }
}

void AudioRoomZones_o::Update(AudioRoomZone_o* zone, bool inside)
{
    AudioRoomZoneList* list = Zones();
    if (inside)
    {
        // Refresh reports every frame, so this check prevents duplicates and keeps a zone's place.
        // If A is entered and then B, B applies; when B leaves, A applies again.
        if (!list->Contains(zone))
            list->Add(zone);
    }
    else
        list->Remove(zone);

    // The last zone still there; destroyed ones are dropped on the way.
    AudioRoomZone_o* last = nullptr;
    // Only destroyed zones at the end are dropped; one beneath a live zone stays until it becomes
    // last.
    while (list->Count() > 0)
    {
        AudioRoomZone_o* candidate = list->At(list->Count() - 1);
        if (DorodEngine::Object_o::op_Implicit(candidate))
        {
            last = candidate;
            break;
        }
        list->RemoveAt(list->Count() - 1);
    }
    // The effect is looked up after the list is updated, so entries and exits are recorded even
    // while there is no effect to send to.
    const intptr_t target = GetEffect();
    if (target == 0)
        return;
    // The two records' arrays are made once and filled again at each send.
    auto* statics = vo_GetStatics();
    AudioByteArray* record;
    if (last == nullptr)
    {
        if (statics->emptyRecord == nullptr)
            statics->emptyRecord = AudioByteArray::New(1);
        record = statics->emptyRecord;
        // With no zone left, a single zero byte is sent in place of the 80-byte record.
        record->Data()[0] = 0;
    }
    else
    {
        if (statics->zoneRecord == nullptr)
            statics->zoneRecord = AudioByteArray::New(kRoomRecordSize);
        record = statics->zoneRecord;
        // Refilled at each send, so a zone that moves or has its settings changed is followed
        // without having to be entered again.
        FillRecord(last, record);
    }
    AudioStudioCalls_o::SetEffectData(target, vo_GetStatics()->parameterIndex, record);
}
} // namespace SpaceShooter
