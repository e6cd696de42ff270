// The renderer's mesh against the independent float32 model
// Components/Testing/skeleton_mesh_model.py: the sample's generated
// skeletons (the enemy from JSON, the ship from its binary form) built in the
// setup pose and at a dozen times of two animations each, and every build's
// uploaded positions, colours, UVs and triangles, read back through the
// managed Mesh, equal the model's bit for bit.
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRenderer.h"
#include "Managed/SkeletalAnimation/Components/Testing/SkeletonComponentTest.h"
#include "Managed/SkeletalAnimation/Core/AnimationState.h"
#include "Managed/SkeletalAnimation/Core/AtlasPage.h"
#include "Managed/SkeletalAnimation/Core/AtlasRegion.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/MeshAttachment.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/SlotData.h"
#include "Managed/SkeletalAnimation/Core/WeightedMeshAttachment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace skeltest
{
namespace
{
using namespace DorodEngine;
using namespace SkeletalAnimation;

// Nine significant digits are enough to bring any finite float back to the same bits, which the
// exact comparison rests on: 0.1f is written as 0.100000001.
std::string MeshModelNumber(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return text;
}

// A JSON array of the floats; a count of 0 gives [] and reads nothing from values.
std::string MeshModelFloats(const float* values, size_t count)
{
    std::ostringstream out;
    out << "[";
    for (size_t i = 0; i < count; ++i)
        out << (i ? "," : "") << MeshModelNumber(values[i]);
    out << "]";
    return out.str();
}

std::string MeshModelInts(const int32_t* values, size_t count)
{
    std::ostringstream out;
    out << "[";
    for (size_t i = 0; i < count; ++i)
        out << (i ? "," : "") << values[i];
    out << "]";
    return out.str();
}

// Gives the four members without braces, so that callers can splice them into an object they are
// still writing. It serves the skeleton, the slots and the attachments alike, as each has r, g, b
// and a.
template <class A> std::string MeshModelColor(const A* a)
{
    std::ostringstream out;
    out << "\"r\":" << MeshModelNumber(a->r) << ",\"g\":" << MeshModelNumber(a->g) << ",\"b\":" << MeshModelNumber(a->b)
        << ",\"a\":" << MeshModelNumber(a->a);
    return out.str();
}

// The float's bits as eight hex digits, so that results are compared exactly, without rounding in
// the text: 1.0f gives 3f800000, and 0.0f and -0.0f differ. The memcpy reads the bits without
// breaking the aliasing rules.
std::string MeshModelHex(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", bits);
    return text;
}

// Pairs two records of every build: Describe writes the posed skeleton that goes into the mesh,
// and ReadBack writes the mesh that came out. ExpectModelBuilds collects both over 13 builds,
// hands all the descriptions to the model in one run and compares its output line by line with
// what was read back.
class SkeletonMeshModelTest : public SkeletonComponentTest
{
protected:
    // The posed skeleton of r as the model reads one build.
    std::string Describe(SkeletonRenderer_o* r)
    {
        Skeleton_o* s = r->skeleton;
        // Slots point at their bone, while the JSON names it by its place in the bones list, so
        // the bones are written and numbered before the slots.
        std::map<Bone_o*, int> boneIndex;
        std::ostringstream out;
        out << "{\"x\":" << MeshModelNumber(s->x) << ",\"y\":" << MeshModelNumber(s->y) << "," << MeshModelColor(s)
            << ",\"bones\":[";
        for (int32_t i = 0; i < s->bones->Count; ++i)
        {
            Bone_o* b = s->bones->Data()[i];
            boneIndex[b] = i;
            out << (i ? "," : "") << "{\"m00\":" << MeshModelNumber(b->m00) << ",\"m01\":" << MeshModelNumber(b->m01)
                << ",\"m10\":" << MeshModelNumber(b->m10) << ",\"m11\":" << MeshModelNumber(b->m11)
                << ",\"wx\":" << MeshModelNumber(b->worldX) << ",\"wy\":" << MeshModelNumber(b->worldY) << "}";
        }
        out << "],\"slots\":[";
        // Walks the current draw order, not the setup order of the slots, because an animation may
        // reorder them and the order of the vertices and triangles depends on it.
        for (int32_t i = 0; i < s->drawOrder->Count; ++i)
        {
            Slot_o* slot = s->drawOrder->Data()[i];
            out << (i ? "," : "") << "{\"bone\":" << boneIndex[slot->bone] << "," << MeshModelColor(slot)
                << ",\"additive\":" << (slot->data->blendMode == 1 ? "true" : "false")
                << ",\"attachment\":" << Attachment(slot) << "}";
        }
        out << "]}";
        return out.str();
    }
    // A page's number, in the order pages are met.
    int PageOf(vo::Vo2ZozObject* rendererObject)
    {
        // The cast is unchecked: the attachment's rendererObject has to be an AtlasRegion.
        auto* page = static_cast<AtlasRegion_o*>(rendererObject)->page;
        auto it = m_Pages.find(page);
        // The number is the map's size before the insertion, so the first page met is 0 and the
        // next new one 1. The map lives as long as the fixture, so a page keeps its number through
        // all builds of a test.
        if (it == m_Pages.end())
            it = m_Pages.emplace(page, int(m_Pages.size())).first;
        return it->second;
    }
    // A number for each attachment object, given as in PageOf. The same attachment has the same id
    // in every build, so an id that changes between two frames means that the slot shows another
    // attachment.
    int IdOf(vo::Vo2ZozObject* attachment)
    {
        auto it = m_Ids.find(attachment);
        if (it == m_Ids.end())
            it = m_Ids.emplace(attachment, int(m_Ids.size())).first;
        return it->second;
    }
    std::string Attachment(Slot_o* slot)
    {
        vo::Vo2ZozObject* a = slot->attachment;
        const float* deform = slot->attachmentVertices != nullptr ? slot->attachmentVertices->Data() : nullptr;
        // The count comes from the slot and not from the array's length, so only the part in use
        // is described. Without an array it is 0 and the deform member is left out below.
        const size_t deformCount = deform != nullptr ? size_t(slot->attachmentVerticesCount) : 0;
        std::ostringstream out;
        out << "{\"id\":" << IdOf(a) << ",";
        // The kinds are told apart by trying each type in turn, and the first match completes the
        // object and returns. A region is written without deform, as only the two mesh kinds use
        // those values.
        if (auto* region = vo::As<RegionAttachment_o>(a))
        {
            out << "\"kind\":\"region\",\"page\":" << PageOf(region->rendererObject) << "," << MeshModelColor(region)
                << ",\"x\":" << MeshModelNumber(region->x) << ",\"y\":" << MeshModelNumber(region->y)
                << ",\"scaleX\":" << MeshModelNumber(region->scaleX) << ",\"scaleY\":" << MeshModelNumber(region->scaleY)
                << ",\"rotation\":" << MeshModelNumber(region->rotation) << ",\"width\":" << MeshModelNumber(region->width)
                << ",\"height\":" << MeshModelNumber(region->height)
                << ",\"offsetX\":" << MeshModelNumber(region->regionOffsetX)
                << ",\"offsetY\":" << MeshModelNumber(region->regionOffsetY)
                << ",\"regionWidth\":" << MeshModelNumber(region->regionWidth)
                << ",\"regionHeight\":" << MeshModelNumber(region->regionHeight)
                << ",\"originalWidth\":" << MeshModelNumber(region->regionOriginalWidth)
                << ",\"originalHeight\":" << MeshModelNumber(region->regionOriginalHeight)
                << ",\"uvs\":" << MeshModelFloats(region->uvs->Data(), region->uvs->maxLength) << "}";
            return out.str();
        }
        if (auto* mesh = vo::As<MeshAttachment_o>(a))
        {
            out << "\"kind\":\"mesh\",\"page\":" << PageOf(mesh->rendererObject) << "," << MeshModelColor(mesh)
                << ",\"vertices\":" << MeshModelFloats(mesh->vertices->Data(), mesh->vertices->maxLength);
            if (deformCount > 0)
                out << ",\"deform\":" << MeshModelFloats(deform, deformCount);
            out << ",\"uvs\":" << MeshModelFloats(mesh->uvs->Data(), mesh->uvs->maxLength)
                << ",\"triangles\":" << MeshModelInts(mesh->triangles->Data(), mesh->triangles->maxLength) << "}";
            return out.str();
        }
        if (auto* weighted = vo::As<WeightedMeshAttachment_o>(a))
        {
            out << "\"kind\":\"weighted\",\"page\":" << PageOf(weighted->rendererObject) << ","
                << MeshModelColor(weighted)
                << ",\"bones\":" << MeshModelInts(weighted->bones->Data(), weighted->bones->maxLength)
                << ",\"weights\":" << MeshModelFloats(weighted->weights->Data(), weighted->weights->maxLength);
            if (deformCount > 0)
                out << ",\"deform\":" << MeshModelFloats(deform, deformCount);
            out << ",\"uvs\":" << MeshModelFloats(weighted->uvs->Data(), weighted->uvs->maxLength)
                << ",\"triangles\":" << MeshModelInts(weighted->triangles->Data(), weighted->triangles->maxLength)
                << "}";
            return out.str();
        }
        // An empty slot, or an attachment of another kind, ends here and the text begun in out is
        // dropped. IdOf has already numbered it, which leaves a gap in the ids but keeps them
        // distinct.
        return "null";
    }
    // What the mesh just filled holds, in the model's line form.
    static std::string ReadBack(SkeletonRenderer_o* r)
    {
        // One line of fields parted by single spaces: the vertex count, the positions, colours and
        // UVs, the submesh count, then each submesh's index count and indices. A single triangle
        // gives 1 + 9 + 3 + 6 + 1 + 1 + 3 = 24 fields. The model's line is compared as text, so a
        // change of order or spacing here has to be made there too.
        Mesh_o* mesh = r->GetComponent<MeshFilter_o>()->get_sharedMesh();
        vo::Array<Vector3_v>* positions = mesh->get_vertices();
        vo::Array<Color32_v>* colors = mesh->get_colors32();
        vo::Array<Vector2_v>* uvs = mesh->get_uv();
        std::ostringstream out;
        out << positions->maxLength;
        for (uintptr_t i = 0; i < positions->maxLength; ++i)
            out << ' ' << MeshModelHex(positions->Data()[i].x) << ' ' << MeshModelHex(positions->Data()[i].y) << ' '
                << MeshModelHex(positions->Data()[i].z);
        for (uintptr_t i = 0; i < colors->maxLength; ++i)
        {
            char text[16];
            const Color32_v c = colors->Data()[i];
            // Bytes in the order red, green, blue, alpha: {255, 0, 0, 128} gives ff000080.
            std::snprintf(text, sizeof(text), "%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
            out << ' ' << text;
        }
        for (uintptr_t i = 0; i < uvs->maxLength; ++i)
            out << ' ' << MeshModelHex(uvs->Data()[i].x) << ' ' << MeshModelHex(uvs->Data()[i].y);
        const int32_t submeshes = mesh->get_subMeshCount();
        out << ' ' << submeshes;
        for (int32_t k = 0; k < submeshes; ++k)
        {
            vo::Array<int32_t>* indices = mesh->GetIndices(k);
            // The count in front keeps the submesh boundaries in the line: the same triangles
            // split otherwise over the submeshes do not compare equal. An empty submesh gives a
            // lone 0.
            out << ' ' << indices->maxLength;
            for (uintptr_t i = 0; i < indices->maxLength; ++i)
                out << ' ' << indices->Data()[i];
        }
        return out.str();
    }
    // Passes the description through a file in a fresh folder and returns what the script prints.
    // When a step fails, the result is a short or empty text instead of an error, and the caller's
    // comparison of lines and their count then fails the test.
    static std::string RunModel(const std::string& description)
    {
        // mkdtemp writes the folder's real name over the X's, so this has to be a writable array
        // and not a pointer to a literal.
        char folder[] = "/tmp/skeleton-mesh-model-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return "no folder";
        std::string path(folder);
        path.append("/builds.json");
        if (FILE* f = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(description.data(), 1, description.size(), f);
            // Closing flushes the text, which has to be in the file before the script opens it.
            std::fclose(f);
        }
        std::ostringstream commandText;
        commandText << "/usr/bin/python3 " << DOROD_SKELETON_COMPONENT_TESTING << "/skeleton_mesh_model.py "
                    << DOROD_SKELETON_TOOLS << " " << path;
        const std::string command = commandText.str();
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r"))
        {
            char buffer[4096];
            size_t got;
            // Reads until the script closes its output, in pieces of up to 4096 bytes; a line may
            // span several pieces, so lines are split only by the caller.
            while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
                out.append(buffer, got);
            pclose(pipe);
        }
        // The file goes first, since rmdir removes only an empty folder.
        std::remove(path.c_str());
        rmdir(folder);
        return out;
    }

    // Builds the skeleton of data in its setup pose, then at six times of
    // each animation (the second started over the first), and compares every
    // build with the model's.
    void ExpectModelBuilds(SkeletonDataAsset_o* data, const char* first, const char* second)
    {
        // The skip returns from this helper only; the tests below do nothing after calling it.
        if (access("/usr/bin/python3", X_OK) != 0)
            GTEST_SKIP() << "/usr/bin/python3 is missing: the model cannot run";
        GameObject_o* go = MakeObject("model");
        Add<MeshFilter_o>(go);
        Add<MeshRenderer_o>(go);
        auto* r = Add<SkeletonRenderer_o>(go);
        r->skeletonDataAsset = data;
        SkeletonRenderer_Reset(r);
        ASSERT_TRUE(r->isValid);
        std::vector<std::string> ours;
        std::string builds = "{\"frames\":[" + Describe(r);
        // The setup pose is read with no LateUpdate before it, so this relies on the reset having
        // filled the mesh already.
        ours.push_back(ReadBack(r));
        AnimationState_o* state = Keep(vo::New<AnimationState_o>(data->GetAnimationStateData()));
        state->SetAnimationByName(0, vo::StringNew(first), true);
        for (int frame = 0; frame < 12; ++frame)
        {
            // Frames 0 to 5 play the first animation, looped, over 6 * 0.137 = 0.822 s; frames 6
            // to 11 play the second, once.
            if (frame == 6)
                state->SetAnimationByName(0, vo::StringNew(second), false);
            // The order matters: Apply poses the bones at the time Update reached, and
            // UpdateWorldTransform derives the world matrices that Describe writes. LateUpdate
            // then builds the mesh from that same pose, so nothing may move the skeleton between
            // the two records.
            state->Update(0.137f);
            state->Apply(r->skeleton);
            r->skeleton->UpdateWorldTransform();
            builds += "," + Describe(r);
            SkeletonRenderer_LateUpdate(r);
            ours.push_back(ReadBack(r));
        }
        builds += "]}";
        // The script starts once for all 13 builds and prints one line for each, in their order.
        std::istringstream model(RunModel(builds));
        std::string line;
        size_t compared = 0;
        for (; std::getline(model, line); ++compared)
        {
            // Stops at a surplus line, before ours is read past its end.
            ASSERT_LT(compared, ours.size());
            EXPECT_EQ(line, ours[compared]) << "build " << compared;
        }
        // Catches a model that printed too few lines: with no output at all the loop compares
        // nothing, and only this check, 13 against 0, fails.
        EXPECT_EQ(ours.size(), compared);
    }

    // Keyed by address, so the numbers hold only while the objects live. Each test has a fixture
    // of its own and counts from 0 again.
    std::map<AtlasPage_o*, int> m_Pages;
    std::map<vo::Vo2ZozObject*, int> m_Ids;
};

// The enemy's walk is looped and its attack then replaces it on the same track.
TEST_F(SkeletonMeshModelTest, TheEnemyFromJsonWalkingThenAttackingMatchesTheModel)
{
    ExpectModelBuilds(NewDataAsset("enemy", NewText("enemy", SampleFile("enemy.json")), {SampleAtlasAsset()}), "walk",
                      "attack");
}

// The same comparison for a skeleton read from bytes instead of JSON text, with the same atlas, so
// both ways of loading reach the mesh build.
TEST_F(SkeletonMeshModelTest, TheShipFromItsBinaryFormIdlingThenThrustingMatchesTheModel)
{
    ExpectModelBuilds(
        NewDataAsset("ship.skel", NewText("ship.skel", SampleFile("ship.skel.bytes")), {SampleAtlasAsset()}), "idle",
        "thrust");
}
} // namespace
} // namespace skeltest
