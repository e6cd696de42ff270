// The camera, renderer, line-renderer and settings rows as managed wrappers
// ask for them: every name resolves from its signature form and is added by
// one registration list only; the rows' own rules (hit-test rays, copying,
// array checks, material slots, sorting orders, line widths, fog) hold.
#include "Runtime/Camera/Camera.h"

#include "Classes/Dorod/ScreenManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/Camera/CameraScriptingTestFixture.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/LineGeometry.h"
#include "Runtime/Camera/LineRenderer.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"
#include "Modules/Physics/IRaycast.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace
{
using managedtesting::Raised;

// The string resolves to an untyped pointer that is cast to whatever Fn the caller names, so
// nothing checks the parameter list: Fn must match the native function exactly, or the call
// through it is undefined. Callers pass the bare class and method name, while the table below uses
// the full signature, so the resolver has to accept both forms.
template <class Fn> Fn CameraRowNative(const char* name)
{
    // ASSERT_* cannot be used in a function that returns a value, so an unresolved name is
    // recorded as a failure with the row's name and a null pointer still goes back to the caller.
    const void* fn = ScriptingResolveInternalCall(name);
    EXPECT_NE(fn, nullptr) << name;
    // reinterpret_cast may not drop const, hence the const_cast first.
    return reinterpret_cast<Fn>(const_cast<void*>(fn));
}

// Every row with the signature form its managed wrapper resolves it by.
const char* const kCameraRowSignatures[] = {
    "DorodEngine.Camera::get_fieldOfView()",
    "DorodEngine.Camera::get_nearClipPlane()",
    "DorodEngine.Camera::get_farClipPlane()",
    "DorodEngine.Camera::get_hdr()",
    "DorodEngine.Camera::set_orthographicSize(System.Single)",
    "DorodEngine.Camera::set_transparencySortMode(DorodEngine.TransparencySortMode)",
    "DorodEngine.Camera::get_depth()",
    "DorodEngine.Camera::get_aspect()",
    "DorodEngine.Camera::get_cullingMask()",
    "DorodEngine.Camera::set_cullingMask(System.Int32)",
    "DorodEngine.Camera::get_eventMask()",
    "DorodEngine.Camera::INTERNAL_get_pixelRect(DorodEngine.Rect&)",
    "DorodEngine.Camera::get_targetTexture()",
    "DorodEngine.Camera::set_targetTexture(DorodEngine.RenderTexture)",
    "DorodEngine.Camera::INTERNAL_get_worldToCameraMatrix(DorodEngine.Matrix4x4&)",
    "DorodEngine.Camera::INTERNAL_get_projectionMatrix(DorodEngine.Matrix4x4&)",
    "DorodEngine.Camera::get_clearFlags()",
    "DorodEngine.Camera::set_clearFlags(DorodEngine.CameraClearFlags)",
    "DorodEngine.Camera::get_depthTextureMode()",
    "DorodEngine.Camera::set_depthTextureMode(DorodEngine.DepthTextureMode)",
    "DorodEngine.Camera::get_targetDisplay()",
    "DorodEngine.Camera::get_stereoEnabled()",
    "DorodEngine.Camera::get_stereoActiveEye()",
    "DorodEngine.Camera::INTERNAL_CALL_GetStereoViewMatrix(DorodEngine.Camera,DorodEngine.Camera/StereoscopicEye,"
    "DorodEngine.Matrix4x4&)",
    "DorodEngine.Camera::INTERNAL_CALL_GetStereoProjectionMatrix(DorodEngine.Camera,DorodEngine.Camera/"
    "StereoscopicEye,DorodEngine.Matrix4x4&)",
    "DorodEngine.Camera::INTERNAL_CALL_WorldToScreenPoint(DorodEngine.Camera,DorodEngine.Vector3&,DorodEngine.Vector3&)",
    "DorodEngine.Camera::INTERNAL_CALL_WorldToViewportPoint(DorodEngine.Camera,DorodEngine.Vector3&,"
    "DorodEngine.Vector3&)",
    "DorodEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint(DorodEngine.Camera,DorodEngine.Vector3&,DorodEngine.Vector3&)",
    "DorodEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint(DorodEngine.Camera,DorodEngine.Vector3&,"
    "DorodEngine.Vector3&)",
    "DorodEngine.Camera::INTERNAL_CALL_ScreenPointToRay(DorodEngine.Camera,DorodEngine.Vector3&,DorodEngine.Ray&)",
    "DorodEngine.Camera::INTERNAL_CALL_CalculateFrustumCornersInternal(DorodEngine.Camera,DorodEngine.Rect&,"
    "System.Single,DorodEngine.Camera/MonoOrStereoscopicEye,DorodEngine.Vector3[])",
    "DorodEngine.Camera::get_main()",
    "DorodEngine.Camera::get_allCamerasCount()",
    "DorodEngine.Camera::get_allCameras()",
    "DorodEngine.Camera::GetAllCameras(DorodEngine.Camera[])",
    "DorodEngine.Camera::RenderWithShader(DorodEngine.Shader,System.String)",
    "DorodEngine.Camera::CopyFrom(DorodEngine.Camera)",
    "DorodEngine.Camera::INTERNAL_CALL_RaycastTry(DorodEngine.Camera,DorodEngine.Ray&,System.Single,System.Int32)",
    "DorodEngine.Camera::INTERNAL_CALL_RaycastTry2D(DorodEngine.Camera,DorodEngine.Ray&,System.Single,System.Int32)",
    "DorodEngine.Renderer::get_enabled()",
    "DorodEngine.Renderer::set_enabled(System.Boolean)",
    "DorodEngine.Renderer::get_material()",
    "DorodEngine.Renderer::get_sharedMaterial()",
    "DorodEngine.Renderer::set_material(DorodEngine.Material)",
    "DorodEngine.Renderer::set_sharedMaterial(DorodEngine.Material)",
    "DorodEngine.Renderer::get_materials()",
    "DorodEngine.Renderer::get_sharedMaterials()",
    "DorodEngine.Renderer::set_sharedMaterials(DorodEngine.Material[])",
    "DorodEngine.Renderer::get_isVisible()",
    "DorodEngine.Renderer::set_sortingLayerName(System.String)",
    "DorodEngine.Renderer::get_sortingLayerID()",
    "DorodEngine.Renderer::set_sortingLayerID(System.Int32)",
    "DorodEngine.Renderer::get_sortingOrder()",
    "DorodEngine.Renderer::set_sortingOrder(System.Int32)",
    "DorodEngine.LineRenderer::set_startWidth(System.Single)",
    "DorodEngine.LineRenderer::set_endWidth(System.Single)",
    "DorodEngine.LineRenderer::set_positionCount(System.Int32)",
    "DorodEngine.LineRenderer::INTERNAL_CALL_SetPosition(DorodEngine.LineRenderer,System.Int32,DorodEngine.Vector3&)",
    "DorodEngine.LineRenderer::set_useWorldSpace(System.Boolean)",
    "DorodEngine.RenderSettings::get_fogMode()",
    "DorodEngine.RenderSettings::INTERNAL_get_fogColor(DorodEngine.Color&)",
    "DorodEngine.RenderSettings::INTERNAL_set_fogColor(DorodEngine.Color&)",
    "DorodEngine.RenderSettings::get_fogDensity()",
    "DorodEngine.RenderSettings::set_fogDensity(System.Single)",
    "DorodEngine.RenderSettings::get_fogStartDistance()",
    "DorodEngine.RenderSettings::get_fogEndDistance()",
    "DorodEngine.QualitySettings::set_vSyncCount(System.Int32)",
    "DorodEngine.QualitySettings::get_antiAliasing()",
    "DorodEngine.QualitySettings::get_activeColorSpace()",
    "DorodEngine.CullingGroup::Dispose()",
    "DorodEngine.CullingGroup::FinalizerFailure()",
    "DorodEngine.GUILayer::INTERNAL_CALL_HitTest(DorodEngine.GUILayer,DorodEngine.Vector3&)",
    "DorodEngine.Gizmos::INTERNAL_CALL_DrawLine(DorodEngine.Vector3&,DorodEngine.Vector3&)",
    "DorodEngine.Gizmos::INTERNAL_CALL_DrawWireSphere(DorodEngine.Vector3&,System.Single)",
    "DorodEngine.Gizmos::INTERNAL_CALL_DrawWireCube(DorodEngine.Vector3&,DorodEngine.Vector3&)",
    "DorodEngine.Gizmos::INTERNAL_CALL_DrawIcon(DorodEngine.Vector3&,System.String,System.Boolean)",
    "DorodEngine.Gizmos::INTERNAL_set_color(DorodEngine.Color&)",
    "DorodEngine.Gizmos::INTERNAL_set_matrix(DorodEngine.Matrix4x4&)",
};

// Points at the map of the test that is counting and is null at other times, which turns the hook
// below into a no-op.
std::map<std::string, int>* s_CameraRowAdds = nullptr;
// The hook is handed just a name, so the map has to be reached through the file-level pointer. The
// first add of a name creates its entry at 0 and raises it to 1; a second list adding the same
// name makes it 2.
void CountCameraRowAdd(const char* name)
{
    if (s_CameraRowAdds != nullptr)
        ++(*s_CameraRowAdds)[name];
}

// Covers two separate failures: a row that no list registers does not resolve, and a row that two
// lists register is counted twice.
TEST(CameraRowNames, EveryRowResolvesAndNoNameIsAddedTwice)
{
    // The map lives on this test's stack, so the hook and the pointer to it are both cleared
    // before the test ends; a later registration would otherwise write into a dead object.
    std::map<std::string, int> adds;
    s_CameraRowAdds = &adds;
    SetScriptingInternalCallAddHook(&CountCameraRowAdd);
    // Runs between setting and clearing the hook, so the counts come from exactly one pass over
    // the registration lists.
    RegisterAllInternalCalls();
    SetScriptingInternalCallAddHook(nullptr);
    s_CameraRowAdds = nullptr;
    // Pins the table's size, so adding or dropping a row means changing this number too.
    // Signatures split over two source lines have no comma between their halves and count as one
    // entry.
    EXPECT_EQ(sizeof(kCameraRowSignatures) / sizeof(kCameraRowSignatures[0]), 78u);
    for (const char* signature : kCameraRowSignatures)
        EXPECT_NE(ScriptingResolveInternalCall(signature), nullptr) << signature;
    // Looks at the names the pass added, not just those in the table, so a duplicate in an
    // unrelated module fails here as well.
    for (const auto& [name, count] : adds)
        EXPECT_EQ(count, 1) << name << " is registered " << count << " times";
}

// Builds the objects the row tests need on top of the scripting fixture and hands each one to the
// fixture's Own.
class CameraRowsTest : public CameraScriptingTest
{
protected:
    // The string decides which component is added and T decides which one is looked up, so the two
    // must name the same type. The game object itself stays reachable through the returned
    // component's GetGameObject.
    template <class T> T* Make(const char* component)
    {
        // The argument list is of open length, and the closing nullptr marks its end.
        GameObject& gameObject = CreateGameObject("row object", "Transform", component, nullptr);
        Own(&gameObject);
        return gameObject.QueryComponent<T>();
    }
    Material* MakeMaterial()
    {
        return Own(Material::CreateEmpty(4, kMemMaterial));
    }
};

// Stands in for the physics query behind IRaycast and records what the camera row passes down: the
// direction after normalizing and the mask after combining. It ignores origin and distance and
// leaves the RaycastHit unfilled, because the hit object is asked for through GetHitGameObject,
// which returns the same answer.
struct CameraRowRaycastProbe : IRaycast
{
    // Counts queries that miss as well as those that hit, so an unchanged count proves that the
    // row returned before asking physics.
    int queries = 0;
    Vector3f direction;
    uint32_t mask = 0;
    // Null makes each query a miss. The probe does not own the object.
    GameObject* answer = nullptr;
    bool Raycast(const Vector3f&, const Vector3f& d, uint32_t layerMask, int32_t, RaycastHit*, float) override
    {
        ++queries;
        direction = d;
        mask = layerMask;
        // Layer 2 objects are never in the mask; the probe answers only
        // when its object's layer is.
        return answer != nullptr && (layerMask & (1u << answer->GetLayer())) != 0;
    }
    GameObject* GetHitGameObject(const RaycastHit&) override { return answer; }
};

// Calls the native function with a ray by address, as the managed wrapper does, and reads from the
// probe what reached the physics interface.
TEST_F(CameraRowsTest, HitTestsNormalizeTheRayAndMaskOutLayerTwo)
{
    typedef ScriptingObjectPtr (*Raycast)(ScriptingObjectPtr, void*, float, int32_t);
    Raycast raycast = CameraRowNative<Raycast>("DorodEngine.Camera::INTERNAL_CALL_RaycastTry");
    Camera* camera = Make<Camera>("Camera");
    // Layers 0 to 3. Layer 2 is within the culling mask on purpose, so its absence from the
    // recorded mask shows that the row removed it.
    camera->SetCullingMask(0x0F);
    ScriptingObjectPtr self = GetOrCreateScriptingWrapper(camera);
    GameObject* target = &Make<Transform>("Transform")->GetGameObject();
    CameraRowRaycastProbe probe;
    probe.answer = target;
    // The interface is global and the probe is a local, so it must be taken out again before the
    // test returns. The checks in this test are non-fatal EXPECTs, so a failed one does not skip
    // that last step.
    SetRaycastInterface(&probe);

    // The direction has length 5 (3, 4, 5 triangle), so normalizing gives (0, 3/5, 4/5) = (0, 0.6,
    // 0.8).
    CameraRay ray{Vector3f(0, 0, 0), Vector3f(0, 3, 4)};
    EXPECT_EQ(raycast(self, &ray, 10.0f, 0), GetOrCreateScriptingWrapper(target));
    EXPECT_EQ(probe.direction, Vector3f(0, 0.6f, 0.8f));
    EXPECT_EQ(probe.mask, 0x0Bu); // culling 0x0F AND event ~0, layer 2 cleared; the argument 0 unused
    // With the target on layer 2 and a culling mask of all ones, the one bit missing from the
    // query is the target's own. The query still runs and misses, which is why the count goes to
    // 2.
    target->SetLayer(2);
    camera->SetCullingMask(0xFFFFFFFF);
    EXPECT_EQ(raycast(self, &ray, 10.0f, -1), nullptr);
    EXPECT_EQ(probe.queries, 2);

    // Two rays with a distance of zero or nearly zero, then two whose direction is zero or too
    // short to normalize (length 0.000005). Each has to be turned down before any physics query.
    struct Case
    {
        CameraRay ray;
        float distance;
    } const refused[] = {
        {{Vector3f(0, 0, 0), Vector3f(0, 0, 1)}, 0.0f},
        {{Vector3f(0, 0, 0), Vector3f(0, 0, 1)}, 1.0e-7f},
        {{Vector3f(0, 0, 0), Vector3f(0, 0, 0)}, 10.0f},
        {{Vector3f(0, 0, 0), Vector3f(0, 0.000005f, 0)}, 10.0f},
    };
    for (const Case& c : refused)
    {
        // The cases are const and the native parameter is a plain void pointer, so a writable copy
        // is passed.
        CameraRay copy = c.ray;
        EXPECT_EQ(raycast(self, &copy, c.distance, -1), nullptr);
    }
    // The null results alone would not show a refusal, since the target is still on layer 2 and a
    // query would miss too. The count staying at 2 does show it.
    EXPECT_EQ(probe.queries, 2) << "a refused ray reaches no query";
    SetRaycastInterface(nullptr);
}

// A null source is reported in the log and not raised as an exception. A live source passes on
// more than the camera's own fields: the layer, position and scale belong to its game object and
// transform, and they are copied as well.
TEST_F(CameraRowsTest, CopyFromLogsANullSourceAndCopiesALiveOne)
{
    typedef void (*CopyFrom)(ScriptingObjectPtr, ScriptingObjectPtr);
    CopyFrom copy = CameraRowNative<CopyFrom>("DorodEngine.Camera::CopyFrom");
    Camera* camera = Make<Camera>("Camera");
    Camera* source = Make<Camera>("Camera");
    ScriptingObjectPtr self = GetOrCreateScriptingWrapper(camera);
    {
        // The capture is limited to this block, so the entry count below concerns the null copy
        // alone.
        LogCapture log;
        copy(self, nullptr);
        EXPECT_EQ(log.Count(LogType_Error, "Camera to copy from must not be null"), 1u);
        // Fatal, because the next line indexes the first entry.
        ASSERT_EQ(log.Entries().size(), 1u);
        // The message is tied to the camera being written to, as there is no source to name.
        EXPECT_EQ(log.Entries()[0].instanceID, camera->GetInstanceID());
    }
    source->SetFov(33);
    source->SetDepth(4);
    source->GetGameObject().SetLayer(5);
    Transform& from = *source->GetGameObject().QueryTransform();
    from.SetPosition(Vector3f(1, 2, 3));
    from.SetLocalScale(Vector3f(2, 2, 2));
    copy(self, GetOrCreateScriptingWrapper(source));
    EXPECT_EQ(camera->GetFov(), 33.0f);
    EXPECT_EQ(camera->GetDepth(), 4.0f);
    EXPECT_EQ(camera->GetGameObject().GetLayer(), 5u);
    EXPECT_EQ(camera->GetGameObject().QueryTransform()->GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(camera->GetGameObject().QueryTransform()->GetLocalScale(), Vector3f(2, 2, 2));
}

// Each refused call must raise before it touches the caller's memory, so the outputs are filled
// with marker values first and checked afterwards. Raised runs the lambda and returns the
// exception as type and message, or an empty string when nothing was raised.
TEST_F(CameraRowsTest, ArrayAndEyeArgumentsOutsideTheirRangesRaiseWithoutWriting)
{
    typedef void (*Corners)(ScriptingObjectPtr, void*, float, int32_t, ScriptingArrayPtr);
    typedef void (*EyeMatrix)(ScriptingObjectPtr, int32_t, void*);
    typedef int32_t (*Fill)(ScriptingArrayPtr);
    Corners corners = CameraRowNative<Corners>("DorodEngine.Camera::INTERNAL_CALL_CalculateFrustumCornersInternal");
    Camera* camera = Make<Camera>("Camera");
    ScriptingObjectPtr self = GetOrCreateScriptingWrapper(camera);
    ScriptingClassPtr vector3 = GetCoreScriptingClasses().vector3;
    ASSERT_NE(vector3, nullptr);
    Rectf viewport(0, 0, 1, 1);
    // One element short of the four frustum corners the row has to store.
    ScriptingArrayPtr three = ScriptingArrayNew(vector3, sizeof(Vector3f), 3);
    const Vector3f sentinel(7, 7, 7);
    for (size_t i = 0; i < 3; ++i)
        *static_cast<Vector3f*>(ScriptingArrayElementAddress(three, i, sizeof(Vector3f))) = sentinel;
    // The eye is 2 in this call and the next, inside the range that the later loop bounds with -1
    // and 3, so the array is what causes the raise.
    EXPECT_EQ(Raised([&] { corners(self, &viewport, 2.0f, 2, nullptr); }), "System.NullReferenceException: (null)");
    // rfind with start position 0 can match only at index 0, so a result of 0 means the text
    // begins with this type name. The message after it is left open.
    EXPECT_EQ(Raised([&] { corners(self, &viewport, 2.0f, 2, three); }).rfind("System.IndexOutOfRangeException", 0),
              0u);
    // The first element still holds the sentinel, so the length was checked before any corner was
    // stored and not when the fourth one failed.
    EXPECT_EQ(*static_cast<Vector3f*>(ScriptingArrayElementAddress(three, 0, sizeof(Vector3f))), sentinel);
    // Long enough for the corners, which leaves the eye value as the one reason to raise.
    ScriptingArrayPtr four = ScriptingArrayNew(vector3, sizeof(Vector3f), 4);
    for (int32_t eye : {-1, 3})
        EXPECT_EQ(Raised([&] { corners(self, &viewport, 2.0f, eye, four); }).rfind("System.IndexOutOfRangeException", 0),
                  0u)
            << eye;

    // The stereo matrix rows accept a narrower range than the corners row: eye 2 is refused here,
    // while 1 is accepted.
    for (const char* name : {"DorodEngine.Camera::INTERNAL_CALL_GetStereoViewMatrix",
                             "DorodEngine.Camera::INTERNAL_CALL_GetStereoProjectionMatrix"})
    {
        EyeMatrix matrix = CameraRowNative<EyeMatrix>(name);
        Matrix4x4f out;
        out.SetIdentity();
        // An identity matrix with 9 in its first element serves as the marker; a matrix written by
        // a refused call would replace the 9.
        out.Get(0, 0) = 9;
        for (int32_t eye : {2, -1, 1 << 20})
            EXPECT_EQ(Raised([&] { matrix(self, eye, &out); }).rfind("System.IndexOutOfRangeException", 0), 0u) << name;
        EXPECT_EQ(out.Get(0, 0), 9.0f);
        // The accepted eye comes after the marker check, because a successful call may overwrite
        // the matrix.
        EXPECT_EQ(Raised([&] { matrix(self, 1, &out); }), "");
    }

    Fill fill = CameraRowNative<Fill>("DorodEngine.Camera::GetAllCameras");
    EXPECT_EQ(Raised([&] { fill(nullptr); }), "System.NullReferenceException: (null)");
}

// Rows of instance members take the managed object as their first parameter. The rows of static
// members, such as fog and quality, have no such parameter and are called through other pointer
// types.
typedef ScriptingObjectPtr (*RendererObjectGetter)(ScriptingObjectPtr);
typedef ScriptingArrayPtr (*RendererArrayGetter)(ScriptingObjectPtr);
typedef void (*RendererObjectSetter)(ScriptingObjectPtr, ScriptingObjectPtr);
typedef void (*RendererArraySetter)(ScriptingObjectPtr, ScriptingArrayPtr);

// Both setters write slot 0 and add a slot only when there is none, so 0 becomes 1 while 1 and 3
// stay. The getters differ: the shared ones return what the slots hold, whereas get_material and
// get_materials put the renderer's own copies into the slots.
TEST_F(CameraRowsTest, MaterialSlotsFollowTheCountRules)
{
    RendererObjectSetter setMaterial = CameraRowNative<RendererObjectSetter>("DorodEngine.Renderer::set_material");
    RendererObjectSetter setShared = CameraRowNative<RendererObjectSetter>("DorodEngine.Renderer::set_sharedMaterial");
    RendererObjectGetter getMaterial = CameraRowNative<RendererObjectGetter>("DorodEngine.Renderer::get_material");
    RendererObjectGetter getShared = CameraRowNative<RendererObjectGetter>("DorodEngine.Renderer::get_sharedMaterial");
    Material* material = MakeMaterial();
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(material);
    // Slots before, the setter, slots after.
    struct Case
    {
        int before;
        RendererObjectSetter set;
        int after;
    } const cases[] = {{0, setMaterial, 1}, {1, setMaterial, 1}, {3, setMaterial, 3},
                       {0, setShared, 1},   {1, setShared, 1},   {3, setShared, 3}};
    for (const Case& c : cases)
    {
        // A fresh renderer for each case, so the slot count and material left by one setter do not
        // carry over to the next.
        LineRenderer* renderer = Make<LineRenderer>("LineRenderer");
        renderer->SetMaterialCount(c.before);
        ScriptingObjectPtr self = GetOrCreateScriptingWrapper(renderer);
        if (c.before == 0)
        {
            // With no slots the shared getter answers null instead of making a material, unlike
            // get_material further down.
            EXPECT_EQ(getShared(self), nullptr);
        }
        c.set(self, wrapper);
        EXPECT_EQ(renderer->GetMaterialCount(), c.after) << c.before;
        EXPECT_EQ(renderer->GetMaterial(0).GetInstanceID(), material->GetInstanceID());
        // The same wrapper comes back, not merely an equal one: set_material stores the given
        // material itself and makes no copy.
        EXPECT_EQ(getShared(self), wrapper);
    }

    // Without a slot the renderer's own copy goes into a new first slot.
    {
        LineRenderer* bare = Make<LineRenderer>("LineRenderer");
        bare->SetMaterialCount(0);
        ScriptingObjectPtr made = getMaterial(GetOrCreateScriptingWrapper(bare));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(bare->GetMaterialCount(), 1);
        // The returned wrapper and the new slot refer to one object, so later changes through the
        // wrapper affect what the renderer uses.
        EXPECT_EQ(bare->GetMaterial(0).GetInstanceID(), GetInstanceIDFromScriptingWrapper(made));
    }

    // The instantiated copy is made once and kept in the slot.
    LineRenderer* renderer = Make<LineRenderer>("LineRenderer");
    // Slots 0 and 2 share one material and slot 1 stays empty, which lets the array getters be
    // checked on a filled, an empty and a repeated slot.
    renderer->SetMaterialCount(3);
    renderer->SetMaterial(material->GetInstanceID(), 0);
    renderer->SetMaterial(material->GetInstanceID(), 2);
    ScriptingObjectPtr self = GetOrCreateScriptingWrapper(renderer);
    ScriptingObjectPtr copy = getMaterial(self);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, wrapper);
    EXPECT_EQ(getMaterial(self), copy);
    // The shared array reports the empty slot as null and does not fill it, even after
    // get_material has replaced slot 0.
    EXPECT_EQ(ScriptingArrayGetRef(CameraRowNative<RendererArrayGetter>("DorodEngine.Renderer::get_sharedMaterials")(self), 1),
              nullptr);
    ScriptingArrayPtr all = CameraRowNative<RendererArrayGetter>("DorodEngine.Renderer::get_materials")(self);
    ASSERT_EQ(ScriptingArrayLength(all), 3u);
    // Slot 0 already held the renderer's copy, so get_materials reuses it and does not copy the
    // copy.
    EXPECT_EQ(ScriptingArrayGetRef(all, 0), copy);
    for (size_t i = 0; i < 3; ++i)
    {
        // Slot 1 was empty and slot 2 held the shared material, yet both must now yield a material
        // that is not the shared one, and each slot must refer to the object that was returned.
        ScriptingObjectPtr element = ScriptingArrayGetRef(all, i);
        ASSERT_NE(element, nullptr) << i;
        EXPECT_NE(element, wrapper) << i;
        EXPECT_EQ(renderer->GetMaterial(int(i)).GetInstanceID(), GetInstanceIDFromScriptingWrapper(element)) << i;
    }
    EXPECT_EQ(Raised([&] { CameraRowNative<RendererArraySetter>("DorodEngine.Renderer::set_sharedMaterials")(self, nullptr); }),
              "System.NullReferenceException: material array is null");
    // The null array is refused before the slots are resized, so the three existing ones survive.
    EXPECT_EQ(renderer->GetMaterialCount(), 3);
}

// The setter keeps the low 16 bits and the getter reads them as a signed number, so values outside
// -32768 to 32767 wrap by 65536: 40000 - 65536 = -25536, and -32769 + 65536 = 32767.
TEST_F(CameraRowsTest, SortingOrderIsSixteenBitsSignExtended)
{
    typedef void (*SetOrder)(ScriptingObjectPtr, int32_t);
    typedef int32_t (*GetOrder)(ScriptingObjectPtr);
    SetOrder set = CameraRowNative<SetOrder>("DorodEngine.Renderer::set_sortingOrder");
    GetOrder get = CameraRowNative<GetOrder>("DorodEngine.Renderer::get_sortingOrder");
    ScriptingObjectPtr self = GetOrCreateScriptingWrapper(Make<LineRenderer>("LineRenderer"));
    const int32_t cases[][2] = {{32767, 32767}, {32768, -32768}, {40000, -25536}, {-32769, 32767}, {-5, -5}};
    for (const auto& c : cases)
    {
        set(self, c[0]);
        EXPECT_EQ(get(self), c[1]) << c[0];
    }
}

// A line's parameters are a reference-counted block that several holders can share, so a setter
// must switch to a block of its own before writing. Widths are stored as curve keys divided by the
// width multiplier.
TEST_F(CameraRowsTest, LineSettersTakeTheirOwnParametersAndLogWithTheInstance)
{
    typedef void (*SetFloat)(ScriptingObjectPtr, float);
    typedef void (*SetInt)(ScriptingObjectPtr, int32_t);
    typedef void (*SetPoint)(ScriptingObjectPtr, int32_t, const void*);
    LineRenderer* line = Make<LineRenderer>("LineRenderer");
    // A multiplier other than 1 makes the division visible: a start width of 3 is stored as 3 / 2
    // = 1.5.
    line->SetWidthMultiplier(2);
    ScriptingObjectPtr self = GetOrCreateScriptingWrapper(line);
    // Another holder of the same parameters keeps them as they were.
    LineParameters* shared = const_cast<LineParameters*>(&line->GetParameters());
    // Raises the count as a second holder would, which forces the next setter to copy the block.
    // It also keeps the old block alive after the renderer has moved to its own, until the Release
    // below.
    shared->AddRef();
    const int sharedKeys = shared->widthCurve.GetKeyCount();
    CameraRowNative<SetFloat>("DorodEngine.LineRenderer::set_startWidth")(self, 3);
    EXPECT_NE(&line->GetParameters(), shared);
    EXPECT_EQ(shared->widthCurve.GetKeyCount(), sharedKeys);
    shared->Release();

    // Fetched after set_startWidth, since that call replaced the block; a reference taken earlier
    // would show the old curve. The checks further down ask for the parameters again for the same
    // reason.
    const AnimationCurve& curve = line->GetParameters().widthCurve;
    ASSERT_GE(curve.GetKeyCount(), 1);
    EXPECT_EQ(curve.GetKey(0).value, 1.5f);
    SetFloat setEnd = CameraRowNative<SetFloat>("DorodEngine.LineRenderer::set_endWidth");
    // One key: (1, width / multiplier) is added; two keys: the last changes.
    while (line->GetParameters().widthCurve.GetKeyCount() > 1)
        const_cast<AnimationCurve&>(line->GetParameters().widthCurve).RemoveKeys(1, 2);
    // The curve is down to one key here, so the end width is added as a second key at time 1 with
    // value 5 / 2 = 2.5.
    setEnd(self, 5);
    ASSERT_EQ(line->GetParameters().widthCurve.GetKeyCount(), 2);
    EXPECT_EQ(line->GetParameters().widthCurve.GetKey(1).time, 1.0f);
    EXPECT_EQ(line->GetParameters().widthCurve.GetKey(1).value, 2.5f);
    // With two keys present the last one is overwritten with 1 / 2 = 0.5, and the count stays at
    // 2.
    setEnd(self, 1);
    ASSERT_EQ(line->GetParameters().widthCurve.GetKeyCount(), 2);
    EXPECT_EQ(line->GetParameters().widthCurve.GetKey(1).value, 0.5f);

    // Begins after the width setters, so the two entries counted below come from the two bad calls
    // that follow.
    LogCapture log;
    // A negative count is logged and the renderer ends up with no positions, which makes index 0
    // out of bounds for the SetPosition call after it.
    CameraRowNative<SetInt>("DorodEngine.LineRenderer::set_positionCount")(self, -3);
    EXPECT_EQ(line->GetPositionCount(), 0u);
    const Vector3f point(1, 2, 3);
    CameraRowNative<SetPoint>("DorodEngine.LineRenderer::INTERNAL_CALL_SetPosition")(self, 0, &point);
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!");
    EXPECT_EQ(log.Entries()[1].message, "LineRenderer.SetPosition index out of bounds!");
    for (const CapturedLogEntry& entry : log.Entries())
        EXPECT_EQ(entry.instanceID, line->GetInstanceID());
    // With two positions, index 1 is the last valid one, the counterpart to the rejected index
    // above.
    CameraRowNative<SetInt>("DorodEngine.LineRenderer::set_positionCount")(self, 2);
    CameraRowNative<SetPoint>("DorodEngine.LineRenderer::INTERNAL_CALL_SetPosition")(self, 1, &point);
    EXPECT_EQ(line->GetPositions()[1], point);
    CameraRowNative<SetInt>("DorodEngine.LineRenderer::set_useWorldSpace")(self, 0);
    EXPECT_FALSE(line->GetUseWorldSpace());
}

// The render settings' fog setters stand in for the scene's: each counts
// its calls and stores into the test's record.
RenderSettingsLighting s_CameraRowsFog;
// Raised by the setters installed in the test below. Record and counter have static storage, so
// those lambdas can use them without captures.
int s_CameraRowsFogSets = 0;
// Reads and writes take different routes: getters look at the record returned by the lighting
// store, while setters go through the installed callbacks and do nothing when there are none.
TEST_F(CameraRowsTest, FogRowsReadTheCurrentRenderSettingsAndWriteThroughTheirSetters)
{
    // Record and counter outlive the test, so both are reset for a repeated run in the same
    // process.
    s_CameraRowsFog = RenderSettingsLighting();
    s_CameraRowsFog.fogMode = 1;
    s_CameraRowsFog.linearFogStart = 4;
    s_CameraRowsFog.linearFogEnd = 40;
    s_CameraRowsFogSets = 0;
    SetRenderSettingsLightingStore([]() -> RenderSettingsLighting* { return &s_CameraRowsFog; });
    const float colour[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    // Without the setters nothing is kept, even with a record to write.
    CameraRowNative<void (*)(const float*)>("DorodEngine.RenderSettings::INTERNAL_set_fogColor")(colour);
    CameraRowNative<void (*)(float)>("DorodEngine.RenderSettings::set_fogDensity")(0.25f);
    // Compared with a newly built record, so the test does not depend on what the default colour
    // and density are.
    EXPECT_EQ(s_CameraRowsFog.fogColor, RenderSettingsLighting().fogColor);
    EXPECT_EQ(s_CameraRowsFog.fogDensity, RenderSettingsLighting().fogDensity);

    RenderSettingsFogSetters setters;
    setters.setFogColor = [](const ColorRGBAf& color) {
        ++s_CameraRowsFogSets;
        s_CameraRowsFog.fogColor = color;
    };
    setters.setFogDensity = [](float density) {
        ++s_CameraRowsFogSets;
        s_CameraRowsFog.fogDensity = density;
    };
    SetRenderSettingsFogSetters(setters);
    // The same call that had no effect above now reaches the callback exactly once.
    CameraRowNative<void (*)(const float*)>("DorodEngine.RenderSettings::INTERNAL_set_fogColor")(colour);
    EXPECT_EQ(s_CameraRowsFogSets, 1);
    EXPECT_EQ(s_CameraRowsFog.fogColor, ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    // The getter fills four floats through the pointer; checking the first and the last shows that
    // the colour arrives in order, alpha included.
    float back[4] = {};
    CameraRowNative<void (*)(float*)>("DorodEngine.RenderSettings::INTERNAL_get_fogColor")(back);
    EXPECT_EQ(back[0], 0.1f);
    EXPECT_EQ(back[3], 0.4f);
    CameraRowNative<void (*)(float)>("DorodEngine.RenderSettings::set_fogDensity")(0.25f);
    EXPECT_EQ(s_CameraRowsFogSets, 2);
    EXPECT_EQ(CameraRowNative<float (*)()>("DorodEngine.RenderSettings::get_fogDensity")(), 0.25f);
    EXPECT_EQ(CameraRowNative<int32_t (*)()>("DorodEngine.RenderSettings::get_fogMode")(), 1);
    EXPECT_EQ(CameraRowNative<float (*)()>("DorodEngine.RenderSettings::get_fogStartDistance")(), 4.0f);
    EXPECT_EQ(CameraRowNative<float (*)()>("DorodEngine.RenderSettings::get_fogEndDistance")(), 40.0f);
    // Setters and store are global, so both are emptied for the tests that follow.
    SetRenderSettingsFogSetters(RenderSettingsFogSetters());
    SetRenderSettingsLightingStore(nullptr);
}
// A variable and not a constant, so the test can change the answer while the query stays
// installed.
int s_CameraRowsColorSpace = 1;
// The quality rows take no object and find their settings through the global manager slot, so the
// test puts its own settings there for a while.
TEST_F(CameraRowsTest, QualityRowsActOnTheCurrentLevelAndTheColourSpaceComesFromThePlayerSettings)
{
    QualitySettings* settings = static_cast<QualitySettings*>(Object::Produce(
        TypeOf<QualitySettings>(), TypeOf<QualitySettings>(), kInstanceIDNone, kMemManager, kCreateObjectDefault));
    Own(settings);
    settings->Reset();
    // Making level 1 current, not level 0, exposes a row that would always use the first level.
    settings->SetCurrentIndexRaw(1);
    settings->GetLevelsWritable()[1].antiAliasing = 4;
    // The previous manager is kept and put back once the level rows are checked, so other tests do
    // not find this test's settings in the slot.
    GameManager* saved = GetGameManager(kQualitySettingsManager);
    SetGameManager(kQualitySettingsManager, settings);
    // Noted before the write, to show that changing the current level leaves its neighbour alone.
    const int32_t otherLevel = settings->GetLevels()[0].vSyncCount;
    CameraRowNative<void (*)(int32_t)>("DorodEngine.QualitySettings::set_vSyncCount")(2);
    EXPECT_EQ(settings->GetCurrent().vSyncCount, 2);
    EXPECT_EQ(settings->GetLevels()[0].vSyncCount, otherLevel);
    EXPECT_EQ(CameraRowNative<int32_t (*)()>("DorodEngine.QualitySettings::get_antiAliasing")(), 4);
    SetGameManager(kQualitySettingsManager, saved);

    SetActiveColorSpaceQuery([] { return s_CameraRowsColorSpace; });
    EXPECT_EQ(CameraRowNative<int32_t (*)()>("DorodEngine.QualitySettings::get_activeColorSpace")(), 1);
    // The second read must follow the changed variable, so the row has to ask the query on each
    // call and not keep the first answer.
    s_CameraRowsColorSpace = 0;
    EXPECT_EQ(CameraRowNative<int32_t (*)()>("DorodEngine.QualitySettings::get_activeColorSpace")(), 0);
    SetActiveColorSpaceQuery(nullptr);
}
} // namespace
