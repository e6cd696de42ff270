/*
 * Keeps screen-sized render textures, hands them to scene objects by kind, and copies the full one
 * into a picture or a PNG file. Textures are made on first request and shared by whoever asks
 * afterwards. Rebuilding the full texture replaces the object, so subscribers are told through a
 * delegate; the backdrop subscribes while enabled, whereas the raw image and the capture's
 * backdrop read their texture once at start. Capturing and saving are coroutines that need an
 * already created full texture, wait for the end of the frame and then share one read-back step.
 */
#include "Managed/Game/Effects/ScreenTextures.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/ImageConversionModule/ImageConversion.h"
#include "Managed/DorodEngine/Input.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/QualitySettings.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Screen.h"
#include "Managed/DorodEngine/YieldInstruction.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/UI/Core/RawImage.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <fstream>
#include <string>

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::RenderTexture_o;

namespace
{
constexpr int32_t kScreenTextureKeyO = 111;
constexpr int32_t kScreenTextureArgb32 = 5;

std::string ScreenTextureUtf8(const vo::Vo2ZozString* s)
{
    if (s == nullptr)
        return std::string();
    // Four bytes per UTF-16 unit is more than UTF-8 can need, so the conversion cannot overrun;
    // the string is then cut to the length actually written.
    std::string out(static_cast<size_t>(s->length) * 4, '\0');
    out.resize(vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data()));
    return out;
}

// The boxed 0 a routine yields once its work is done.
vo::Vo2ZozObject* ScreenTextureZero()
{
    const int32_t zero = 0;
    return vo::Box(vo::ClassOf<int32_t>(), &zero);
}

ScreenTextureChanged_o* ScreenTextureHandler(vo::Vo2ZozObject* target, vo::ClassInfo* klass)
{
    // Looked up by name and parameter count, so a class passed here needs a two-parameter
    // OnTextureChanged. Each call builds a new delegate; removal therefore relies on matching
    // target and method, not the same delegate object.
    return ScreenTextureChanged_o::New(target, vo::ClassGetMethod(klass, "OnTextureChanged", 2));
}
} // namespace

// ---- the service ----

void CaptureTextures_o::Update()
{
    if (DorodEngine::Input_o::GetKeyDown(kScreenTextureKeyO))
        StartCoroutine(VO_LITERAL("CaptureRoutine"));
}

float CaptureTextures_o::ScaleForHeight(int32_t height)
{
    // Each limit belongs to the lower scale: a height of 1199 gives 1, 1200 gives 0.75 and 2000
    // gives 0.5.
    if (height < 1200)
        return 1.0f;
    if (height < 2000)
        return 0.75f;
    return 0.5f;
}

float CaptureTextures_o::GetScaleFactor()
{
    return baseScale * ScaleForHeight(DorodEngine::Screen_o::get_height());
}

RenderTexture_o* CaptureTextures_o::MakeTexture(float scale)
{
    // The casts drop the fraction: a width of 1334 at scale 0.2 gives 266, not 267.
    const int32_t width = static_cast<int32_t>(scale * static_cast<float>(DorodEngine::Screen_o::get_width()));
    const int32_t height = static_cast<int32_t>(scale * static_cast<float>(DorodEngine::Screen_o::get_height()));
    return vo::New<RenderTexture_o>(width, height, int32_t{24});
}

RenderTexture_o* CaptureTextures_o::GetTexture(int32_t kind)
{
    GameLog_o::Log(vo::Format("CaptureTextures: texture of kind {0} asked for", kind));
    if (kind == kScreenTextureReduced)
    {
        if (!Object_o::op_Implicit(reducedTexture))
        {
            // currentScale is shared by both kinds and holds the scale of whichever was made last.
            // With baseScale 1 and a height of 1440 this is 0.75 * 0.2 = 0.15.
            currentScale = GetScaleFactor() * 0.2f;
            reducedTexture = MakeTexture(currentScale);
        }
        if (!reducedTexture->IsCreated())
            reducedTexture->Create();
        return reducedTexture;
    }
    if (kind == kScreenTextureFull)
    {
        if (!Object_o::op_Implicit(fullTexture))
        {
            currentScale = GetScaleFactor();
            fullTexture = MakeTexture(currentScale);
            const int32_t samples = DorodEngine::QualitySettings_o::get_antiAliasing();
            // Set before Create below, so that the storage is allocated with the sample count.
            if (samples > 0)
                fullTexture->set_antiAliasing(samples);
        }
        // Tested on every request, so a texture object without storage is created again and
        // holders keep the same pointer. Each such creation also takes a new serial number and
        // name.
        if (!fullTexture->IsCreated())
        {
            fullTexture->Create();
            ++textureSerial;
            fullTexture->set_name(vo::Format("Screen Texture {0}", textureSerial));
        }
        return fullTexture;
    }
    return nullptr;
}

void CaptureTextures_o::RebuildTexture(int32_t kind)
{
    GameLog_o::Log(vo::Format("CaptureTextures: rebuilding the texture of kind {0}", kind));
    if (kind != kScreenTextureFull)
        return;
    // The old object is kept aside so that fullTexture already names its successor when listeners
    // are called. Release frees its storage at once, while the object itself is destroyed further
    // down.
    RenderTexture_o* old = fullTexture;
    if (Object_o::op_Implicit(old))
        old->Release();
    currentScale = GetScaleFactor();
    fullTexture = MakeTexture(currentScale);
    const int32_t samples = DorodEngine::QualitySettings_o::get_antiAliasing();
    if (samples > 0)
        fullTexture->set_antiAliasing(samples);
    if (!fullTexture->IsCreated())
    {
        fullTexture->Create();
        ++textureSerial;
        fullTexture->set_name(vo::Format("Screen Texture {0}", textureSerial));
    }
    // The superseded texture goes with the frame.
    if (Object_o::op_Implicit(old))
        Object_o::Destroy(old);
    // The delegate is null while nobody listens. Listeners run last, when the new texture is
    // created and named.
    if (textureChanged != nullptr)
        textureChanged->Invoke(kScreenTextureFull, fullTexture);
}

DorodEngine::Texture2D_o* CaptureTextures_o::ReadFullTexture()
{
    // ReadPixels copies from the active render target, so the full texture is made active for the
    // copy and the previous target is restored. fullTexture must exist. The caller owns the
    // returned picture: the capture routine keeps it, the save routine destroys it.
    RenderTexture_o* previous = RenderTexture_o::get_active();
    RenderTexture_o::set_active(fullTexture);
    const int32_t width = fullTexture->get_width();
    const int32_t height = fullTexture->get_height();
    auto* picture = vo::New<DorodEngine::Texture2D_o>(width, height, kScreenTextureArgb32, false);
    picture->ReadPixels(DorodEngine::Rect_v{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
    picture->Apply();
    RenderTexture_o::set_active(previous);
    return picture;
}

vo::Enumerator CaptureTextures_o::CaptureRoutine()
{
    if (!Object_o::op_Implicit(fullTexture) || !fullTexture->IsCreated())
        co_return;
    GameLog_o::Log(VO_LITERAL("CaptureTextures: capturing the screen texture"));
    co_yield DorodEngine::NewWaitForEndOfFrame();
    // Checked again because the texture may have been destroyed during the wait. The field is read
    // afresh, so a rebuild in the meantime means the new texture is captured.
    if (!Object_o::op_Implicit(fullTexture))
        co_return;
    DorodEngine::Texture2D_o* old = lastCapture;
    lastCapture = ReadFullTexture();
    // The capture it replaces goes with the frame.
    if (Object_o::op_Implicit(old))
        Object_o::Destroy(old);
    co_yield ScreenTextureZero();
}

vo::Enumerator CaptureTextures_o::SaveRoutine(vo::Vo2ZozString* fileName)
{
    if (!Object_o::op_Implicit(fullTexture) || !fullTexture->IsCreated() || fileName == nullptr)
        co_return;
    GameLog_o::Log(vo::Format("CaptureTextures: saving the screen texture as \"{0}\"", fileName));
    co_yield DorodEngine::NewWaitForEndOfFrame();
    if (!Object_o::op_Implicit(fullTexture))
        co_return;
    DorodEngine::Texture2D_o* picture = ReadFullTexture();
    vo::Array<uint8_t>* png = DorodEngine::ImageConversion_o::EncodeToPNG(picture);
    // The PNG bytes are in an array of their own, so the picture is no longer needed once encoded.
    Object_o::Destroy(picture);
    vo::Vo2ZozString* name = vo::StringLength(fileName) == 0 ? VO_LITERAL("screen.png") : fileName;
    vo::Vo2ZozString* path = vo::Format("{0}/{1}", DorodEngine::Application_o::get_dataPath(), name);
    // File work answers for itself: a failed write is logged and shown, and
    // the routine ends.
    std::ofstream out(ScreenTextureUtf8(path), std::ios::binary | std::ios::trunc);
    if (png != nullptr && out)
        out.write(reinterpret_cast<const char*>(png->Data()), static_cast<std::streamsize>(png->maxLength));
    // The stream is tested before the write for a failed opening, and again here, where an error
    // flagged by the write shows too.
    if (png == nullptr || !out)
    {
        vo::Vo2ZozString* message = vo::Format("CaptureTextures: could not write \"{0}\"", path);
        GameLog_o::LogError(message);
        GameUtil_o::ShowErrorNotice(message, VO_LITERAL(""), VO_LITERAL("CaptureTextures.SaveRoutine"));
        co_return;
    }
    // Closed explicitly because the stream lives in the coroutine's frame and would otherwise stay
    // open across the yield below.
    out.close();
    GameLog_o::Log(vo::Format("CaptureTextures: saved \"{0}\"", path));
    co_yield ScreenTextureZero();
}

void CaptureTextures_o::AddListener(ScreenTextureChanged_o* listener)
{
    // Combining yields a new delegate and leaves the operands alone, so the result has to be
    // stored back.
    textureChanged = ScreenTextureChanged_o::Combine(textureChanged, listener);
}

void CaptureTextures_o::RemoveListener(ScreenTextureChanged_o* listener)
{
    textureChanged = ScreenTextureChanged_o::Remove(textureChanged, listener);
}

// ---- the backdrop ----

void ScreenTextureBackdrop_o::Awake()
{
    targetRenderer = GetComponent<DorodEngine::Renderer_o>();
    if (Object_o::op_Implicit(targetRenderer))
        targetRenderer->set_enabled(true);
}

void ScreenTextureBackdrop_o::OnEnable()
{
    viewCamera = GameUtil_o::CameraForLayer(get_gameObject()->get_layer());
    Singleton<CaptureTextures_o>::get_Instance()->AddListener(ScreenTextureHandler(this, vo_Class()));
    // Changes made while the object was disabled were not heard, so the current texture is fetched
    // here. viewCamera must be set before this, as the placement uses it.
    Refresh();
}

void ScreenTextureBackdrop_o::OnDisable()
{
    // Asking first avoids reaching for the service when it is already gone.
    if (Singleton<CaptureTextures_o>::get_Exists())
        Singleton<CaptureTextures_o>::get_Instance()->RemoveListener(ScreenTextureHandler(this, vo_Class()));
}

void ScreenTextureBackdrop_o::ShowTexture(DorodEngine::Texture_o* texture)
{
    if (!Object_o::op_Implicit(targetRenderer))
        targetRenderer = GetComponent<DorodEngine::Renderer_o>();
    if (!Object_o::op_Implicit(targetRenderer))
        return;
    auto* material = vo::As<DorodEngine::Material_o>(targetRenderer->get_material());
    if (Object_o::op_Implicit(material) && Object_o::op_Inequality(material->get_mainTexture(), texture))
        material->set_mainTexture(texture);
}

void ScreenTextureBackdrop_o::Refresh()
{
    ShowTexture(Singleton<CaptureTextures_o>::get_Instance()->GetTexture(kind));
    if (!Object_o::op_Implicit(viewCamera))
        return;
    // The screen's two opposite corners in world space give the scale: corners at (-5, -3) and (5,
    // 3) give 10 by 6. This fills the view for a mesh of unit size and an orthographic camera
    // looking along +z, since the object is placed 10 units further along z than the corners'
    // depth of 0 from the camera.
    const DorodEngine::Vector3_v low = viewCamera->ScreenToWorldPoint(DorodEngine::Vector3_v{0.0f, 0.0f, 0.0f});
    const DorodEngine::Vector3_v high = viewCamera->ScreenToWorldPoint(
        DorodEngine::Vector3_v{static_cast<float>(DorodEngine::Screen_o::get_width()),
                               static_cast<float>(DorodEngine::Screen_o::get_height()), 0.0f});
    const DorodEngine::Vector3_v eye = viewCamera->get_transform()->get_position();
    DorodEngine::Transform_o* own = get_transform();
    own->set_position(DorodEngine::Vector3_v{eye.x, eye.y, eye.z + 10.0f});
    own->set_localScale(DorodEngine::Vector3_v{high.x - low.x, high.y - low.y, high.z - low.z});
}

void ScreenTextureBackdrop_o::OnTextureChanged(int32_t changedKind, RenderTexture_o* texture)
{
    // A camera never shows what it renders into.
    if (Object_o::op_Implicit(viewCamera) && Object_o::op_Equality(texture, viewCamera->get_targetTexture()))
        return;
    if (changedKind != kind)
        return;
    ShowTexture(texture);
}

// ---- the raw image ----

void ScreenTextureImage_o::Start()
{
    auto* rect = GetComponent<DorodEngine::RectTransform_o>();
    // A zero sizeDelta makes the rectangle exactly as large as the area its anchors span.
    if (Object_o::op_Implicit(rect))
        rect->set_sizeDelta(DorodEngine::Vector2_v{0.0f, 0.0f});
    auto* image = GetComponent<DorodEngine::UI::RawImage_o>();
    if (Object_o::op_Implicit(image))
        image->set_texture(Singleton<CaptureTextures_o>::get_Instance()->GetTexture(kind));
}

// ---- the capture's backdrop ----

void CaptureBackdrop_o::Start()
{
    if (!Object_o::op_Implicit(targetRenderer))
        targetRenderer = GetComponent<DorodEngine::Renderer_o>();
    if (!Object_o::op_Implicit(targetRenderer))
        return;
    auto* material = vo::As<DorodEngine::Material_o>(targetRenderer->get_material());
    // Read once, so a capture has to be finished before this object starts; until then lastCapture
    // holds none.
    if (Object_o::op_Implicit(material))
        material->set_mainTexture(Singleton<CaptureTextures_o>::get_Instance()->lastCapture);
}
} // namespace SpaceShooter
