// The engine's class tree as registered at start-up: every class of the
// table with its ClassID, name, namespace, base, flags, callbacks and
// attributes; the depth-first numbering over it; producing objects by class;
// and the module interface slots.
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Engine/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"

#include "Modules/Audio/Public/IAudio.h"
#include "Modules/Physics/IPhysics.h"
#include "Modules/Physics/IRaycast.h"
#include "Modules/Physics2D/IPhysics2D.h"
#include "Modules/TextRendering/ITextRendering.h"
#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/GI/IEnlighten.h"
#include "Runtime/Graphics/ICaptureScreenshot.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IIMGUI.h"
#include "Runtime/ParticleSystem/IParticleSystem.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// What a class's registration image must carry: no attribute, exactly one of the type that
// GetUntraversedClassAttributeType returns, or exactly one of a different type. Only
// MonoBehaviour's row uses the last kind.
enum AttributeKind
{
    kNone,
    kShared,
    kOwn
};

// One expected class. Tests find the registered record by classID and compare the other fields
// with it, except callbacks and attribute, which are compared with a captured registration image.
struct ClassRow
{
    // Unique key of the row; the values are sparse, so a row's position says nothing about its ID.
    int32_t classID;
    const char* name;
    const char* classNamespace;
    const char* baseName;
    bool isAbstract;
    bool isFinal;
    // "I" initialise, "P" post-initialise, "C" clean-up callback.
    const char* callbacks;
    AttributeKind attribute;
};

// Written out from the class table, its callback list and its attribute list.
const ClassRow kClassTable[] = {
    {0, "Object", "", "", true, false, "", kNone},
    {1, "GameObject", "", "EditorExtension", false, false, "IC", kNone},
    {2, "Component", "Dorod", "EditorExtension", false, false, "", kNone},
    {3, "LevelGameManager", "", "GameManager", true, false, "", kNone},
    {4, "Transform", "", "Component", false, false, "IC", kNone},
    {5, "TimeManager", "", "GlobalGameManager", false, false, "", kNone},
    {6, "GlobalGameManager", "", "GameManager", true, false, "", kNone},
    {8, "Behaviour", "", "Component", true, false, "IC", kNone},
    {9, "GameManager", "", "Object", true, false, "", kNone},
    {11, "AudioManager", "", "GlobalGameManager", false, false, "IC", kNone},
    {12, "ParticleAnimator", "", "Component", false, false, "IC", kNone},
    {13, "InputManager", "", "GlobalGameManager", false, false, "IC", kNone},
    {15, "EllipsoidParticleEmitter", "", "ParticleEmitter", false, false, "IC", kNone},
    {18, "EditorExtension", "", "Object", true, false, "", kNone},
    {19, "Physics2DSettings", "", "GlobalGameManager", false, false, "IC", kNone},
    {20, "Camera", "", "Behaviour", false, true, "IC", kNone},
    {21, "Material", "", "NamedObject", false, false, "IC", kNone},
    {23, "MeshRenderer", "", "Renderer", false, true, "IC", kNone},
    {25, "Renderer", "", "Component", true, false, "IPC", kNone},
    {26, "ParticleRenderer", "", "Renderer", false, false, "I", kNone},
    {27, "Texture", "", "NamedObject", true, false, "IC", kShared},
    {28, "Texture2D", "", "Texture", false, false, "IC", kShared},
    {30, "GraphicsSettings", "", "GlobalGameManager", false, false, "IC", kNone},
    {33, "MeshFilter", "", "Component", false, false, "IC", kNone},
    {43, "Mesh", "", "NamedObject", false, false, "", kShared},
    {47, "QualitySettings", "", "GlobalGameManager", false, false, "IC", kNone},
    {48, "Shader", "", "NamedObject", false, false, "", kNone},
    {49, "TextAsset", "", "NamedObject", false, false, "", kNone},
    {50, "Rigidbody2D", "", "Component", false, true, "IC", kNone},
    {53, "Collider2D", "", "Behaviour", true, false, "IC", kNone},
    {54, "Rigidbody", "", "Component", false, true, "IC", kNone},
    {55, "PhysicsManager", "", "GlobalGameManager", false, false, "IC", kNone},
    {56, "Collider", "", "Component", true, false, "IC", kNone},
    {57, "Joint", "Dorod", "Component", true, false, "", kNone},
    {58, "CircleCollider2D", "", "Collider2D", false, true, "", kNone},
    {59, "HingeJoint", "Dorod", "Joint", false, true, "", kNone},
    {60, "PolygonCollider2D", "", "Collider2D", false, true, "I", kNone},
    {61, "BoxCollider2D", "", "Collider2D", false, true, "I", kNone},
    {64, "MeshCollider", "", "Collider", false, true, "IC", kNone},
    {65, "BoxCollider", "", "Collider", false, true, "", kNone},
    {68, "EdgeCollider2D", "", "Collider2D", false, true, "", kNone},
    {74, "AnimationClip", "", "Motion", false, false, "IC", kNone},
    {78, "TagManager", "", "GlobalGameManager", false, true, "", kShared},
    {81, "AudioListener", "", "AudioBehaviour", false, false, "IC", kNone},
    {82, "AudioSource", "", "AudioBehaviour", false, false, "IC", kNone},
    {83, "AudioClip", "", "SampleClip", false, false, "IC", kNone},
    {84, "RenderTexture", "", "Texture", false, false, "", kShared},
    {88, "ParticleEmitter", "", "Component", true, false, "IC", kNone},
    {89, "Cubemap", "", "Texture2D", false, false, "", kShared},
    {90, "Avatar", "", "NamedObject", false, false, "IC", kNone},
    {91, "AnimatorController", "", "RuntimeAnimatorController", false, false, "I", kNone},
    {92, "GUILayer", "", "Behaviour", false, false, "IC", kNone},
    {93, "RuntimeAnimatorController", "", "NamedObject", true, false, "C", kNone},
    {94, "ScriptMapper", "", "GlobalGameManager", false, false, "", kNone},
    {95, "Animator", "", "Behaviour", false, false, "IC", kNone},
    {98, "DelayedCallManager", "", "GlobalGameManager", false, false, "", kNone},
    {104, "RenderSettings", "", "LevelGameManager", false, false, "IPC", kNone},
    {108, "Light", "", "Behaviour", false, true, "IC", kNone},
    {114, "MonoBehaviour", "", "Behaviour", false, true, "IC", kOwn},
    {115, "MonoScript", "", "TextAsset", false, false, "", kShared},
    {116, "MonoManager", "", "GlobalGameManager", false, false, "", kNone},
    {117, "Texture3D", "", "Texture", false, false, "", kShared},
    {120, "LineRenderer", "", "Renderer", false, false, "IC", kNone},
    {128, "Font", "TextRendering", "NamedObject", false, false, "IC", kNone},
    {129, "PlayerSettings", "", "GlobalGameManager", false, false, "IPC", kNone},
    {130, "NamedObject", "", "EditorExtension", true, false, "", kNone},
    {133, "GUIElement", "", "Behaviour", true, false, "", kNone},
    {135, "SphereCollider", "", "Collider", false, true, "", kNone},
    {141, "BuildSettings", "", "GlobalGameManager", false, false, "", kNone},
    {142, "AssetBundle", "", "NamedObject", false, false, "", kShared},
    {147, "ResourceManager", "", "GlobalGameManager", false, false, "", kShared},
    {149, "NetworkManager", "", "GlobalGameManager", false, false, "IC", kShared},
    {150, "PreloadData", "", "NamedObject", false, false, "", kShared},
    {155, "MasterServerInterface", "", "GlobalGameManager", false, false, "", kNone},
    {157, "LightmapSettings", "", "LevelGameManager", false, false, "IC", kNone},
    {180, "AudioBehaviour", "", "Behaviour", true, false, "", kNone},
    {187, "Texture2DArray", "", "Texture", false, false, "", kShared},
    {188, "CubemapArray", "", "Texture", false, false, "", kShared},
    {198, "ParticleSystem", "", "Component", false, true, "IC", kNone},
    {199, "ParticleSystemRenderer", "", "Renderer", false, true, "IC", kNone},
    {207, "Motion", "", "NamedObject", true, false, "", kNone},
    {212, "SpriteRenderer", "", "Renderer", false, true, "IC", kNone},
    {213, "Sprite", "", "NamedObject", false, false, "", kNone},
    {222, "CanvasRenderer", "UI", "Component", false, true, "IC", kNone},
    {223, "Canvas", "UI", "Behaviour", false, true, "IC", kNone},
    {224, "RectTransform", "UI", "Transform", false, true, "IC", kNone},
    {225, "CanvasGroup", "UI", "Behaviour", false, true, "IC", kNone},
    {229, "AnchoredJoint2D", "", "Joint2D", true, false, "", kNone},
    {230, "Joint2D", "", "Behaviour", true, false, "IC", kNone},
    {232, "DistanceJoint2D", "", "AnchoredJoint2D", false, true, "", kNone},
    {233, "HingeJoint2D", "", "AnchoredJoint2D", false, true, "", kNone},
    {240, "AudioMixer", "", "NamedObject", false, false, "", kNone},
    {258, "LightProbes", "", "NamedObject", false, false, "IC", kNone},
    {271, "SampleClip", "", "NamedObject", false, false, "IC", kNone},
    {272, "AudioMixerSnapshot", "", "NamedObject", false, false, "", kNone},
    {273, "AudioMixerGroup", "", "NamedObject", false, false, "", kNone},
    {300, "RuntimeInitializeOnLoadManager", "", "GlobalGameManager", false, false, "IC", kNone},
    {301, "CloudWebServicesManager", "", "GlobalGameManager", false, false, "", kNone},
    {310, "DorodConnectSettings", "", "GlobalGameManager", false, false, "", kNone},
    {320, "PlayableDirector", "", "Behaviour", false, false, "IC", kNone},
    {687078895, "SpriteAtlas", "", "NamedObject", false, false, "", kNone},
    {1480428607, "LowerResBlitTexture", "", "Texture", false, false, "", kShared},
};

// A type that has an ID and a name but no base, factory or size. Its rows stay out of kClassTable
// because the class checks there expect a factory and an index inside Object's range.
struct NonObjectRow
{
    int32_t classID;
    const char* name;
};

// These twelve rows are part of two totals checked further down, 114 records and 115 runtime
// types, so a change to the set of non-object types has to be carried into both.
const NonObjectRow kNonObjectTypes[] = {
    {100000, "int"},       {100001, "bool"},       {100002, "float"},
    {100003, "MonoObject"}, {100004, "Collision"}, {100005, "Vector3f"},
    {100006, "RootMotionData"}, {100007, "Collision2D"}, {100008, "AudioMixerLiveUpdateFloat"},
    {100009, "AudioMixerLiveUpdateBool"}, {100010, "Polygon2D"}, {100011, "void"},
};

// The object system's start-up, once per executable, the way the player does it.
void StartObjectSystemOnce()
{
    StartEngineClassesForTests();
}

// Shares one started class registry between its tests: the static set-up runs before the suite's
// first test, not before each one. Tests therefore have to leave the registry as they found it,
// which is why every object they produce is destroyed again.
class EngineClassesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartObjectSystemOnce(); }

    // Every registered record: the 100 classes and the 12 non-object types.
    static std::vector<const TypeRecord*> AllRecords()
    {
        // The records come in table order, classes first and non-object types after them, so the
        // range test also pairs types from unrelated trees.
        std::vector<const TypeRecord*> records;
        for (const ClassRow& row : kClassTable)
            records.push_back(FindTypeByClassID(row.classID));
        for (const NonObjectRow& row : kNonObjectTypes)
            records.push_back(FindTypeByClassID(row.classID));
        return records;
    }

    // The slow reference answer for the range test: follow base pointers from type to the root.
    // The walk starts at type itself, so a type counts as derived from itself. Camera passes
    // Behaviour, Component, EditorExtension and Object, so it reaches Behaviour on the second
    // step; asked for Renderer, it runs off the root and gives false.
    static bool WalkBasesReaches(const TypeRecord* type, const TypeRecord* ancestor)
    {
        for (const TypeRecord* t = type; t != nullptr; t = t->base)
            if (t == ancestor)
                return true;
        return false;
    }
};

TEST_F(EngineClassesTest, EveryClassOfTheTableIsRegisteredAsTheTableSays)
{
    for (const ClassRow& row : kClassTable)
    {
        // Adds the class name to any failure message, since the loop runs the same checks for each
        // row.
        SCOPED_TRACE(row.name);
        const TypeRecord* type = FindTypeByClassID(row.classID);
        ASSERT_NE(type, nullptr);
        // Compares addresses, not contents: the lookup by ID and the lookup by name must lead to
        // the same record.
        EXPECT_EQ(FindTypeByName(row.name), type);
        EXPECT_STREQ(type->className, row.name);
        EXPECT_STREQ(type->classNamespace, row.classNamespace);
        EXPECT_EQ(type->classID, row.classID);
        EXPECT_EQ(type->isAbstract != 0, row.isAbstract);
        EXPECT_EQ(type->isFinal != 0, row.isFinal);
        EXPECT_EQ(type->reservedFlags[0], 0);
        EXPECT_EQ(type->reservedFlags[1], 0);
        // Only Object has an empty base name. For other rows the base is looked up by name once
        // everything is registered, so a row may come before its base, as LevelGameManager (3)
        // does before GameManager (9).
        if (row.baseName[0] == '\0')
            EXPECT_EQ(type->base, nullptr);
        else
            EXPECT_EQ(type->base, FindTypeByName(row.baseName));
        // Every class but Object (registered by the object system without
        // one) has a factory; an abstract one answers null.
        if (row.classID != 0)
        {
            EXPECT_TRUE(type->HasFactory());
            EXPECT_GT(type->size, 0);
        }
        // The unassigned value here would mean that the numbering pass did not reach this class,
        // and range tests on it would have no meaning.
        EXPECT_NE(type->runtimeTypeIndex, kRuntimeTypeIndexUnassigned);
    }
    // Most IDs in the table are at most 320, but this one is far larger, so the lookup by ID has
    // to cope with widely spread values.
    EXPECT_EQ(FindTypeByClassID(1480428607), FindTypeByName("LowerResBlitTexture"));
}

TEST_F(EngineClassesTest, NonObjectTypesAreRootsOfTheirOwnTrees)
{
    const TypeRecord* object = TypeOf<Object>();
    for (const NonObjectRow& row : kNonObjectTypes)
    {
        SCOPED_TRACE(row.name);
        const TypeRecord* type = FindTypeByClassID(row.classID);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(FindTypeByName(row.name), type);
        EXPECT_EQ(type->base, nullptr);
        EXPECT_FALSE(type->HasFactory());
        EXPECT_STREQ(type->classNamespace, "");
        EXPECT_EQ(type->size, 0);
        // The count includes the type itself, so a type with nothing derived from it has 1, not 0.
        EXPECT_EQ(type->descendantCount, 1u);
        EXPECT_FALSE(type->IsDerivedFrom(object));
        // Object's tree takes the indices from 0 to descendantCount - 1, which is 0 to 102. An
        // index of 103 or more therefore lies outside it, and that is what keeps these types from
        // passing as objects.
        EXPECT_GE(type->runtimeTypeIndex, object->descendantCount);
    }
    // Object's tree holds 103 types and the non-object types add 12, which gives 115. A type
    // registered beyond these fails here even if no row mentions it.
    EXPECT_EQ(GetTypeRegistry().GetRuntimeTypeCount(), 115u);
}

// The registration images, captured instead of registered: the class
// callbacks and attributes are not visible on the records.
TEST_F(EngineClassesTest, RegistrationImagesCarryTheListedCallbacksAndAttributes)
{
    // Keyed by ClassID, so two images with the same ID would collapse into one entry and show up
    // as a wrong size below.
    std::map<int32_t, TypeRegistrationDesc> images;
    // While a capture is set, the register functions hand their image to this callback, so they
    // can run again after start-up. The lambda captures nothing, as a plain function pointer
    // requires, and gets the map through userData. The capture must be cleared after the list has
    // run, because the map is a local of this test.
    SetEngineClassCapture(
        [](const TypeRegistrationDesc& desc, void* userData) {
            (*static_cast<std::map<int32_t, TypeRegistrationDesc>*>(userData))[desc.init.classID] = desc;
        },
        &images);
// Turns each name in the class list into a call: EditorExtension becomes
// RegisterClass_EditorExtension();. Going through the list means that a newly listed class is
// captured without an edit here, though the expected count below changes.
#define DOROD_CALL_REGISTER_CLASS(NAME) RegisterClass_##NAME();
    DOROD_ENGINE_CLASS_LIST(DOROD_CALL_REGISTER_CLASS)
#undef DOROD_CALL_REGISTER_CLASS
    SetEngineClassCapture(nullptr, nullptr);

    // Object is not among the images because the object system registers it separately. The 102
    // images and Object make up the 103 types that the numbering test expects in Object's tree.
    ASSERT_EQ(images.size(), 102u);
    // Stays null unless the loop reaches the kOwn row, so the null check after the loop also
    // proves that MonoBehaviour's attribute was looked at.
    const TypeRecord* monoAttribute = nullptr;
    for (const ClassRow& row : kClassTable)
    {
        if (row.classID == 0)
            continue;
        SCOPED_TRACE(row.name);
        ASSERT_EQ(images.count(row.classID), 1u);
        const TypeRegistrationDesc& desc = images[row.classID];
        // The image points at the very record that start-up registered, so the checks below can
        // compare image and record through desc.type.
        EXPECT_EQ(desc.type, FindTypeByClassID(row.classID));
        // Both sides are reduced to a bool, so a missing callback fails just like an unexpected
        // one. Renderer's "IPC" demands all three callbacks, ParticleRenderer's "I" demands the
        // first and no others, and an empty string demands none.
        EXPECT_EQ(desc.initializeClass != nullptr, std::strchr(row.callbacks, 'I') != nullptr);
        EXPECT_EQ(desc.postInitializeClass != nullptr, std::strchr(row.callbacks, 'P') != nullptr);
        EXPECT_EQ(desc.cleanupClass != nullptr, std::strchr(row.callbacks, 'C') != nullptr);
        // The registered record carries the same attributes as the image.
        EXPECT_EQ(desc.type->attributeCount, desc.init.attributeCount);
        // This compares the array pointers, although the image was made by a later call than the
        // one that filled the record. The attribute array must therefore live beyond the call and
        // be the same one each time, not built anew per registration.
        EXPECT_EQ(desc.type->attributes, desc.init.attributes);
        switch (row.attribute)
        {
            case kNone:
                EXPECT_EQ(desc.init.attributeCount, 0u);
                break;
            case kShared:
                ASSERT_EQ(desc.init.attributeCount, 1u);
                EXPECT_EQ(desc.init.attributes[0].type, GetUntraversedClassAttributeType());
                break;
            case kOwn:
                ASSERT_EQ(desc.init.attributeCount, 1u);
                // Kept for the comparison after the loop, because nothing in the row says which
                // type this attribute has.
                monoAttribute = desc.init.attributes[0].type;
                break;
        }
    }
    // The shared attribute and MonoBehaviour's are distinct kinds, neither
    // registered.
    ASSERT_NE(monoAttribute, nullptr);
    // The kOwn branch checks only the number of attributes, so without this line MonoBehaviour
    // could carry the shared attribute unnoticed.
    EXPECT_NE(monoAttribute, GetUntraversedClassAttributeType());
    EXPECT_STREQ(GetUntraversedClassAttributeType()->className, "[UNREGISTERED]");
    EXPECT_EQ(GetUntraversedClassAttributeType()->classID, -1);
    EXPECT_STREQ(monoAttribute->className, "[UNREGISTERED]");
}

// A parent is numbered before its children, and siblings go by name. Under Object, EditorExtension
// sorts before GameManager and gets 1; under EditorExtension, Component sorts before GameObject
// and NamedObject and gets 2. A new sibling that sorts earlier would shift these numbers.
TEST_F(EngineClassesTest, NumberingStartsAtObjectThenChildrenByName)
{
    const TypeRecord* object = TypeOf<Object>();
    EXPECT_EQ(object->runtimeTypeIndex, 0u);
    // Object itself plus the 102 classes below it. This number changes whenever an engine class is
    // added or removed.
    EXPECT_EQ(object->descendantCount, 103u);
    EXPECT_EQ(FindTypeByName("EditorExtension")->runtimeTypeIndex, 1u);
    EXPECT_EQ(FindTypeByName("Component")->runtimeTypeIndex, 2u);
    // The C++ type and the registered name must lead to one record. The lookup takes the bare
    // name, although the class sits in the Dorod namespace.
    EXPECT_EQ(TypeOf<Dorod::Component>(), FindTypeByName("Component"));
}

// Checks the quick index comparison against the walk over the bases for all 114 x 114 = 12996
// ordered pairs, including each type with itself. The inner checks use ASSERT so that a broken
// numbering stops at the first wrong pair and does not report thousands.
TEST_F(EngineClassesTest, RangeTestAgreesWithWalkingTheBasesForEveryPair)
{
    const std::vector<const TypeRecord*> records = AllRecords();
    // The 102 rows of the class table plus the 12 non-object rows.
    ASSERT_EQ(records.size(), 114u);
    for (const TypeRecord* ancestor : records)
    {
        ASSERT_NE(ancestor, nullptr);
        for (const TypeRecord* type : records)
        {
            ASSERT_EQ(type->IsDerivedFrom(ancestor), WalkBasesReaches(type, ancestor))
                << type->className << " against " << ancestor->className;
            // The same question asked from the base's side, with only an index for the other type,
            // so both forms must give one answer.
            ASSERT_EQ(ancestor->IsBaseOf(type->runtimeTypeIndex), WalkBasesReaches(type, ancestor));
        }
        // The unset index must fall outside every range, even Object's, which starts at 0.
        // Otherwise an object without an index yet would pass as an instance of some class.
        EXPECT_FALSE(ancestor->IsBaseOf(kObjectTypeIndexUnset)) << ancestor->className;
    }
}

// Leaving out an abstract class must not cut off what derives from it: HingeJoint2D has to be
// found although AnchoredJoint2D, Joint2D and Behaviour above it are all dropped.
TEST_F(EngineClassesTest, NonAbstractBehavioursLeaveOutTheAbstractOnes)
{
    const TypeRecord* behaviour = FindTypeByName("Behaviour");
    dynamic_array<const TypeRecord*> derived(kMemTempAlloc);
    // The last argument asks for non-abstract classes only.
    FindAllDerivedClasses(behaviour, derived, true);

    std::vector<std::string> names;
    for (size_t i = 0; i < derived.size(); ++i)
        names.push_back(derived[i]->className);
    // These six are all the abstract rows at or below Behaviour in the table.
    for (const char* abstractName : {"Behaviour", "Collider2D", "Joint2D", "AnchoredJoint2D", "GUIElement", "AudioBehaviour"})
        EXPECT_EQ(std::count(names.begin(), names.end(), abstractName), 0) << abstractName;

    // The expected number is worked out from the table, so a new Behaviour row needs no edit here.
    size_t expected = 0;
    for (const ClassRow& row : kClassTable)
    {
        const TypeRecord* type = FindTypeByClassID(row.classID);
        if (!row.isAbstract && WalkBasesReaches(type, behaviour))
        {
            ++expected;
            // A count of exactly 1 catches a class that is missing as well as one that is listed
            // twice.
            EXPECT_EQ(std::count(names.begin(), names.end(), row.name), 1) << row.name;
        }
    }
    // The loop above finds only missing or repeated names; equal sizes also rule out extra ones.
    EXPECT_EQ(names.size(), expected);
}

TEST_F(EngineClassesTest, ProducingEachClassGivesAnObjectOfThatClassOrNullWhenAbstract)
{
    const TypeRecord* object = TypeOf<Object>();
    for (const ClassRow& row : kClassTable)
    {
        SCOPED_TRACE(row.name);
        const TypeRecord* type = FindTypeByClassID(row.classID);
        Object* produced = Object::Produce(object, type, 0, kMemBaseObject, kCreateObjectDefault);
        // An abstract class yields null, so there is nothing to check or destroy. Object's own row
        // ends here too, which is why the base used further down is never null.
        if (row.isAbstract)
        {
            EXPECT_EQ(produced, nullptr);
            continue;
        }
        ASSERT_NE(produced, nullptr);
        EXPECT_EQ(produced->GetType(), type);
        // The index stored in the object must match its record, since range tests on objects
        // depend on it.
        EXPECT_EQ(produced->GetRuntimeTypeIndex(), type->runtimeTypeIndex);
        EXPECT_TRUE(produced->IsDerivedFrom(type->base));
        // Producing an object also enters it in the object registry under its instance ID; the
        // last check of the loop expects that entry to be gone after destruction.
        EXPECT_EQ(FindObjectInRegistry(produced->GetInstanceID()), produced);
        // MonoBehaviour is the one class expected to need a script for its wrapper and to have a
        // layout that varies per object.
        const bool isScript = std::strcmp(row.name, "MonoBehaviour") == 0;
        EXPECT_EQ(produced->NeedsScriptForWrapper(), isScript);
        EXPECT_EQ(produced->HasPerObjectLayout(), isScript);
        // The ID is copied out first, because produced must not be dereferenced once the object is
        // destroyed.
        const InstanceID id = produced->GetInstanceID();
        DestroySingleObject(produced);
        EXPECT_EQ(FindObjectInRegistry(id), nullptr);
    }
}

TEST_F(EngineClassesTest, TypeTreeRootIsTypedByTheClassWhoseTransferRuns)
{
    // Classes that keep Behaviour's transfer give a root typed "Behaviour".
    struct Case
    {
        const char* className;
        const char* rootType;
    };
    for (const Case& c : {Case{"GUILayer", "Behaviour"}, Case{"AudioListener", "Behaviour"},
                          Case{"RenderTexture", "RenderTexture"}, Case{"Camera", "Camera"}})
    {
        SCOPED_TRACE(c.className);
        Object* produced =
            Object::Produce(TypeOf<Object>(), FindTypeByName(c.className), 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(produced, nullptr);
        // Each case gets a fresh tree, so the root that is read below can come only from this
        // object's transfer.
        TypeTree tree;
        TypeTreeGenerator generator(0, tree);
        produced->VirtualRedirectTransfer(generator);
        // The root's name is the same for every class; only its type tells whose transfer ran.
        EXPECT_STREQ(tree.Root().Name(), "Base");
        EXPECT_STREQ(tree.Root().Type(), c.rootType);
        // A root without children would mean that the transfer wrote no fields at all.
        EXPECT_FALSE(tree.Root().FirstChild().IsNull());
        DestroySingleObject(produced);
    }
}

// A component without an enabled state still reports itself as enabled, and SetEnabled(false) on
// it only logs a warning. Behaviours have the state; the cases cover a direct child of Behaviour,
// a script and a collider further down.
TEST_F(EngineClassesTest, EnabledStateOfComponentsAndBehaviours)
{
    const TypeRecord* component = TypeOf<Dorod::Component>();
    struct Case
    {
        const char* name;
        bool hasEnabledState;
    };
    // RectTransform: the warning names the class without its namespace.
    for (const Case& c : {Case{"Transform", false}, Case{"RectTransform", false}, Case{"MeshFilter", false},
                          Case{"Camera", true}, Case{"MonoBehaviour", true}, Case{"BoxCollider2D", true}})
    {
        SCOPED_TRACE(c.name);
        Object* produced = Object::Produce(component, FindTypeByName(c.name), 0, kMemBaseObject, kCreateObjectDefault);
        // The cast result is used for the component calls, while produced keeps the Object pointer
        // needed for destruction.
        Dorod::Component* instance = ObjectCast<Dorod::Component>(produced);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->HasEnabledState(), c.hasEnabledState);
        EXPECT_TRUE(instance->GetEnabled());
        EXPECT_EQ(instance->GetMessageMask(), 0u);
        if (!c.hasEnabledState)
        {
            // Capture starts just before the call and ends with this block, so messages from
            // producing or destroying the object are not counted.
            LogCapture log;
            instance->SetEnabled(false);
            const std::string expected = std::string("Component of class '") + c.name +
                                         "' does not support SetEnabled calls. Do not call SetEnabled on this class.";
            // The first check wants the exact warning once; the next wants one message in total,
            // so an additional message of another kind fails as well.
            EXPECT_EQ(log.Count(LogType_Warning, expected), 1u);
            ASSERT_EQ(log.Count(), 1u);
            EXPECT_EQ(log.Entries()[0].instanceID, instance->GetInstanceID());
            // The refused call must leave the reported state unchanged.
            EXPECT_TRUE(instance->GetEnabled());
        }
        DestroySingleObject(produced);
    }
}

// Start-up has already registered the classes, so this call must log its error and change nothing;
// the lookups by ID and by name still have to agree afterwards.
TEST_F(EngineClassesTest, SecondRegistrationIsRefusedWithAnError)
{
    LogCapture log;
    RegisterEngineClasses();
    EXPECT_EQ(log.Count(LogType_Error,
                        "RegisterEngineClasses was called twice; the engine classes are already registered."),
              1u);
    EXPECT_EQ(FindTypeByClassID(4), FindTypeByName("Transform"));
}

template<class Interface>
class TestModule : public Interface
{
};

// The capture interface has operations of its own to fill.
template<>
class TestModule<ICaptureScreenshot> : public ICaptureScreenshot
{
public:
    bool IsCaptureRequested() override { return false; }
    void CaptureScreenshot() override {}
};

template<>
class TestModule<TextRendering::ITextRendering> : public TextRendering::ITextRendering
{
public:
    // The overrides here return neutral values. The slot tests compare addresses only and call
    // none of them, so the results carry no meaning.
    TextRendering::TextMeshGenerator* GetGenerator(const uint16_t*, int32_t, TextRendering::Font*,
                                                   const TextRendering::TextMeshSettings&) override
    {
        return nullptr;
    }
    Vector2f GetCursorPosition(const TextRendering::TextMeshGenerator&, const Rectf&, int32_t) override
    {
        return Vector2f(0, 0);
    }
    int32_t GetCursorIndexAtPosition(const TextRendering::TextMeshGenerator&, const Rectf&, const Vector2f&) override
    {
        return 0;
    }
    void Flush() override {}
    int32_t GetFittingCharacterCount(TextRendering::Font&, const uint16_t*, int32_t, int32_t, int32_t, float) override
    {
        return 0;
    }
};

// So has the GUI's.
template<>
class TestModule<IIMGUI> : public IIMGUI
{
public:
    bool DoGUI(int32_t, ControlIDState&, int32_t, int32_t, ScriptingMethodPtr, ScriptingObjectPtr, InstanceID) override
    {
        return false;
    }
    void AddGUIBehaviour(BehaviourNode&) override {}
    ScriptingClassPtr GetGUIStyleClass() override { return nullptr; }
    int32_t GetGUITargetDisplayMask(ScriptingClassPtr) override { return 1; }
    ControlIDState& GetBehaviourObjectState(InstanceID) override { return m_State; }
    void ForgetBehaviourObjectState(InstanceID) override {}

private:
    // GetBehaviourObjectState returns a reference, so the stub needs a real object that lives as
    // long as it does.
    ControlIDState m_State;
};

// A module's class start-up may fill its slot (the 3D physics manager fills
// the raycast slot) when an earlier test started the engine's classes, so
// each check starts from a cleared slot and puts back what it found.
template<class Interface>
void CheckSlot(Interface* (*getter)(), void (*setter)(Interface*))
{
    // Interface is deduced from both function pointers, so a getter paired with the setter of
    // another interface does not compile. The checks use EXPECT so that a failure still runs on to
    // the last line, which restores the slot.
    Interface* const found = getter();
    setter(nullptr);
    EXPECT_EQ(getter(), nullptr);
    // The module is a local, so the slot must stop pointing at it before this function returns.
    TestModule<Interface> module;
    setter(&module);
    EXPECT_EQ(getter(), &module);
    setter(nullptr);
    EXPECT_EQ(getter(), nullptr);
    // May well be null, in which case the slot simply stays empty.
    setter(found);
}

// Slots need no object system; plain tests.
TEST(ModuleInterfaceSlots, EachSlotIsNullUntilSetAndAfterClearing)
{
    CheckSlot(&GetAudioModule, &SetAudioModule);
    CheckSlot(&GetCaptureScreenshot, &SetCaptureScreenshot);
    CheckSlot(&GetEnlightenRuntimeManager, &SetEnlightenRuntimeManager);
    CheckSlot(&GetIMGUIModule, &SetIMGUIModule);
    CheckSlot(&GetParticleSystemModule, &SetParticleSystemModule);
    CheckSlot(&GetPhysicsModule, &SetPhysicsModule);
    CheckSlot(&GetPhysicsManager2D, &SetPhysicsManager2D);
    CheckSlot(&GetRaycastInterface, &SetRaycastInterface);
    CheckSlot(&GetTextRenderingModule, &SetTextRenderingModule);
}

// Fills one slot and checks that three others still hold what they held before. They are compared
// with the values found at the start, not with null, because earlier tests may have left modules
// in them.
TEST(ModuleInterfaceSlots, SlotsAreIndependent)
{
    IPhysics* const foundPhysics = GetPhysicsModule();
    IPhysics2D* const found2D = GetPhysicsManager2D();
    IRaycast* const foundRaycast = GetRaycastInterface();
    IAudio* const foundAudio = GetAudioModule();
    TestModule<IPhysics> physics;
    SetPhysicsModule(&physics);
    EXPECT_EQ(GetPhysicsManager2D(), found2D);
    EXPECT_EQ(GetRaycastInterface(), foundRaycast);
    EXPECT_EQ(GetAudioModule(), foundAudio);
    // Must run before physics goes out of scope, or the slot would keep a dangling pointer. The
    // checks above use EXPECT, so a failure cannot skip this line.
    SetPhysicsModule(foundPhysics);
}
} // namespace
