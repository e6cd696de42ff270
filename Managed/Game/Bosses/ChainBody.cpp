/*
 * Builds a chain of segments linked behind one head and animates it as a whole. Enabling leads to
 * Init, which clears the tween state, makes the head if none is alive, then links pooled segments
 * behind it. After that Update runs growth, the distance-scale glide and the head's turn. Most
 * methods reach the segments by walking next from the head, so without a live head they do little
 * or nothing. The size is held twice: segmentCount leaves the head out, while head->GetCount()
 * includes it, hence the "- 1" where growth uses it.
 */
#include "Managed/Game/Bosses/ChainBody.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

#include <algorithm>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Mathf_v;
using DorodEngine::Object_o;
using DorodEngine::Vector3_v;

// A null curve and a curve without keys count alike, and the callers then fall back to scale 1 and
// speed 0.
bool HasKeys(DorodEngine::AnimationCurve_o* curve)
{
    return curve != nullptr && curve->get_length() > 0;
}

} // namespace

DorodEngine::Transform_o* ChainBody_o::get_CachedTransform()
{
    // Looked up again whenever the stored reference is no longer alive.
    if (!Alive(cachedTransform))
        cachedTransform = get_gameObject()->get_transform();
    return cachedTransform;
}

int32_t ChainBody_o::get_SegmentCount()
{
    return segmentCount;
}

void ChainBody_o::set_SegmentCount(int32_t value)
{
    segmentCount = value;
}

CollisionRelay_o* ChainBody_o::get_Relay()
{
    return relay;
}

void ChainBody_o::set_Relay(CollisionRelay_o* value)
{
    relay = value;
}

// The head is not part of segmentCount, so a body with only its head is empty.
bool ChainBody_o::IsEmpty()
{
    return segmentCount == 0;
}

bool ChainBody_o::IsFull()
{
    return segmentCount == maxSegments;
}

float ChainBody_o::CurveParameter(int32_t n)
{
    // A maximum of 0 or less has no length to divide: every segment sits at
    // the curve's start.
    if (maxSegments <= 0)
        return 0.0f;
    // With a maximum of 4, segments 1 to 4 get 0.25, 0.5, 0.75 and 1. The modulus is maxSegments +
    // 1, so n = 4 still reaches 1 and n = 5 wraps to 0.
    return static_cast<float>(n % (maxSegments + 1)) / static_cast<float>(maxSegments);
}

void ChainBody_o::Awake()
{
    relay = GetComponent<CollisionRelay_o>();
    // The handler is looked up by name and parameter count, so renaming OnContact or changing its
    // three parameters must be matched here.
    CollisionRelay_o::AddHandler(get_gameObject(),
                                 static_cast<CollisionHandler_o*>(vo::DelegateCreate(
                                     CollisionHandler_o::vo_Class(), this,
                                     vo::ClassGetMethod(vo_Class(), "OnContact", 3))));
}

// While initialised is set, Init returns at once, so enabling again keeps the existing segments
// and only unpauses and resets the relay's amount.
void ChainBody_o::OnEnable()
{
    Init();
    paused = false;
    if (Alive(relay))
        relay->amount = 1;
}

void ChainBody_o::Init()
{
    if (initialised)
        return;
    initialised = true;
    // Both counts are held to their limit before anything is built, because the loop in
    // AddSegments and the curve parameters rely on them.
    initialSegments = ClampChainLinks(initialSegments, this, "initialSegments");
    maxSegments = ClampChainLinks(maxSegments, this, "maxSegments");
    ResetState();
    CreateHead();
    FillSegments();
}

// On the first build there is no head yet, so the colour is only stored, and AddSegment hands it
// to each new segment.
void ChainBody_o::ResetState()
{
    SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    ApplyBodyProfile(1.0f);
    lastGrowTime = 0.0f;
    growInterval = 0.0f;
    ResetScaleTween();
    ResetRotation();
}

void ChainBody_o::CreateHead()
{
    // A living head is kept, which is how a rebuild after RemoveAll ends up behind the same one.
    if (Alive(head) || !Alive(headPrefab))
        return;
    DorodEngine::GameObject_o* made = DorodEngine::Object_InstantiateOfAt<DorodEngine::GameObject_o>(
        headPrefab, Vector3_v{0.0f, 0.0f, 0.0f}, DorodEngine::Quaternion_v{0.0f, 0.0f, 0.0f, 1.0f});
    ChainSegment_o* segment = Alive(made) ? DorodEngine::GameObject_GetComponentOf<ChainSegment_o>(made) : nullptr;
    if (!Alive(segment))
        return;
    head = segment;
    DorodEngine::Transform_o* at = made->get_transform();
    at->set_parent(get_CachedTransform());
    at->set_localPosition(Vector3_v{0.0f, 0.0f, 0.0f});
    at->set_localEulerAngles(Vector3_v{0.0f, 0.0f, 0.0f});
    at->set_localScale(Vector3_v{1.0f, 1.0f, 1.0f});
    // Read after the scale is set: 0.4 spacing at scale 1 gives a length of 0.4.
    head->linkLength = spacing * at->localScale().x;
    head->followSpeed = 4.0f;
    head->previous = nullptr;
}

void ChainBody_o::FillSegments()
{
    if (!Alive(head))
        return;
    AddSegments(head, initialSegments, maxSegments);
    // AddSegment does not set turnCarry, so the profile is applied once the segments are linked.
    ApplyBodyProfile(1.0f);
}

// upTo is a total, not a number to add: with 2 segments present and upTo 5, indices 2, 3 and 4 are
// added. Each new segment leads the next, and the first failure ends the loop.
void ChainBody_o::AddSegments(ChainSegment_o* previous, int32_t upTo, int32_t max)
{
    ChainSegment_o* last = previous;
    for (int32_t i = segmentCount; i < upTo; ++i)
    {
        ChainSegment_o* added = AddSegment(i, last, max);
        if (!Alive(added))
            break;
        last = added;
    }
}

ChainSegment_o* ChainBody_o::AddSegment(int32_t index, ChainSegment_o* previous, int32_t)
{
    ObjectPool_o* pool = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance());
    DorodEngine::GameObject_o* spawned = pool->Spawn(segmentPrefab);
    ChainSegment_o* segment = Alive(spawned) ? DorodEngine::GameObject_GetComponentOf<ChainSegment_o>(spawned) : nullptr;
    if (!Alive(segment))
        return nullptr;
    ++segmentCount;
    // A pooled segment may carry state from earlier use, so its flag is cleared here and its links
    // before it is attached.
    segment->frozen = false;
    DorodEngine::Transform_o* at = segment->get_CachedTransform();
    // The parent comes first because the position and scale set below are relative to it.
    at->set_parent(parentSegmentsToBody ? get_CachedTransform() : nullptr);
    segment->useLocalSpace = parentSegmentsToBody;
    // The index counts from 0 behind the head, while depth and curve parameter count from 1.
    const int32_t n = index + 1;
    const float depth = reverseDepth ? 1.0f - 0.01f * static_cast<float>(n) : 0.01f * static_cast<float>(n);
    at->set_localPosition(GameUtil_o::WithZ(at->localPosition(), depth));
    const float t = CurveParameter(n);
    const float s = HasKeys(scaleCurve) ? scaleCurve->Evaluate(t) : 1.0f;
    at->set_localScale(Vector3_v{s, s, s});
    // Half of both scales times the spacing: scales 1 and 0.875 at spacing 0.4 give 0.375. Both
    // scales must already be set.
    segment->linkLength =
        (vo::NullCheck(previous)->get_CachedTransform()->localScale().x + at->localScale().x) * 0.5f * spacing;
    // A segment added during a glide starts at the chain's current distance scale.
    segment->distanceScale = distanceScale;
    segment->followSpeed = HasKeys(speedCurve) ? speedCurve->Evaluate(t) : 0.0f;
    segment->maxBend = maxBend;
    if (Alive(segmentSprite))
        segment->SetSprite(segmentSprite);
    segment->SetColor(segmentColor.r, segmentColor.g, segmentColor.b, segmentColor.a);
    segment->ClearLinks();
    previous->Attach(segment);
    segment->PlaceAfter(previous, segment->linkLength);
    return segment;
}

void ChainBody_o::GrowOne()
{
    if (!Alive(head))
        return;
    // The number of segments behind the head is also the index of the next one: two present means
    // index 2, the third segment.
    const int32_t present = head->GetCount() - 1;
    if (present < maxSegments)
        AddSegment(present, head->GetLast(), maxSegments);
}

void ChainBody_o::SetGrowDuration(float seconds)
{
    if (!Alive(head))
        return;
    const int32_t present = head->GetCount() - 1;
    // With 1 of 5 present and 2 seconds, four are missing, so one comes every 0.5 seconds. A full
    // body gets 0, which GrowthTick reads as growth switched off and which avoids dividing by
    // zero.
    growInterval = present < maxSegments ? seconds / static_cast<float>(maxSegments - present) : 0.0f;
}

void ChainBody_o::StopGrowth()
{
    lastGrowTime = 0.0f;
    growInterval = 0.0f;
}

void ChainBody_o::GrowthTick()
{
    if (growInterval <= 0.0f || Now() - lastGrowTime < growInterval)
        return;
    // The wait restarts from the current time, so a long frame adds one segment and is not caught
    // up.
    lastGrowTime = Now();
    if (!Alive(head))
        return;
    if (head->GetCount() - 1 < maxSegments)
        GrowOne();
    else
    {
        // Reached one interval after the last segment was added; this gives the grown segments
        // their turnCarry.
        ApplyBodyProfile(1.0f);
        growInterval = 0.0f;
    }
}

void ChainBody_o::RemoveLast()
{
    if (!Alive(head) || !Alive(head->next))
        return;
    ChainSegment_o* last = head->GetLast();
    if (!Alive(last) || last == head)
        return;
    --segmentCount;
    // Unlinked before it returns to the pool, so the chain does not go on pointing at a pooled
    // object.
    last->Unlink();
    vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->Despawn(last->get_gameObject());
}

void ChainBody_o::RemoveAll()
{
    // Lets the next OnEnable run the whole of Init again.
    initialised = false;
    // Until only the head is left, or a round takes nothing away (a last
    // segment that will not come off would otherwise hold the loop forever).
    while (Alive(head) && Alive(head->next))
    {
        const int32_t before = head->GetCount();
        RemoveLast();
        if (head->GetCount() >= before)
            break;
    }
}

void ChainBody_o::SetSprite(DorodEngine::Sprite_o* sprite)
{
    // Stored before the head check, so segments added later get this sprite too. The head keeps
    // its own.
    segmentSprite = sprite;
    if (!Alive(head))
        return;
    for (ChainSegment_o* at = head->next; Alive(at); at = at->next)
        at->SetSprite(sprite);
}

// Positions count from 0 at the first segment behind the head and both ends are included: 1 to 2
// picks the second and third. segmentSprite is left as it was, so later segments do not follow the
// range.
void ChainBody_o::SetSpriteRange(DorodEngine::Sprite_o* inside, int32_t from, int32_t to,
                                 DorodEngine::Sprite_o* outside)
{
    if (!Alive(head))
        return;
    int32_t i = 0;
    for (ChainSegment_o* at = head->next; Alive(at); at = at->next, ++i)
        at->SetSprite(from <= i && i <= to ? inside : outside);
}

void ChainBody_o::SetColor(float r, float g, float b, float a)
{
    segmentColor = DorodEngine::Color_v{r, g, b, a};
    if (!Alive(head))
        return;
    for (ChainSegment_o* at = head->next; Alive(at); at = at->next)
        at->SetColor(r, g, b, a);
}

// Same counting as SetSpriteRange; segmentColor is not changed.
void ChainBody_o::SetColorRange(int32_t from, int32_t to, float r, float g, float b, float a, float outR, float outG,
                                float outB, float outA)
{
    if (!Alive(head))
        return;
    int32_t i = 0;
    for (ChainSegment_o* at = head->next; Alive(at); at = at->next, ++i)
    {
        if (from <= i && i <= to)
            at->SetColor(r, g, b, a);
        else
            at->SetColor(outR, outG, outB, outA);
    }
}

// Blend 0 gives speed 12 and carry 0.2, blend 1 the curve's speed and carry 0.9. A curve value of
// 3 at blend 0.5 gives 7.5 and 0.55.
void ChainBody_o::ApplyBodyProfile(float blend)
{
    if (!Alive(head))
        return;
    int32_t n = 1;
    for (ChainSegment_o* at = head->next; Alive(at); at = at->next, ++n)
    {
        const float c = HasKeys(speedCurve) ? speedCurve->Evaluate(CurveParameter(n)) : 0.0f;
        at->followSpeed = Mathf_v::Lerp(12.0f, c, blend);
        at->turnCarry = Mathf_v::Lerp(0.2f, 0.9f, blend);
    }
}

// Stops the body's ticks as well as flagging the head and every link. Contacts are still passed
// on, since OnContact does not look at paused.
void ChainBody_o::SetFrozen(bool value)
{
    paused = value;
    if (!Alive(head))
        return;
    head->frozen = value;
    for (ChainSegment_o* at = head->next; Alive(at); at = at->next)
        at->frozen = value;
}

void ChainBody_o::ForEachSegment(SegmentAction_o* action)
{
    if (action == nullptr || !Alive(head))
        return;
    // next is read after the action returns, so an action that unlinks its segment ends the walk
    // there.
    for (ChainSegment_o* at = head->next; Alive(at); at = at->next)
        action->Invoke(at);
}

void ChainBody_o::StartScaleTween(float duration, float target)
{
    scaleTweenTo = target;
    // Applied at once, which also keeps a zero duration out of the division in ScaleTweenTick.
    if (duration <= 0.0f)
    {
        scaleTweenActive = false;
        SetDistanceScale(target);
        return;
    }
    scaleTweenDuration = duration;
    scaleTweenStart = Now();
    // Starting from the first segment's current value lets a new glide take over a running one
    // without a jump.
    scaleTweenFrom = Alive(head) && Alive(head->next) ? head->next->distanceScale : 1.0f;
    scaleTweenActive = true;
}

void ChainBody_o::ScaleTweenTick()
{
    if (!scaleTweenActive)
        return;
    const float u = (Now() - scaleTweenStart) / scaleTweenDuration;
    // Capping at 1 makes the last tick land on the target before the tween is switched off.
    SetDistanceScale(Mathf_v::Lerp(scaleTweenFrom, scaleTweenTo, std::min(u, 1.0f)));
    if (u >= 1.0f)
        scaleTweenActive = false;
}

void ChainBody_o::SetDistanceScale(float value)
{
    if (!Alive(head))
        return;
    distanceScale = value;
    for (ChainSegment_o* at = head->next; Alive(at); at = at->next)
        at->distanceScale = value;
}

void ChainBody_o::ResetScaleTween()
{
    distanceScale = 1.0f;
    scaleTweenDuration = scaleTweenStart = scaleTweenFrom = scaleTweenTo = 0.0f;
    scaleTweenActive = false;
}

void ChainBody_o::StartAngleTween(float duration, float target)
{
    angleTweenDuration = duration;
    angleTweenStart = Now();
    // The glide starts from the present base angle, even in the middle of another glide.
    angleTweenFrom = baseAngle;
    angleTweenTo = target;
    angleTweenActive = true;
}

void ChainBody_o::StartSwing(float amplitude, float speed)
{
    StartSwing(amplitude, speed, speed);
}

void ChainBody_o::StartSwing(float amplitude, float minSpeed, float maxSpeed)
{
    swingAmplitude = amplitude;
    swingMinSpeed = minSpeed;
    swingMaxSpeed = maxSpeed;
    swingSpeed = DorodEngine::Random_o::Range(minSpeed, maxSpeed);
    // A drawn speed of 0 or less switches the swing off, but swingAngle stays and is still added
    // to the head's turn.
    swingActive = swingSpeed > 0.0f;
}

void ChainBody_o::ResetRotation()
{
    baseAngle = 0.0f;
    angleTweenFrom = angleTweenTo = angleTweenDuration = angleTweenStart = 0.0f;
    swingAngle = swingAmplitude = swingMinSpeed = swingMaxSpeed = swingSpeed = 0.0f;
    swingDirection = 1.0f;
    angleTweenActive = false;
    swingActive = false;
}

void ChainBody_o::RotationTick()
{
    if (angleTweenActive)
    {
        const float elapsed = Now() - angleTweenStart;
        baseAngle = Mathf_v::LerpAngle(angleTweenFrom, angleTweenTo, elapsed / angleTweenDuration);
        if (elapsed >= angleTweenDuration)
        {
            // LerpAngle takes the short way round, so a glide from 0 to 270 ends near -90; this
            // stores the exact target. It also settles a duration of 0 on the first tick.
            baseAngle = angleTweenTo;
            angleTweenActive = false;
        }
    }
    if (swingActive)
    {
        const float target = swingAmplitude * swingDirection;
        // MoveTowards stops at the target: at 100 degrees a second and 0.1 second frames, an
        // amplitude of 30 gives 10, 20, 30, then the direction flips.
        swingAngle = Mathf_v::MoveTowards(swingAngle, target, DorodEngine::Time_o::get_deltaTime() * swingSpeed);
        if (GameUtil_o::AnglesEqual(swingAngle, target))
        {
            swingSpeed = DorodEngine::Random_o::Range(swingMinSpeed, swingMaxSpeed);
            swingDirection = -swingDirection;
        }
    }
    if (!Alive(head))
        return;
    DorodEngine::Transform_o* at = head->get_CachedTransform();
    // Written on every unpaused frame, so a z angle set on the head elsewhere is replaced; x and y
    // are kept.
    at->set_localEulerAngles(GameUtil_o::WithZ(at->localEulerAngles(), baseAngle + swingAngle));
}

void ChainBody_o::OnContact(DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, int32_t amount)
{
    if (Hit != nullptr)
        Hit->Invoke(this, amount);
}

void ChainBody_o::Update()
{
    if (paused)
        return;
    // Growth runs before the scale glide, so a segment added in this frame takes this frame's
    // distance scale as well. Both glides measure from a start time, so time spent paused counts
    // toward them, while the swing advances by frame time only.
    GrowthTick();
    ScaleTweenTick();
    RotationTick();
}
} // namespace SpaceShooter
