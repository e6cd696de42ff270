// The sample game's skeletons (Samples/SpaceShooter/Skeletons, written by
// Tools/make_skeletons.py): the generator rewrites the committed bytes, and
// each skeleton read from its JSON text and from its binary file through the
// sample's atlas gives the same data and the same poses.
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/AnimationState.h"
#include "Managed/SkeletalAnimation/Core/AnimationStateData.h"
#include "Managed/SkeletalAnimation/Core/Atlas.h"
#include "Managed/SkeletalAnimation/Core/AtlasPage.h"
#include "Managed/SkeletalAnimation/Core/AtlasRegion.h"
#include "Managed/SkeletalAnimation/Core/AttachmentTimeline.h"
#include "Managed/SkeletalAnimation/Core/BoundingBoxAttachment.h"
#include "Managed/SkeletalAnimation/Core/ColorTimeline.h"
#include "Managed/SkeletalAnimation/Core/DeformTimeline.h"
#include "Managed/SkeletalAnimation/Core/DrawOrderTimeline.h"
#include "Managed/SkeletalAnimation/Core/EventData.h"
#include "Managed/SkeletalAnimation/Core/EventTimeline.h"
#include "Managed/SkeletalAnimation/Core/FlipXTimeline.h"
#include "Managed/SkeletalAnimation/Core/FlipYTimeline.h"
#include "Managed/SkeletalAnimation/Core/IkConstraintTimeline.h"
#include "Managed/SkeletalAnimation/Core/MeshAttachment.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/RotateTimeline.h"
#include "Managed/SkeletalAnimation/Core/ScaleTimeline.h"
#include "Managed/SkeletalAnimation/Core/SkeletonBinary.h"
#include "Managed/SkeletalAnimation/Core/SkeletonEvent.h"
#include "Managed/SkeletalAnimation/Core/SkeletonJson.h"
#include "Managed/SkeletalAnimation/Core/TextureLoader.h"
#include "Managed/SkeletalAnimation/Core/TranslateTimeline.h"
#include "Managed/SkeletalAnimation/Core/WeightedMeshAttachment.h"
#include "Managed/SkeletalAnimation/Testing/SkeletonTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace SkeletalAnimation::Testing
{
namespace
{
// A texture loader that loads nothing, so that an atlas can be read without decoding any image.
// Both namespaces close after this declaration because VO_DEFINE_TYPE below is used at global
// scope with the qualified name; they reopen for the method bodies.
VO_MANAGED_CLASS(SampleTextureLoader, vo::Object_o, "SkeletalAnimationTests.dll", "SkeletalAnimation.Tests", vo::kClassPublic,
    INTERFACES(TextureLoader_o),
    METHOD(Public, void, Load, (AtlasPage_o * page, vo::Vo2ZozString* path)),
    METHOD(Public, void, Unload, (vo::Vo2ZozObject * texture)));
} // namespace
} // namespace SkeletalAnimation::Testing
VO_DEFINE_TYPE(SkeletalAnimation::Testing::SampleTextureLoader_o);

namespace SkeletalAnimation::Testing
{
// The path string itself is kept as the page's renderer object. No width or height is written to
// the page here, so the texture coordinates the tests check cannot come from a loaded picture.
void SampleTextureLoader_o::Load(AtlasPage_o* page, vo::Vo2ZozString* path)
{
    page->rendererObject = path;
}
// Load creates nothing, so there is nothing to release.
void SampleTextureLoader_o::Unload(vo::Vo2ZozObject*) {}

namespace
{
// The folder comes in as a macro. It is used without a trailing slash, so every path built from it
// adds "/" first.
const std::string kSamples = DOROD_SKELETON_SAMPLES;
// The files the generator test compares byte for byte. A new output of the generator has to be
// added here: otherwise it is not compared, and because it stays in the temporary folder, the
// final rmdir cannot remove that folder.
const char* const kSampleFiles[] = {"skeletons.atlas.txt", "skeletons.png", "skeletons2.png", "ship.json",
                                    "ship.skel.bytes",     "enemy.json",    "enemy.skel.bytes"};

// Reads a whole file in binary mode, so no platform changes its line ends. A file that cannot be
// opened gives an empty string instead of an error; callers that care must test for that.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

// A canonical text of skeleton data: names, flags, integers and the bits of
// every float, so that two dumps are equal exactly when the data are.
class Dump
{
public:
    // The text only grows; nothing clears it. Each state to be compared therefore needs a Dump of
    // its own.
    std::string text;

    // A null string is written as a marker, so it differs from an empty one, which leaves only the
    // separator. The space after each value keeps "ab", "c" apart from "a", "bc".
    void Name(vo::Vo2ZozString* s) { text += s == nullptr ? std::string("<null>") : votesting::Utf8(s); text += ' '; }
    void Int(int64_t v) { text += std::to_string(v) + ' '; }
    // Writes the bit pattern as eight hex digits, for example 1.0f as 3f800000. The comparison is
    // thus exact, with no rounding by a decimal format, and it also tells 0.0f from -0.0f.
    void Float(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x ", bits);
        text += hex;
    }
    // Null and empty arrays give different text: the marker against a bare line end. The closing
    // line end also marks where an array stops, so a value cannot move from one array to the next
    // without changing the dump.
    void Floats(vo::Array<float>* a)
    {
        if (a == nullptr)
            return Line("<null>");
        for (uintptr_t i = 0; i < a->maxLength; ++i)
            Float(a->Data()[i]);
        text += '\n';
    }
    void Ints(vo::Array<int32_t>* a)
    {
        if (a == nullptr)
            return Line("<null>");
        for (uintptr_t i = 0; i < a->maxLength; ++i)
            Int(a->Data()[i]);
        text += '\n';
    }
    void Line(const char* s) { text += std::string(s) + '\n'; }

    // Takes any object pointer, so the callers need no cast of their own. The if chains below use
    // the result as the type test: null means that the object is of another class.
    template <class A> static A* As(void* o) { return vo::As<A>(reinterpret_cast<vo::Vo2ZozObject*>(o)); }

    // Writes the name, then a word for the kind, then the fields of that kind. The word makes two
    // attachments of different classes differ even where their numbers agree. A field added to an
    // attachment class is not compared until it is listed here.
    void Attachment(Attachment_o* a)
    {
        Name(a->name);
        if (auto* r = As<RegionAttachment_o>(a))
        {
            Line("region");
            Name(r->path);
            for (float f : {r->x, r->y, r->rotation, r->scaleX, r->scaleY, r->width, r->height, r->regionOffsetX,
                            r->regionOffsetY, r->regionWidth, r->regionHeight, r->regionOriginalWidth,
                            r->regionOriginalHeight, r->r, r->g, r->b, r->a})
                Float(f);
            // For a region attachment the renderer object is the atlas region it was built from,
            // hence the cast. Its name shows which picture was chosen, which the attachment's own
            // name need not tell.
            Name(reinterpret_cast<AtlasRegion_o*>(r->rendererObject)->name);
            Floats(r->offset);
            Floats(r->uvs);
        }
        else if (auto* m = As<MeshAttachment_o>(a))
        {
            Line("mesh");
            Name(m->path);
            Floats(m->vertices);
            Floats(m->regionUVs);
            Floats(m->uvs);
            Ints(m->triangles);
            Ints(m->edges);
            for (float f : {m->regionU, m->regionV, m->regionU2, m->regionV2, m->width, m->height, m->r, m->g, m->b,
                            m->a, m->regionOriginalWidth, m->regionOriginalHeight})
                Float(f);
            Int(m->hullLength);
            Int(m->regionRotate);
        }
        else if (auto* w = As<WeightedMeshAttachment_o>(a))
        {
            Line("weighted");
            Name(w->path);
            Ints(w->bones);
            Floats(w->weights);
            Floats(w->regionUVs);
            Floats(w->uvs);
            Ints(w->triangles);
            Ints(w->edges);
            for (float f : {w->regionU, w->regionV, w->regionU2, w->regionV2, w->width, w->height, w->r, w->g, w->b,
                            w->a})
                Float(f);
            Int(w->hullLength);
        }
        else if (auto* b = As<BoundingBoxAttachment_o>(a))
        {
            Line("box");
            Floats(b->vertices);
        }
        else
            Line("unknown attachment");
    }

    // The cast is unchecked, so this may be called only for timelines that derive from
    // CurveTimeline_o. The attachment, flip, draw-order and event branches below do not call it.
    void Curves(void* timeline)
    {
        Floats(reinterpret_cast<CurveTimeline_o*>(timeline)->Curves());
    }

    // The JSON form stores no order for a draw-order key without offsets,
    // the binary form the setup order: both are written as the setup order.
    void DrawOrder(vo::Array<int32_t>* order, int32_t slotCount)
    {
        // With three slots, a null order is written as "0 1 2", the same text Ints gives for a
        // stored order of 0, 1, 2.
        if (order != nullptr)
            return Ints(order);
        for (int32_t i = 0; i < slotCount; ++i)
            Int(i);
        text += '\n';
    }

    // The first matching class wins, so where one timeline class derives from another, the derived
    // one has to be tested first. Keep scale before translate and flipY before flipX when adding
    // branches. slotCount is needed only to spell out a null draw order.
    void Timeline(Timeline_o* t, int32_t slotCount)
    {
        if (auto* x = As<RotateTimeline_o>(t))
            Line("rotate"), Int(x->boneIndex), Floats(x->frames), Curves(x);
        else if (auto* x = As<ScaleTimeline_o>(t))
            Line("scale"), Int(x->boneIndex), Floats(x->frames), Curves(x);
        else if (auto* x = As<TranslateTimeline_o>(t))
            Line("translate"), Int(x->boneIndex), Floats(x->frames), Curves(x);
        else if (auto* x = As<ColorTimeline_o>(t))
            Line("color"), Int(x->slotIndex), Floats(x->frames), Curves(x);
        else if (auto* x = As<IkConstraintTimeline_o>(t))
            Line("ik"), Int(x->ikConstraintIndex), Floats(x->frames), Curves(x);
        else if (auto* x = As<DeformTimeline_o>(t))
        {
            Line("deform");
            Int(x->slotIndex);
            // The name is enough here, since Data writes the attachments of the skins in full
            // before it comes to the animations.
            Name(x->attachment->name);
            Floats(x->frames);
            Curves(x);
            // One line of vertices for each key, so a difference in the dump can be traced to its
            // frame.
            for (uintptr_t i = 0; i < x->frameVertices->maxLength; ++i)
                Floats(x->frameVertices->Data()[i]);
        }
        else if (auto* x = As<AttachmentTimeline_o>(t))
        {
            Line("attachment");
            Int(x->slotIndex);
            Floats(x->frames);
            for (uintptr_t i = 0; i < x->attachmentNames->maxLength; ++i)
                Name(x->attachmentNames->Data()[i]);
            text += '\n';
        }
        else if (auto* x = As<FlipYTimeline_o>(t))
            Line("flipY"), Int(x->boneIndex), Floats(x->frames);
        else if (auto* x = As<FlipXTimeline_o>(t))
            Line("flipX"), Int(x->boneIndex), Floats(x->frames);
        else if (auto* x = As<DrawOrderTimeline_o>(t))
        {
            Line("drawOrder");
            Floats(x->frames);
            for (uintptr_t i = 0; i < x->drawOrders->maxLength; ++i)
                DrawOrder(x->drawOrders->Data()[i], slotCount);
        }
        else if (auto* x = As<EventTimeline_o>(t))
        {
            Line("events");
            Floats(x->frames);
            for (uintptr_t i = 0; i < x->events->maxLength; ++i)
            {
                // The key's own values are written together with the name of the shared event
                // data. The defaults held by that data are written once, in the event list of
                // Data.
                SkeletonEvent_o* e = x->events->Data()[i];
                Name(e->data->name);
                Int(e->intValue);
                Float(e->floatValue);
                Name(e->stringValue);
            }
            text += '\n';
        }
        else
            Line("unknown timeline");
    }

    // Everything but the images path, which only the binary form carries.
    void Data(SkeletonData_o* d)
    {
        // The data's own name is left out as well, because it follows the file name and differs
        // between the forms: "ship" against "ship.skel". The rest is written in list order, so the
        // two readers must agree on the order of bones, constraints, slots, skins, events and
        // animations.
        Name(d->hash), Name(d->version), Float(d->width), Float(d->height), Line("");
        for (int32_t i = 0; i < d->bones->Count; ++i)
        {
            BoneData_o* b = d->bones->Data()[i];
            // References to other objects are written as names, because the two readers build
            // separate objects whose addresses would never match. A bone without a parent gets the
            // null marker.
            Name(b->name), Name(b->parent != nullptr ? b->parent->name : nullptr);
            for (float f : {b->length, b->x, b->y, b->rotation, b->scaleX, b->scaleY})
                Float(f);
            Int(b->flipX), Int(b->flipY), Int(b->inheritScale), Int(b->inheritRotation), Line("");
        }
        for (int32_t i = 0; i < d->ikConstraints->Count; ++i)
        {
            IkConstraintData_o* c = d->ikConstraints->Data()[i];
            Name(c->name);
            // The bones are written in chain order, which matters: the first and the last bone of
            // a constraint mark the ends of its chain.
            for (int32_t j = 0; j < c->bones->Count; ++j)
                Name(c->bones->Data()[j]->name);
            Name(c->target->name), Int(c->bendDirection), Float(c->mix), Line("");
        }
        for (int32_t i = 0; i < d->slots->Count; ++i)
        {
            SlotData_o* s = d->slots->Data()[i];
            Name(s->name), Name(s->boneData->name), Float(s->r), Float(s->g), Float(s->b), Float(s->a);
            Name(s->attachmentName), Int(s->blendMode), Line("");
        }
        Name(d->defaultSkin != nullptr ? d->defaultSkin->name : nullptr), Line("");
        // One list serves all skins and slots. FindNamesForSlot appends to what it is given, so
        // without the Clear before each call the names of earlier slots would be looked up again
        // under the wrong slot.
        ExposedList<vo::Vo2ZozString*>* names = ExposedList<vo::Vo2ZozString*>::New();
        for (int32_t i = 0; i < d->skins->Count; ++i)
        {
            Skin_o* skin = d->skins->Data()[i];
            Name(skin->name), Line("skin");
            for (int32_t slot = 0; slot < d->slots->Count; ++slot)
            {
                names->Clear();
                skin->FindNamesForSlot(slot, names);
                std::vector<std::string> sorted;
                for (int32_t n = 0; n < names->Count; ++n)
                    sorted.push_back(votesting::Utf8(names->Data()[n]));
                // The order in which a skin hands out its names is not part of the data being
                // compared. Sorting removes it, so entries added in a different order still give
                // the same text.
                std::sort(sorted.begin(), sorted.end());
                for (const std::string& key : sorted)
                {
                    Int(slot), text += key + ' ';
                    Attachment(skin->GetAttachment(slot, S(key.c_str())));
                }
            }
        }
        for (int32_t i = 0; i < d->events->Count; ++i)
        {
            EventData_o* e = d->events->Data()[i];
            Name(e->name), Int(e->intValue), Float(e->floatValue), Name(e->stringValue), Line("");
        }
        for (int32_t i = 0; i < d->animations->Count; ++i)
        {
            Animation_o* a = d->animations->Data()[i];
            Name(a->name), Float(a->duration), Line("animation");
            // Timelines are not sorted: both readers have to store them in the same order for the
            // dumps to match.
            for (int32_t t = 0; t < a->timelines->Count; ++t)
                Timeline(a->timelines->Data()[t], d->slots->Count);
        }
    }

    // The posed skeleton: bones, then the slots in draw order with their
    // colours, attachments and world vertices.
    void Pose(Skeleton_o* skeleton)
    {
        // Only world values of the bones are written, so the caller must run UpdateWorldTransform
        // after changing the pose; otherwise the dump shows the previous one.
        for (int32_t i = 0; i < skeleton->bones->Count; ++i)
        {
            Bone_o* b = skeleton->bones->Data()[i];
            for (float f : {b->worldX, b->worldY, b->m00, b->m01, b->m10, b->m11, b->worldRotation})
                Float(f);
            Int(b->worldFlipX), Int(b->worldFlipY), Line("");
        }
        // Walking the draw order instead of the slot list makes a wrong order visible, since each
        // entry starts with the slot's name.
        for (int32_t i = 0; i < skeleton->drawOrder->Count; ++i)
        {
            Slot_o* slot = skeleton->drawOrder->Data()[i];
            Name(slot->data->name), Float(slot->r), Float(slot->g), Float(slot->b), Float(slot->a);
            Attachment_o* a = slot->attachment;
            Name(a != nullptr ? a->name : nullptr);
            // Stays null for an empty slot or an unknown attachment, which Floats then writes as
            // the null marker.
            vo::Array<float>* world = nullptr;
            // Each kind needs an output array of its own size: four corners of x and y for a
            // region, as many floats as there are vertices for a mesh or a box, and two floats for
            // every three weights of a weighted mesh, so 12 weights give 8. The two mesh kinds
            // take the slot, which also carries the deform vertices; the others need just the
            // bone.
            if (auto* r = As<RegionAttachment_o>(a))
                r->ComputeWorldVertices(slot->bone, world = vo::Array<float>::New(8));
            else if (auto* m = As<MeshAttachment_o>(a))
                m->ComputeWorldVertices(slot, world = vo::Array<float>::New(static_cast<intptr_t>(m->vertices->maxLength)));
            else if (auto* w = As<WeightedMeshAttachment_o>(a))
                w->ComputeWorldVertices(
                    slot, world = vo::Array<float>::New(static_cast<intptr_t>(w->weights->maxLength / 3 * 2)));
            else if (auto* b = As<BoundingBoxAttachment_o>(a))
                b->ComputeWorldVertices(slot->bone, world = vo::Array<float>::New(static_cast<intptr_t>(b->vertices->maxLength)));
            Floats(world);
        }
    }
};

// Gives each test a fresh atlas and two readers over it. As both forms resolve their pictures
// through the same atlas, a difference between two dumps comes from the readers or the files and
// not from the regions.
class SkeletonSampleTest : public SkeletonTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before any managed object is created.
        SkeletonTest::SetUp();
        m_Atlases = vo::Array<Atlas_o*>::New(1);
        m_Atlases->Data()[0] = vo::New<Atlas_o>(S((kSamples + "/skeletons.atlas.txt").c_str()),
                                                reinterpret_cast<TextureLoader_o*>(vo::New<SampleTextureLoader_o>()));
    }
    // A new reader is made for each call, so a scale set for one read cannot carry over to the
    // next. The scale has to be set before reading, because it is applied while the values are
    // read.
    SkeletonData_o* ReadJson(const char* name, float scale = 1)
    {
        SkeletonJson_o* reader = vo::New<SkeletonJson_o>(m_Atlases);
        reader->set_Scale(scale);
        return reader->ReadSkeletonDataFile(S((kSamples + "/" + name + ".json").c_str()));
    }
    SkeletonData_o* ReadBinary(const char* name, float scale = 1)
    {
        SkeletonBinary_o* reader = vo::New<SkeletonBinary_o>(m_Atlases);
        reader->set_Scale(scale);
        return reader->ReadSkeletonDataFile(S((kSamples + "/" + name + ".skel.bytes").c_str()));
    }
    vo::Array<Atlas_o*>* m_Atlases = nullptr;
};

TEST_F(SkeletonSampleTest, TheGeneratorRewritesTheCommittedFiles)
{
    // A machine without the interpreter skips the test instead of failing it.
    if (access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "/usr/bin/python3 is missing";
    // mkdtemp writes the folder's real name over the six X characters, so this must be a writable
    // array and not a pointer to a literal.
    char folder[] = "/tmp/skeleton-samples-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // The quotes keep paths with spaces whole, and 2>&1 puts the script's error text into the
    // test's output.
    const std::string command =
        "/usr/bin/python3 '" + std::string(DOROD_SKELETON_TOOLS) + "/make_skeletons.py' '" + folder + "' 2>&1";
    // An expectation and not an assertion: after a failed run the loop still goes on and the
    // temporary files are still removed.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* name : kSampleFiles)
    {
        const std::string made = FileBytes(std::string(folder) + "/" + name);
        // Needed beside the comparison: if a file were missing in both places, both reads would
        // give an empty string and count as equal.
        EXPECT_FALSE(made.empty()) << name;
        // Comparing inside EXPECT_TRUE keeps the raw bytes of a picture out of the failure
        // message, which names the file instead.
        EXPECT_TRUE(made == FileBytes(kSamples + "/" + name)) << name << " differs from the generator's output";
        std::remove((std::string(folder) + "/" + name).c_str());
    }
    // rmdir removes only an empty folder, which is why each file is deleted in the loop above.
    rmdir(folder);
}

TEST_F(SkeletonSampleTest, JsonAndBinaryFormsReadIntoTheSameData)
{
    for (const char* name : {"ship", "enemy"})
        for (float scale : {1.0f, 2.0f})
        {
            // Scale 2 is read as well as 1, since a length that one reader scales and the other
            // does not would go unnoticed at 1.
            SkeletonData_o* json = ReadJson(name, scale);
            SkeletonData_o* binary = ReadBinary(name, scale);
            // The name is the file name without its last extension, so "ship.skel.bytes" leaves
            // "ship.skel". Names and image paths are checked here because they rightly differ and
            // are kept out of the dump.
            EXPECT_EQ(votesting::Utf8(json->name), name);
            EXPECT_EQ(votesting::Utf8(binary->name), std::string(name) + ".skel");
            EXPECT_EQ(json->imagesPath, nullptr);
            EXPECT_EQ(votesting::Utf8(binary->imagesPath), "./images/");
            Dump a, b;
            a.Data(json);
            b.Data(binary);
            EXPECT_EQ(a.text, b.text) << name << " at scale " << scale;
        }
}

TEST_F(SkeletonSampleTest, TheSkeletonsHoldWhatTheGameShows)
{
    // One form of each skeleton is enough here, as the test above compares the two forms in full.
    SkeletonData_o* ship = ReadBinary("ship");
    EXPECT_EQ(ship->bones->Count, 5);
    EXPECT_EQ(ship->animations->Count, 2);
    EXPECT_NE(ship->FindAnimation(S("idle")), nullptr);
    EXPECT_NE(ship->FindAnimation(S("thrust")), nullptr);
    EXPECT_NE(ship->FindEvent(S("burn")), nullptr);
    // The lookup goes by slot index and name. As gives null for an attachment of another class, so
    // the assertion checks the kind as well as the presence.
    auto* canopy = Dump::As<MeshAttachment_o>(ship->defaultSkin->GetAttachment(ship->FindSlotIndex(S("canopy")), S("canopy")));
    ASSERT_NE(canopy, nullptr);
    EXPECT_EQ(canopy->hullLength, 8);

    SkeletonData_o* enemy = ReadJson("enemy");
    ASSERT_EQ(enemy->ikConstraints->Count, 1);
    EXPECT_EQ(enemy->ikConstraints->Data()[0]->bones->Count, 2);
    EXPECT_EQ(enemy->ikConstraints->Data()[0]->bendDirection, -1);
    EXPECT_EQ(enemy->skins->Count, 2);
    Skin_o* red = enemy->FindSkin(S("red"));
    ASSERT_NE(red, nullptr);
    EXPECT_NE(Dump::As<WeightedMeshAttachment_o>(enemy->defaultSkin->GetAttachment(enemy->FindSlotIndex(S("body")), S("body"))),
              nullptr);
    // The red skin keeps the key "eye" but shows the atlas region "eye-red": the key an animation
    // uses and the picture behind it are separate names.
    auto* redEye = Dump::As<RegionAttachment_o>(red->GetAttachment(enemy->FindSlotIndex(S("eye")), S("eye")));
    ASSERT_NE(redEye, nullptr);
    EXPECT_EQ(votesting::Utf8(reinterpret_cast<AtlasRegion_o*>(redEye->rendererObject)->name), "eye-red");
    EXPECT_NE(enemy->FindAnimation(S("walk")), nullptr);
    EXPECT_NE(enemy->FindAnimation(S("attack")), nullptr);

    // The atlas's special regions, worked out from their lines.
    Atlas_o* atlas = m_Atlases->Data()[0];
    EXPECT_EQ(atlas->pages->Count, 2);
    AtlasRegion_o* wing = atlas->FindRegion(S("wing"));
    ASSERT_NE(wing, nullptr);
    // The region is turned on its page, so height runs along x and width along y. The results,
    // 0.375 and 0.3125, have exact float values, so EXPECT_EQ needs no tolerance.
    EXPECT_TRUE(wing->rotate);
    EXPECT_EQ(wing->u2, 48.0f / 128.0f); // x + height
    EXPECT_EQ(wing->v2, 40.0f / 128.0f); // y + width
    AtlasRegion_o* flame = atlas->FindRegion(S("flame"));
    EXPECT_EQ(flame->originalWidth, 20);
    EXPECT_EQ(flame->offsetY, 3.0f);
    // Pads and splits are optional and independent: a region without them holds null, as the panel
    // shows with splits but no pads.
    EXPECT_NE(atlas->FindRegion(S("shield"))->pads, nullptr);
    EXPECT_NE(atlas->FindRegion(S("panel"))->splits, nullptr);
    EXPECT_EQ(atlas->FindRegion(S("panel"))->pads, nullptr);
}

TEST_F(SkeletonSampleTest, BothFormsPoseAndCrossfadeAlike)
{
    for (const char* name : {"ship", "enemy"})
    {
        // Index 0 is the JSON form and index 1 the binary form in all the arrays below. Each form
        // has its own skeleton and animation state, so nothing posed by one can reach the other.
        SkeletonData_o* data[2] = {ReadJson(name), ReadBinary(name)};
        Skeleton_o* skeletons[2];
        AnimationState_o* states[2];
        for (int k = 0; k < 2; ++k)
        {
            skeletons[k] = vo::New<Skeleton_o>(data[k]);
            AnimationStateData_o* mixes = vo::New<AnimationStateData_o>(data[k]);
            // A change from the first animation to the second takes 0.2 seconds. This needs at
            // least two animations in each skeleton.
            mixes->SetMix(data[k]->animations->Data()[0], data[k]->animations->Data()[1], 0.2f);
            states[k] = vo::New<AnimationState_o>(mixes);
        }
        // Each animation on its own at a dozen times, looping past its end.
        for (int32_t a = 0; a < data[0]->animations->Count; ++a)
            for (int32_t step = 0; step < 12; ++step)
            {
                // The times run from 0 to 11 * 0.23 = 2.53 seconds.
                const float time = static_cast<float>(step) * 0.23f;
                Dump pose[2];
                for (int k = 0; k < 2; ++k)
                {
                    // An animation changes only what its timelines cover, so the skeleton is reset
                    // first; otherwise values from the previous step or animation would stay in
                    // the pose.
                    skeletons[k]->SetToSetupPose();
                    data[k]->animations->Data()[a]->Apply(skeletons[k], 0, time, true, nullptr);
                    skeletons[k]->UpdateWorldTransform();
                    pose[k].Pose(skeletons[k]);
                }
                EXPECT_EQ(pose[0].text, pose[1].text) << name << " animation " << a << " at " << time;
            }
        // The first animation, then a cross-fade into the second.
        for (int k = 0; k < 2; ++k)
        {
            // The loop above leaves the skeletons in the last pose it tried, so both start again
            // from the setup pose.
            skeletons[k]->SetToSetupPose();
            states[k]->SetAnimation(0, data[k]->animations->Data()[0], true);
        }
        for (int32_t frame = 0; frame < 12; ++frame)
        {
            Dump pose[2];
            for (int k = 0; k < 2; ++k)
            {
                // The new animation is set before Update, so its fade starts in this frame. At
                // 0.05 seconds a frame the 0.2 second mix takes about four frames, 5 to 8, and the
                // remaining ones show the second animation alone.
                if (frame == 5)
                    states[k]->SetAnimation(0, data[k]->animations->Data()[1], false);
                // The order matters: Update moves the time, Apply writes local values,
                // UpdateWorldTransform turns them into the world values that Pose reads. The
                // skeleton is not reset between frames, so a difference in one frame can also show
                // up in later ones.
                states[k]->Update(0.05f);
                states[k]->Apply(skeletons[k]);
                skeletons[k]->UpdateWorldTransform();
                pose[k].Pose(skeletons[k]);
            }
            EXPECT_EQ(pose[0].text, pose[1].text) << name << " frame " << frame;
        }
    }
}
} // namespace
} // namespace SkeletalAnimation::Testing
