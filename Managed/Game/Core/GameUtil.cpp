/*
 * Builds vectors and colours, converts between angles and directions, keeps numbers within bounds,
 * parses texts into ticks, and provides the error notice and two file paths. The functions keep no
 * state between calls, so they can be called in any order. Directions go through the file's cosine
 * and sine helpers, while angles taken from a vector go through one atan2 helper that ends in
 * NormalizeAngle. The parses return the caller's default on failure, and DocumentsPath falls back
 * to PersistentPath when it cannot derive a folder.
 */
#include "Managed/Game/Core/GameUtil.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Save/TimeSpanText.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
const float kGameUtilDegToRad = 0.017453292f;
const float kGameUtilRadToDeg = 57.29578f;
// The largest finite float, used by MultiplyClamped both as the limit it tests against and as the
// saturated result.
const float kGameUtilFloatMax = 3.4028235e38f;

// The product is rounded to float before the cosine is taken, so a right angle gives a value very
// close to zero rather than a guaranteed zero. Compare results with a tolerance.
float GameUtilCos(float degrees)
{
    return static_cast<float>(std::cos(static_cast<double>(degrees * kGameUtilDegToRad)));
}
float GameUtilSin(float degrees)
{
    return static_cast<float>(std::sin(static_cast<double>(degrees * kGameUtilDegToRad)));
}
// Takes y first, like atan2. The raw result lies between -180 and 180 degrees, and NormalizeAngle
// moves the negative half up: y = -1, x = 0 gives -90, returned as 270.
float GameUtilAtan2Degrees(float y, float x)
{
    const float radians = static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
    return GameUtil_o::NormalizeAngle(radians * kGameUtilRadToDeg);
}
} // namespace

DorodEngine::Vector2_v GameUtil_o::Vector2Of(float x, float y)
{
    return DorodEngine::Vector2_v{x, y};
}
DorodEngine::Vector2_v GameUtil_o::Vector2WithX(DorodEngine::Vector2_v v, float x)
{
    return DorodEngine::Vector2_v{x, v.y};
}
DorodEngine::Vector2_v GameUtil_o::Vector2WithY(DorodEngine::Vector2_v v, float y)
{
    return DorodEngine::Vector2_v{v.x, y};
}
DorodEngine::Vector3_v GameUtil_o::Vector3Of(float x, float y, float z)
{
    return DorodEngine::Vector3_v{x, y, z};
}
DorodEngine::Vector3_v GameUtil_o::WithX(DorodEngine::Vector3_v v, float x)
{
    return DorodEngine::Vector3_v{x, v.y, v.z};
}
DorodEngine::Vector3_v GameUtil_o::WithY(DorodEngine::Vector3_v v, float y)
{
    return DorodEngine::Vector3_v{v.x, y, v.z};
}
DorodEngine::Vector3_v GameUtil_o::WithZ(DorodEngine::Vector3_v v, float z)
{
    return DorodEngine::Vector3_v{v.x, v.y, z};
}
DorodEngine::Vector4_v GameUtil_o::Vector4Of(float x, float y, float z, float w)
{
    return DorodEngine::Vector4_v{x, y, z, w};
}
DorodEngine::Color_v GameUtil_o::ColorOf(float r, float g, float b, float a)
{
    return DorodEngine::Color_v{r, g, b, a};
}
DorodEngine::Color_v GameUtil_o::WithRed(DorodEngine::Color_v c, float value)
{
    return DorodEngine::Color_v{value, c.g, c.b, c.a};
}
DorodEngine::Color_v GameUtil_o::WithGreen(DorodEngine::Color_v c, float value)
{
    return DorodEngine::Color_v{c.r, value, c.b, c.a};
}
DorodEngine::Color_v GameUtil_o::WithBlue(DorodEngine::Color_v c, float value)
{
    return DorodEngine::Color_v{c.r, c.g, value, c.a};
}
DorodEngine::Color_v GameUtil_o::ColorWithAlpha(DorodEngine::Color_v c, float alpha)
{
    return DorodEngine::Color_v{c.r, c.g, c.b, alpha};
}
DorodEngine::Color_v GameUtil_o::ColorFromBytes(int32_t r, int32_t g, int32_t b, int32_t a)
{
    // The casts come before the divisions: 128 gives about 0.502, where an integer division would
    // give 0.
    return DorodEngine::Color_v{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                                static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
}
DorodEngine::Color_v GameUtil_o::WithRedByte(DorodEngine::Color_v c, int32_t v)
{
    return WithRed(c, static_cast<float>(v) / 255.0f);
}
DorodEngine::Color_v GameUtil_o::WithGreenByte(DorodEngine::Color_v c, int32_t v)
{
    return WithGreen(c, static_cast<float>(v) / 255.0f);
}
DorodEngine::Color_v GameUtil_o::WithBlueByte(DorodEngine::Color_v c, int32_t v)
{
    return WithBlue(c, static_cast<float>(v) / 255.0f);
}
DorodEngine::Color_v GameUtil_o::WithAlphaByte(DorodEngine::Color_v c, int32_t v)
{
    return ColorWithAlpha(c, static_cast<float>(v) / 255.0f);
}

float GameUtil_o::NormalizeAngle(float x)
{
    // The inner fmod keeps the sign of x, the addition makes it positive and the outer fmod
    // removes the surplus: -90 becomes 270 and stays, 450 becomes 90, then 450, then 90. NaN or an
    // infinite x gives NaN.
    return std::fmod(std::fmod(x, 360.0f) + 360.0f, 360.0f);
}
float GameUtil_o::Angle360(float x, float y)
{
    // This function takes x first and the helper takes y first, hence the swap.
    return GameUtilAtan2Degrees(y, x);
}
float GameUtil_o::AngleOfVector2(DorodEngine::Vector2_v v)
{
    return GameUtilAtan2Degrees(v.y, v.x);
}
// d is one direction, not a pair of points: for the angle from one point to another, pass their
// difference.
float GameUtil_o::AngleBetween(DorodEngine::Vector3_v d)
{
    return GameUtilAtan2Degrees(d.y, d.x);
}
DorodEngine::Vector3_v GameUtil_o::AngleToVector3(float angle, float z)
{
    return DorodEngine::Vector3_v{GameUtilCos(angle), GameUtilSin(angle), z};
}
DorodEngine::Vector3_v GameUtil_o::AngleToVector(float angle)
{
    return AngleToVector3(angle, 0.0f);
}
DorodEngine::Vector2_v GameUtil_o::DirectionFromAngle(float angle)
{
    return DorodEngine::Vector2_v{GameUtilCos(angle), GameUtilSin(angle)};
}
// A negative length points the opposite way, since it flips both components.
DorodEngine::Vector2_v GameUtil_o::PolarToVector2(float angle, float length)
{
    return DorodEngine::Vector2_v{GameUtilCos(angle) * length, GameUtilSin(angle) * length};
}
DorodEngine::Vector3_v GameUtil_o::PolarToVector3(float angle, float length, float z)
{
    return DorodEngine::Vector3_v{GameUtilCos(angle) * length, GameUtilSin(angle) * length, z};
}
// The angle is not wrapped: 720 degrees gives two circumferences and a negative angle a negative
// length. Radius 2 and 90 degrees give about 3.14.
float GameUtil_o::ArcLength(float radius, float angle)
{
    return (radius + radius) * 3.1415927f * angle / 360.0f;
}
bool GameUtil_o::AnglesEqual(float a, float b)
{
    return std::fabs(DorodEngine::Mathf_v::DeltaAngle(a, b)) <= DorodEngine::Mathf_v::vo_GetStatics()->Epsilon;
}
float GameUtil_o::StepAngle(float current, float target, float maxStep)
{
    // Returns the target exactly as passed, so a caller can detect arrival by comparing with it:
    // from 350 to 10 with maxStep 30 the gap is 20 and the result is 10, not 370.
    if (std::fabs(DorodEngine::Mathf_v::DeltaAngle(current, target)) <= maxStep)
        return target;
    return DorodEngine::Mathf_v::MoveTowardsAngle(current, target, maxStep);
}
float GameUtil_o::MultiplyClamped(float a, float b)
{
    const bool sameSign = DorodEngine::Mathf_v::Sign(a) == DorodEngine::Mathf_v::Sign(b);
    // Tests by division, so the overflowing product is never formed: 1e30 times -1e10 has the
    // limit 3.4e28 and returns the negative maximum. For a nonzero b below 1 in size the quotient
    // itself becomes infinite, which no finite a reaches.
    if (std::fabs(a) >= kGameUtilFloatMax / std::fabs(b))
        return sameSign ? kGameUtilFloatMax : -kGameUtilFloatMax;
    return a * b;
}

int32_t GameUtil_o::ClampBetween(int32_t value, int32_t a, int32_t b)
{
    // The bounds are by-value parameters, so the swap does not reach the caller: value 5 with
    // bounds 10 and 1 is clamped to 1..10 and stays 5.
    if (a > b)
        Swap(a, b);
    return value < a ? a : value > b ? b : value;
}

float GameUtil_o::ClampBetween(float value, float a, float b)
{
    if (a > b)
        Swap(a, b);
    // A NaN value fails both comparisons and is returned unchanged.
    return value < a ? a : value > b ? b : value;
}

int64_t GameUtil_o::ParseOrDefault(vo::Vo2ZozString* text, int64_t defaultTicks)
{
    vo::DateTime date{};
    // The null test must stay first, because the call after it reads the text's characters and
    // length.
    if (text == nullptr || !vo::DateTime::TryParse(text->chars, static_cast<size_t>(text->length), &date))
        return defaultTicks;
    return date.Ticks();
}

int64_t GameUtil_o::ParseTimeSpanOrDefault(vo::Vo2ZozString* text, int64_t defaultTicks)
{
    int64_t ticks = 0;
    // The parse runs before ticks is read, and its result is used only on success.
    return TryParseTimeSpanText(text, &ticks) ? ticks : defaultTicks;
}

int64_t GameUtil_o::EarlierOf(int64_t a, int64_t b)
{
    return a <= b ? a : b;
}

int64_t GameUtil_o::LaterOf(int64_t a, int64_t b)
{
    return a < b ? b : a;
}

int64_t GameUtil_o::LongerOf(int64_t a, int64_t b)
{
    // A signed comparison, not one of magnitude: -10 against 3 gives 3.
    return a < b ? b : a;
}

void GameUtil_o::ShowErrorNotice(vo::Vo2ZozString* message, vo::Vo2ZozString* stackTrace, vo::Vo2ZozString* context)
{
    HudController_o* hud = HudController_o::get_Current();
    // Uses the engine's own equality instead of a C++ pointer comparison, so the engine decides
    // whether the HUD counts as missing.
    if (DorodEngine::Object_o::op_Equality(hud, nullptr))
        return;
    hud->ShowNotice(vo::Format("Something went wrong.\n{0}\n{1}\n{2}", message, stackTrace, context), 1, nullptr);
}

vo::Vo2ZozString* GameUtil_o::PersistentPath(vo::Vo2ZozString* fileName)
{
    // An unknown folder gives no path, never one at the file system's root.
    vo::Vo2ZozString* folder = DorodEngine::Application_o::get_persistentDataPath();
    if (folder == nullptr || folder->length == 0)
        return VO_LITERAL("");
    return vo::Format("{0}/{1}", folder, fileName);
}

vo::Vo2ZozString* GameUtil_o::DocumentsPath(vo::Vo2ZozString* fileName)
{
    // A data path too short to hold the data folder's name has no folder
    // around the bundle: the writable data folder stands in.
    vo::Vo2ZozString* data = DorodEngine::Application_o::get_dataPath();
    if (data == nullptr || data->length <= 5)
        return PersistentPath(fileName);
    // Example: "/apps/Game.app/Data" has 19 characters; cutting 5 leaves "/apps/Game.app", and the
    // loop goes back to "/apps/", giving "/apps/Documents/" plus the name. The length check above
    // keeps end at 1 or more here.
    int32_t end = data->length - 5;
    // Looks at the character before end, so the slash stays in the kept part and "Documents/"
    // needs none in front.
    while (end > 0 && data->chars[end - 1] != u'/')
        --end;
    // No slash was found, so there is no parent folder to build on.
    if (end == 0)
        return PersistentPath(fileName);
    return vo::Concat(vo::StringNewUTF16(data->chars, end), "Documents/", fileName);
}
} // namespace SpaceShooter
