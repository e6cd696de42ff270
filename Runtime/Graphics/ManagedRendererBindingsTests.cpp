// The managed Renderer, RenderSettings, QualitySettings and Shader over the
// engine's natives: material slots set and read back as the engine keeps
// them, the renderer's own material copies, sorting and switches, the fog a
// script sets reaching the values the render loops read, the quality level's
// settings, and shader lookup by name.
#include "Managed/DorodEngine/QualitySettings.h"
#include "Managed/DorodEngine/RenderSettings.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Shader.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

#include <gtest/gtest.h>

namespace
{
using namespace DorodEngine;
using managedtesting::Raised;

class ManagedRendererBindings : public EngineScriptingTest
{
protected:
    void SetUp() override { ASSERT_NE(s_Manager, nullptr); }

    SpriteRenderer* MakeRenderer()
    {
        GameObject& gameObject = CreateGameObject("renderer", "Transform", "SpriteRenderer", nullptr);
        // The renderer is a component of this game object, so owning the object is enough to have
        // both cleaned up.
        Own(&gameObject);
        SpriteRenderer* renderer = gameObject.QueryComponent<SpriteRenderer>();
        // A non-fatal check, since the helper returns a value and gtest's ASSERT would not compile
        // here.
        EXPECT_NE(renderer, nullptr);
        return renderer;
    }
    Material* MakeMaterial(const char* name)
    {
        Material* material = Own(Material::CreateMaterial(nullptr, 0));
        material->SetName(name);
        return material;
    }
    // Creates an engine object of the given type and leaves its destruction to the fixture. A
    // manager made this way has to be unregistered before the test ends, or the manager table
    // would keep a pointer to a destroyed object.
    template <class T> T* Produce()
    {
        return Own(static_cast<T*>(Object::Produce(TypeOf<T>(), TypeOf<T>(), 0, kMemBaseObject, kCreateObjectDefault)));
    }
    // The engine material behind a wrapper that a native made, destroyed
    // with the test.
    Material* Engine(Object_o* wrapper)
    {
        Object* object = GetCachedPtrFromScriptingWrapper(wrapper);
        // A wrapper with no native object, or one that is not a material, gives null, and the
        // callers assert on that. The type is tested before the cast because the cast itself
        // checks nothing.
        Material* material = object != nullptr && object->Is<Material>() ? static_cast<Material*>(object) : nullptr;
        if (material != nullptr)
            Own(material);
        return material;
    }
    // The slot checks compare wrapper pointers, which works because the same engine object gives
    // the same wrapper on each call.
    static Object_o* WrapperOf(Object* object) { return static_cast<Object_o*>(GetOrCreateScriptingWrapper(object)); }
};

TEST_F(ManagedRendererBindings, MaterialSlotsAreSetAndReadAsTheRendererKeepsThem)
{
    SpriteRenderer* renderer = MakeRenderer();
    auto* self = static_cast<Renderer_o*>(GetOrCreateScriptingWrapper(renderer));
    ASSERT_NE(self, nullptr);
    // The wrapper is the managed sprite renderer, a renderer.
    EXPECT_TRUE(vo::ClassIsSubclassOf(self->klass, Renderer_o::vo_Class(), false)) << self->klass->name;

    // Starts from no slots, whatever the component was created with, so the growth to one slot
    // below is the setter's doing.
    renderer->SetMaterialCount(0);
    EXPECT_EQ(self->get_sharedMaterial(), nullptr);
    Material* a = MakeMaterial("a");
    Material* b = MakeMaterial("b");

    // From no slot to one.
    self->set_sharedMaterial(WrapperOf(a));
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterialID(0), a->GetInstanceID());
    EXPECT_EQ(self->get_sharedMaterial(), WrapperOf(a));

    // A whole list, with an empty slot; the array comes back in slot order.
    auto* list = vo::Array<Object_o*>::New(3);
    list->Data()[0] = WrapperOf(a);
    // An empty slot inside the list has to keep its place: dropping it would move b from index 2
    // to index 1 and shorten the array.
    list->Data()[1] = nullptr;
    list->Data()[2] = WrapperOf(b);
    self->set_sharedMaterials(list);
    ASSERT_EQ(renderer->GetMaterialCount(), 3);
    vo::Array<Object_o*>* shared = self->get_sharedMaterials();
    ASSERT_NE(shared, nullptr);
    ASSERT_EQ(shared->maxLength, 3u);
    EXPECT_EQ(shared->Data()[0], WrapperOf(a));
    EXPECT_EQ(shared->Data()[1], nullptr);
    EXPECT_EQ(shared->Data()[2], WrapperOf(b));

    // material keeps a count above one; null empties the first slot.
    self->set_material(WrapperOf(b));
    // Assigning a single material replaces slot 0 and leaves the other two in place; it does not
    // shrink the list to one.
    EXPECT_EQ(renderer->GetMaterialCount(), 3);
    EXPECT_EQ(renderer->GetMaterialID(0), b->GetInstanceID());
    self->set_sharedMaterial(nullptr);
    EXPECT_EQ(renderer->GetMaterialCount(), 3);
    EXPECT_EQ(renderer->GetMaterialID(0), kInstanceIDNone);
    EXPECT_EQ(self->get_sharedMaterial(), nullptr);

    // A destroyed material counts as none.
    Material* gone = Material::CreateMaterial(nullptr, 0);
    // The wrapper has to be fetched while the material still exists. This material is not handed
    // to the fixture, because the test destroys it on the next line.
    Object_o* goneWrapper = WrapperOf(gone);
    DestroySingleObject(gone);
    self->set_sharedMaterial(goneWrapper);
    EXPECT_EQ(renderer->GetMaterialID(0), kInstanceIDNone);

    EXPECT_EQ(Raised([&] { self->set_sharedMaterials(nullptr); }),
              "System.NullReferenceException: material array is null");
    // The null array was refused before any slot was changed, so the count is still three.
    EXPECT_EQ(renderer->GetMaterialCount(), 3);
}

TEST_F(ManagedRendererBindings, MaterialReadsGiveTheRenderersOwnCopies)
{
    SpriteRenderer* renderer = MakeRenderer();
    auto* self = static_cast<Renderer_o*>(GetOrCreateScriptingWrapper(renderer));
    Material* a = MakeMaterial("a");
    Material* b = MakeMaterial("b");
    renderer->SetMaterialCount(2);
    // The arguments are the material's instance ID and then the slot. The two slots get different
    // materials so that their copies can be told apart by name.
    renderer->SetMaterial(a->GetInstanceID(), 0);
    renderer->SetMaterial(b->GetInstanceID(), 1);

    // Reading the material makes a copy for this renderer and stores it in slot 0 in place of a.
    // The copy was made natively, so Engine also takes it over for destruction.
    Material* copy = Engine(self->get_material());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, a);
    EXPECT_STREQ(copy->GetName(), "a (Instance)");
    EXPECT_EQ(renderer->GetMaterialID(0), copy->GetInstanceID());
    // Asked again, the same copy.
    EXPECT_EQ(self->get_material(), WrapperOf(copy));

    // Slot 0 already holds the renderer's copy and is returned as it is; slot 1 still holds b and
    // gets its copy now. Copying slot 0 again would break the first comparison below.
    vo::Array<Object_o*>* all = self->get_materials();
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->maxLength, 2u);
    EXPECT_EQ(all->Data()[0], WrapperOf(copy));
    // Only the second copy goes through Engine, as the first was already taken over above.
    Material* second = Engine(all->Data()[1]);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetName(), "b (Instance)");
    EXPECT_EQ(renderer->GetMaterialID(1), second->GetInstanceID());
}

TEST_F(ManagedRendererBindings, SortingSwitchesAndReceivers)
{
    SpriteRenderer* renderer = MakeRenderer();
    auto* self = static_cast<Renderer_o*>(GetOrCreateScriptingWrapper(renderer));

    // The order keeps its low 16 bits and reads back sign-extended.
    struct Case
    {
        // Worked through for the 16-bit store: 40000 - 65536 = -25536, and 65543 loses its high
        // bits and leaves 7. The value 32767 is the largest that comes back unchanged.
        int32_t set, read;
    } cases[] = {{5, 5}, {-5, -5}, {40000, -25536}, {65536 + 7, 7}, {32767, 32767}};
    for (const Case& c : cases)
    {
        self->set_sortingOrder(c.set);
        EXPECT_EQ(self->get_sortingOrder(), c.read) << c.set;
        // The native getter must agree with the managed one, which shows that the narrowing is in
        // the stored value and not just in the managed read.
        EXPECT_EQ(renderer->GetSortingOrder(), c.read) << c.set;
    }
    // The layer by name and by unique ID, against the tag manager's one
    // default layer (unique ID 0).
    TagManager* previousTags = GetTagManager();
    TagManager* tags = Produce<TagManager>();
    // The layer has to exist before the name is looked up, since the setter resolves "Default"
    // against this manager.
    tags->EnsureDefaultSortingLayer();
    ASSERT_TRUE(SetGameManager(kTagManager, tags));
    self->set_sortingLayerName(vo::StringNew("Default"));
    EXPECT_EQ(self->get_sortingLayerID(), 0);
    self->set_sortingLayerID(0);
    EXPECT_EQ(self->get_sortingLayerID(), 0);
    EXPECT_EQ(renderer->GetSortingLayer(), 0);
    // Puts the earlier manager back while this one still exists; the fixture destroys the test's
    // own manager at the end.
    ASSERT_TRUE(SetGameManager(kTagManager, previousTags));

    self->set_enabled(false);
    EXPECT_FALSE(renderer->GetEnabled());
    EXPECT_FALSE(self->get_enabled());
    self->set_enabled(true);
    EXPECT_TRUE(self->get_enabled());
    EXPECT_EQ(self->get_isVisible(), renderer->IsVisibleInScene());
    // Nothing is drawn in this test, so the renderer is expected to be invisible. The line above
    // would also pass if both sides were wrongly true.
    EXPECT_FALSE(self->get_isVisible());

    EXPECT_EQ(Raised([&] {
                  // Calls the native entry directly with a null receiver, because calling a C++
                  // member function through a null pointer is undefined. The function type has to
                  // match the internal call's signature.
                  reinterpret_cast<int32_t (*)(vo::Vo2ZozObject*)>(
                      vo::ResolveInternalCallOrRaise("DorodEngine.Renderer::get_sortingOrder()"))(nullptr);
              }),
              "System.NullReferenceException: ");
    // Fetched before the destruction. Destroying the game object takes its renderer along, while
    // the managed wrapper remains and must raise when it is used.
    GameObject* gameObject = renderer->GetGameObjectPtr();
    DestroyObjectHighLevel(gameObject);
    EXPECT_EQ(Raised([&] { self->set_sortingOrder(1); }), "System.NullReferenceException: ");
    EXPECT_EQ(Raised([&] { self->get_materials(); }), "System.NullReferenceException: ");
}

TEST_F(ManagedRendererBindings, FogSetByAScriptIsWhatTheLoopsRead)
{
    // Without the scene's render settings: the defaults, and a change is
    // not kept.
    ASSERT_TRUE(SetGameManager(kRenderSettings, nullptr));
    EXPECT_EQ(RenderSettings_o::get_fogMode(), 3);
    EXPECT_EQ(RenderSettings_o::get_fogDensity(), 0.01f);
    EXPECT_EQ(RenderSettings_o::get_fogStartDistance(), 0.0f);
    EXPECT_EQ(RenderSettings_o::get_fogEndDistance(), 300.0f);
    // With no settings object registered, the write has nowhere to go. It is dropped without
    // raising, and the next read still gives the default of 0.01.
    RenderSettings_o::set_fogDensity(0.5f);
    EXPECT_EQ(RenderSettings_o::get_fogDensity(), 0.01f);

    // The type is looked up by its registered name, and the test then handles the object just
    // through its GameManager base.
    const TypeRecord* type = FindTypeByName("RenderSettings");
    ASSERT_NE(type, nullptr);
    auto* settings = static_cast<GameManager*>(Own(Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault)));
    ASSERT_TRUE(SetGameManager(kRenderSettings, settings));
    Color_v color;
    // Four different channel values, so that two swapped channels would be noticed both on the
    // managed read and on the native one.
    color.r = 0.1f;
    color.g = 0.2f;
    color.b = 0.3f;
    color.a = 0.4f;
    RenderSettings_o::set_fogColor(color);
    RenderSettings_o::set_fogDensity(0.25f);
    const Color_v read = RenderSettings_o::get_fogColor();
    // The comparisons are exact: the colour is expected back as it was set, with no colour-space
    // conversion on the way.
    EXPECT_EQ(read.r, 0.1f);
    EXPECT_EQ(read.g, 0.2f);
    EXPECT_EQ(read.b, 0.3f);
    EXPECT_EQ(read.a, 0.4f);
    EXPECT_EQ(RenderSettings_o::get_fogDensity(), 0.25f);

    // Taken after the setters, so it shows what a render loop asking now would get. The mode was
    // not set by the script and still reads 3, the same as without a settings object.
    const RenderSettingsLighting loops = GetRenderSettingsLighting();
    EXPECT_EQ(loops.fogColor.r, 0.1f);
    EXPECT_EQ(loops.fogColor.g, 0.2f);
    EXPECT_EQ(loops.fogColor.b, 0.3f);
    EXPECT_EQ(loops.fogColor.a, 0.4f);
    EXPECT_EQ(loops.fogDensity, 0.25f);
    EXPECT_EQ(loops.fogMode, 3);
    // Unregisters the settings before the fixture destroys them. Reads then fall back to 0.01, so
    // the 0.25 lived in the object and not in a global.
    ASSERT_TRUE(SetGameManager(kRenderSettings, nullptr));
    EXPECT_EQ(RenderSettings_o::get_fogDensity(), 0.01f);
}

TEST_F(ManagedRendererBindings, QualitySettingsOfTheCurrentLevel)
{
    // Without quality settings: nothing to set, no samples.
    ASSERT_TRUE(SetGameManager(kQualitySettingsManager, nullptr));
    // With no manager registered this must neither raise nor crash. The value cannot be seen
    // later, as the test sets the count to 0 before trying again.
    QualitySettings_o::set_vSyncCount(2);
    EXPECT_EQ(QualitySettings_o::get_antiAliasing(), 0);

    QualitySettings* settings = Produce<QualitySettings>();
    ASSERT_TRUE(SetGameManager(kQualitySettingsManager, settings));
    // Written straight into the current level, so the managed getter has to read that level. The
    // sync count starts at 0 so that the 2 set by the script stands out.
    settings->GetCurrentWritable().antiAliasing = 4;
    settings->GetCurrentWritable().vSyncCount = 0;
    EXPECT_EQ(QualitySettings_o::get_antiAliasing(), 4);
    QualitySettings_o::set_vSyncCount(2);
    EXPECT_EQ(settings->GetCurrent().vSyncCount, 2);
    // Unregistered while the object still exists, as the fixture destroys it after the test.
    ASSERT_TRUE(SetGameManager(kQualitySettingsManager, nullptr));
}

TEST_F(ManagedRendererBindings, ShadersAreFoundByName)
{
    // A null name yields -1 and raises nothing.
    EXPECT_EQ(Shader_o::PropertyToID(nullptr), -1);
    // Without a mapper there is nothing to search, and Find must answer null and not fail.
    ASSERT_TRUE(SetGameManager(kScriptMapper, nullptr));
    EXPECT_EQ(Shader_o::Find(vo::StringNew("Sprites/Default")), nullptr);

    ScriptMapper* mapper = Produce<ScriptMapper>();
    Shader* shader = Produce<Shader>();
    // The shader itself has no name set here. It is found by the name given at registration, which
    // is the string Find is called with below.
    ASSERT_TRUE(mapper->AddShader(PPtr<Shader>(shader), "Test/Flat"));
    ASSERT_TRUE(SetGameManager(kScriptMapper, mapper));

    Shader_o* found = Shader_o::Find(vo::StringNew("Test/Flat"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->klass, Shader_o::vo_Class());
    // The wrapper has to lead back to the very shader that was registered, not to a copy of it.
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(found), shader);
    EXPECT_EQ(Shader_o::Find(vo::StringNew("Test/Missing")), nullptr);
    // A shader without a compiled form is not supported.
    EXPECT_EQ(found->get_isSupported(), shader->IsSupported());
    // States the value outright, since the comparison above would also hold if both sides said
    // true.
    EXPECT_FALSE(found->get_isSupported());

    // The mapper is unregistered before the shader is destroyed, so no lookup by name can reach a
    // dead shader through it.
    ASSERT_TRUE(SetGameManager(kScriptMapper, nullptr));
    DestroySingleObject(shader);
    // The wrapper outlives the engine shader, and using it raises a null reference exception
    // instead of touching freed memory.
    EXPECT_EQ(Raised([&] { found->get_isSupported(); }), "System.NullReferenceException: ");
}
} // namespace
