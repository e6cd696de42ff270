// SpaceShooter.GameUtil: the game's small helpers: vector and colour
// builders (plain return values), angles in degrees from +x towards +y and
// their directions, the bounds clamp (its two bounds in either order, ordered
// with Swap<T>) and the saturating product; the parses with a default;
// the error notice; the save files' two paths; number and text formats,
// reading a text file, the editor test and the feedback mail. Angles fed to sine and cosine
// are scaled by 0.017453292 and atan2's results by 57.29578, in single
// precision, the trigonometry itself evaluated in double and narrowed.
// The children, UI and camera helpers walk the scene; an animator's state
// has finished once its normalized time reaches 1 (a looping state after
// its first pass).
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
// The UI root's texts of the stage announcements by kind (FormatKindText).
inline constexpr int32_t kStageKindText0 = 34;
inline constexpr int32_t kStageKindText1 = 35;
inline constexpr int32_t kStageKindTextOther = 39;

struct GameUtil_o;

// GameUtil/TextHandler: bool (string text).
void GameUtil_TextHandler_Hook(vo::ClassInfo* klass);
VO_MANAGED_DELEGATE(GameUtil_TextHandler, kGameAssembly, "", vo::kClassNestedPublic, bool(vo::Vo2ZozString*),
                    GameUtil_TextHandler_Hook);

// GameUtil/FeedbackRequest: the three context texts kept between the
// feedback question and the player's answer.
VO_MANAGED_CLASS(GameUtil_FeedbackRequest, vo::Object_o, kGameAssembly, "", vo::kClassNestedPublic | vo::kClassSealed,
    NESTED(GameUtil_o, "FeedbackRequest"),
    FIELD(Public, vo::Vo2ZozString*, text1),
    FIELD(Public, vo::Vo2ZozString*, text2),
    FIELD(Public, vo::Vo2ZozString*, text3),
    METHOD(Public, void, OnAnswer, (bool yes)));

VO_MANAGED_CLASS(GameUtil, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_METHOD(Public, DorodEngine::Vector2_v, Vector2Of, (float x, float y)),
    STATIC_METHOD(Public, DorodEngine::Vector2_v, Vector2WithX, (DorodEngine::Vector2_v v, float x)),
    STATIC_METHOD(Public, DorodEngine::Vector2_v, Vector2WithY, (DorodEngine::Vector2_v v, float y)),
    STATIC_METHOD(Public, DorodEngine::Vector3_v, Vector3Of, (float x, float y, float z)),
    STATIC_METHOD(Public, DorodEngine::Vector3_v, WithX, (DorodEngine::Vector3_v v, float x)),
    STATIC_METHOD(Public, DorodEngine::Vector3_v, WithY, (DorodEngine::Vector3_v v, float y)),
    STATIC_METHOD(Public, DorodEngine::Vector3_v, WithZ, (DorodEngine::Vector3_v v, float z)),
    STATIC_METHOD(Public, DorodEngine::Vector4_v, Vector4Of, (float x, float y, float z, float w)),
    STATIC_METHOD(Public, DorodEngine::Color_v, ColorOf, (float r, float g, float b, float a)),
    STATIC_METHOD(Public, DorodEngine::Color_v, WithRed, (DorodEngine::Color_v c, float value)),
    STATIC_METHOD(Public, DorodEngine::Color_v, WithGreen, (DorodEngine::Color_v c, float value)),
    STATIC_METHOD(Public, DorodEngine::Color_v, WithBlue, (DorodEngine::Color_v c, float value)),
    STATIC_METHOD(Public, DorodEngine::Color_v, ColorWithAlpha, (DorodEngine::Color_v c, float alpha)),
    // Each integer channel over 255, unclamped.
    STATIC_METHOD(Public, DorodEngine::Color_v, ColorFromBytes, (int32_t r, int32_t g, int32_t b, int32_t a)),
    STATIC_METHOD(Public, DorodEngine::Color_v, WithRedByte, (DorodEngine::Color_v c, int32_t v)),
    STATIC_METHOD(Public, DorodEngine::Color_v, WithGreenByte, (DorodEngine::Color_v c, int32_t v)),
    STATIC_METHOD(Public, DorodEngine::Color_v, WithBlueByte, (DorodEngine::Color_v c, int32_t v)),
    STATIC_METHOD(Public, DorodEngine::Color_v, WithAlphaByte, (DorodEngine::Color_v c, int32_t v)),
    // ((x mod 360) + 360) mod 360 with C's fmod: in [0, 360).
    STATIC_METHOD(Public, float, NormalizeAngle, (float x)),
    STATIC_METHOD(Public, float, Angle360, (float x, float y)),
    STATIC_METHOD(Public, float, AngleOfVector2, (DorodEngine::Vector2_v v)),
    // The direction's z is ignored.
    STATIC_METHOD(Public, float, AngleBetween, (DorodEngine::Vector3_v d)),
    STATIC_METHOD(Public, DorodEngine::Vector3_v, AngleToVector3, (float angle, float z)),
    STATIC_METHOD(Public, DorodEngine::Vector3_v, AngleToVector, (float angle)),
    STATIC_METHOD(Public, DorodEngine::Vector2_v, DirectionFromAngle, (float angle)),
    STATIC_METHOD(Public, DorodEngine::Vector2_v, PolarToVector2, (float angle, float length)),
    STATIC_METHOD(Public, DorodEngine::Vector3_v, PolarToVector3, (float angle, float length, float z)),
    // ((r + r) x pi) x a / 360.
    STATIC_METHOD(Public, float, ArcLength, (float radius, float angle)),
    // |DeltaAngle(a, b)| not above the engine's float epsilon.
    STATIC_METHOD(Public, bool, AnglesEqual, (float a, float b)),
    // The target when within maxStep the short way round, else
    // MoveTowardsAngle (whose result is not wrapped).
    STATIC_METHOD(Public, float, StepAngle, (float current, float target, float maxStep)),
    // a x b saturated at +-3.4028235e38; a zero b never saturates.
    STATIC_METHOD(Public, float, MultiplyClamped, (float a, float b)),
    STATIC_METHOD(Public, int32_t, ClampBetween, (int32_t value, int32_t a, int32_t b)),
    STATIC_METHOD(Public, float, ClampBetween, (float value, float a, float b)),
    // The class library's parse of text as a date, in ticks; defaultTicks
    // when it does not parse (null does not).
    STATIC_METHOD(Public, int64_t, ParseOrDefault, (vo::Vo2ZozString* text, int64_t defaultTicks)),
    // The text as a time span ("[-][d.]hh:mm[:ss[.fffffff]]" or days), in
    // ticks; the default when it does not parse.
    STATIC_METHOD(Public, int64_t, ParseTimeSpanOrDefault, (vo::Vo2ZozString* text, int64_t defaultTicks)),
    // The text as a 32-bit integer in the invariant culture (white space
    // around and one sign allowed); the default when it does not parse.
    STATIC_METHOD(Public, int32_t, ParseIntOrDefault, (vo::Vo2ZozString* text, int32_t defaultValue)),
    // Date-times and spans in ticks; a tie answers the first argument.
    STATIC_METHOD(Public, int64_t, EarlierOf, (int64_t a, int64_t b)),
    STATIC_METHOD(Public, int64_t, LaterOf, (int64_t a, int64_t b)),
    STATIC_METHOD(Public, int64_t, LongerOf, (int64_t a, int64_t b)),
    // With a HUD, a notice of kind 1 carrying the three texts; without one
    // nothing.
    STATIC_METHOD(Public, void, ShowErrorNotice,
                  (vo::Vo2ZozString* message, vo::Vo2ZozString* stackTrace, vo::Vo2ZozString* context)),
    // fileName in the persistent data folder; the empty text when that
    // folder is unknown.
    STATIC_METHOD(Public, vo::Vo2ZozString*, PersistentPath, (vo::Vo2ZozString* fileName)),
    // Where older builds kept fileName: the data path without its last five
    // characters, cut back to its last '/', then "Documents/" and the name;
    // a data path too short to cut gives PersistentPath(fileName).
    STATIC_METHOD(Public, vo::Vo2ZozString*, DocumentsPath, (vo::Vo2ZozString* fileName)),
    // Text, files, platform and the feedback mail (GameUtilText.cpp).
    // FormatNumber: n with thousands separators ("1,234").
    STATIC_METHOD(Public, vo::Vo2ZozString*, FormatNumber, (int32_t n)),
    // The UI root's text kStageKindText0 (kind 0), kStageKindText1 (kind 1)
    // or kStageKindTextOther (any other kind) and the value, "<text> <value>"; wrapped as "[...]" when asked. With
    // no UI root the text is empty.
    STATIC_METHOD(Public, vo::Vo2ZozString*, FormatKindText, (int32_t kind, vo::Vo2ZozObject* value, bool wrap)),
    // The file read as text (UTF-8 unless a byte-order mark says UTF-16)
    // handed whole to handler; a file that cannot be read, or a handler
    // that throws, ends in one game-log line and no (further) call.
    STATIC_METHOD(Public, void, ReadTextFile, (vo::Vo2ZozString* path, GameUtil_TextHandler_o* handler)),
    // The macOS (0) or Windows (7) editor.
    STATIC_METHOD(Public, bool, IsEditorPlatform, ()),
    // The feedback mail's recipient.
    STATIC_FIELD(Public, vo::Vo2ZozString*, mailRecipient, VO_LITERAL("support@dorod-game.example")),
    // mailto:<recipient>?subject=<subject>&body=<body>, both escaped as
    // UTF-8 with spaces as "%20", handed to the system.
    STATIC_METHOD(Public, void, SendMail, (vo::Vo2ZozString* subject, vo::Vo2ZozString* body)),
    STATIC_METHOD(Public, vo::Vo2ZozString*, MailLink, (vo::Vo2ZozString* subject, vo::Vo2ZozString* body)),
    // With a HUD, asks whether to send a feedback mail about the three
    // texts, and sends it on yes; without one nothing.
    STATIC_METHOD(Public, void, AskToSendFeedback,
                  (vo::Vo2ZozString* text1, vo::Vo2ZozString* text2, vo::Vo2ZozString* text3)),
    // The feedback mail's body: the header (version, device, system) and
    // the three texts ("-" for a null or empty one).
    STATIC_METHOD(Public, vo::Vo2ZozString*, FeedbackBody,
                  (vo::Vo2ZozString* text1, vo::Vo2ZozString* text2, vo::Vo2ZozString* text3)),
    STATIC_METHOD(Public, void, ComposeFeedbackMail,
                  (vo::Vo2ZozString* text1, vo::Vo2ZozString* text2, vo::Vo2ZozString* text3)),
    // Placement in the tube (GameUtilPolar.cpp), over TubeProjection:
    // the perspective factor of a depth (0 when hidden).
    STATIC_METHOD(Public, float, DepthScale, (float depth)),
    // f / (f - d) with the projection's focal depth f; 0 when d < f + 0.3
    // (behind the perspective's near limit).
    STATIC_METHOD(Public, float, PerspectiveScale, (float d)),
    // The HUD's numbers (GameUtilFormat.cpp): GroupThousands(n) puts the
    // digit groups of three from the lowest up in front of the text built
    // so far ("1,234,567"; n <= 0 plainly); FormatInt(n) the score's fixed
    // seven-digit form.
    STATIC_METHOD(Public, vo::Vo2ZozString*, GroupThousands, (int32_t n)),
    STATIC_METHOD(Public, vo::Vo2ZozString*, FormatInt, (int32_t n)),
    // (r cos a x s, r sin a x s, depth) with s = DepthScale(depth).
    STATIC_METHOD(Public, DorodEngine::Vector3_v, ConvertVector3, (TubeCoord_v coord)),
    STATIC_METHOD(Public, DorodEngine::Vector3_v, ConvertVector3, (float angle, float radius, float depth)),
    // Hidden depth: world position (x x 10000, y x 10000, -100) with
    // (x, y) = r (cos a, sin a), local scale 1; else local position
    // (x s, y s, depth) and local scale (s, s, 1). With rotate, the rotation
    // (0, 0, a + 90). A null transform is a null-reference failure.
    STATIC_METHOD(Public, void, CopyPosition, (TubeCoord_v coord, DorodEngine::Transform_o* transform, bool rotate)),
    // atan2 of the position's y and x in degrees, in [0, 360).
    STATIC_METHOD(Public, float, Angle360, (DorodEngine::Vector3_v v)),
    // Local z angle = LerpAngle(current, direction to point + 90,
    // deltaTime x speed); nothing for a null transform.
    STATIC_METHOD(Public, void, RotateTowardsTarget,
                  (DorodEngine::Transform_o* transform, float speed, DorodEngine::Vector3_v point)),
    // RotateTowardsTarget on the world Euler angles.
    STATIC_METHOD(Public, void, RotateTowardsTargetWorld,
                  (DorodEngine::Transform_o* transform, float speed, DorodEngine::Vector3_v point)),
    // World Euler angles (0, 0, AngleBetween(point - position) + 90) at
    // once; nothing for a null or destroyed transform.
    STATIC_METHOD(Public, void, FaceTarget, (DorodEngine::Transform_o* transform, DorodEngine::Vector3_v point)),
    // SetActive(flag) on each direct child's game object, in child order.
    STATIC_METHOD(Public, void, SetChildrenActive, (DorodEngine::Transform_o* transform, bool flag)),
    // The interactable flag of every selectable control below transform,
    // depth first, a node before its children; transform itself untouched.
    STATIC_METHOD(Public, void, SetInteractableRecursive, (DorodEngine::Transform_o* transform, bool flag)),
    // The last camera in the engine's list whose culling mask has bit
    // (layer & 31), else the main camera (or none).
    STATIC_METHOD(Public, DorodEngine::Camera_o*, CameraForLayer, (int32_t layer)),
    STATIC_METHOD(Public, bool, IsAnimationFinished,
                  (DorodEngine::Animator_o * animator, int32_t layerIndex, vo::Vo2ZozString* stateName)),
    // Local z angle moved towards the direction to point + 90 by at most
    // rate x deltaTime degrees, the short way round (MoveTowardsAngle);
    // nothing for a null or destroyed transform.
    STATIC_METHOD(Public, void, TurnTowardsTarget,
                  (DorodEngine::Transform_o * transform, float rate, DorodEngine::Vector3_v point)));
} // namespace SpaceShooter
