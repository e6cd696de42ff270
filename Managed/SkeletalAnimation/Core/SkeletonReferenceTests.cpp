// Random skeletons posed by the runtime and by the independent float32 model
// Tools/skeleton_reference.py must agree bit for bit: bone world transforms
// with flips, yDown, inherit flags off and scales of both signs, one and two
// IK constraints, and the world vertices of region, mesh and weighted mesh
// attachments. DOROD_SKELETON_SEED picks another first seed.
#include "Managed/SkeletalAnimation/Core/MeshAttachment.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/WeightedMeshAttachment.h"
#include "Managed/SkeletalAnimation/Testing/SkeletonTestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace SkeletalAnimation::Testing
{
namespace
{
// The folder macro is a string literal, joined to the file name at compile time.
const char* const kReferenceScript = DOROD_SKELETON_TOOLS "/skeleton_reference.py";

// The description of one random skeleton, as the model reads it and as the
// runtime is built from it.
class RandomSkeleton
{
public:
    // The seed fixes the whole sequence of draws. Adding, removing or moving a draw changes
    // everything after it, so a known seed then describes another skeleton.
    explicit RandomSkeleton(uint32_t seed) : m_Random(seed) {}

    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(m_Random); }
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_Random); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(m_Random); }
    // The magnitude stays between 0.5 and 2, so a scale is never zero, and about one in four is
    // negative to cover mirrored bones.
    float Scale()
    {
        float s = Uniform(0.5f, 2.0f);
        return Chance(0.25) ? -s : s;
    }

    std::mt19937 m_Random;
};

// Nine significant digits are enough for any finite float to be read back as the same float, which
// a bit-for-bit comparison depends on. For example 0.1f is written as 0.100000001.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return text;
}

// Spells the JSON literals.
std::string Bool(bool value)
{
    return value ? "true" : "false";
}

// Writes a JSON array with commas between the entries: 1 and 2.5 give [1,2.5], and an empty vector
// gives [].
std::string List(const std::vector<float>& values)
{
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i)
        out += (i ? "," : "") + Number(values[i]);
    return out + "]";
}

// Copies the bytes instead of converting the value, so 1.0f gives 0x3F800000. Comparing bits also
// tells 0 from -0, which == treats as equal.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Runs a shell command and returns its whole standard output. The status is -1 if the pipe could
// not be opened, otherwise what pclose reports, which is zero when the command exited with code 0.
std::string RunCommand(const std::string& command, int* status)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        *status = -1;
        return out;
    }
    char buffer[4096];
    size_t got;
    // Output is drained to the end before pclose waits for the command; closing earlier could cut
    // off a command that is still writing.
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        out.append(buffer, got);
    *status = pclose(pipe);
    return out;
}

// Build makes the same skeleton twice, as runtime objects and as JSON text, so both sides start
// from identical floats. Each group of values appended here must match the model's output in order
// and count, so a change to either has to be made on both sides.
class SkeletonReferenceTest : public SkeletonTest
{
protected:
    // Builds a random skeleton from seed into the runtime and its JSON
    // description, poses it, and appends the runtime's values in the model's
    // order.
    std::string Build(uint32_t seed, std::vector<float>* values)
    {
        RandomSkeleton random(seed);
        SkeletonData_o* data = NewData();
        const bool yDown = random.Chance(0.3);
        // This is a static setting shared by all bones, so it is set for every seed, true or
        // false, before the skeleton is made; otherwise the previous seed's choice would carry
        // over.
        Bone_o::SetYDown(yDown);
        // At least two bones, because the constraints below need one that has a parent.
        const int boneCount = random.Int(2, 14);
        std::string bones;
        for (int i = 0; i < boneCount; ++i)
        {
            // A parent always has a lower index than its child, so it is already in the list and
            // bone 0 is the only root. Bone 3, for example, draws its parent from 0 to 2.
            const int parent = i == 0 ? -1 : random.Int(0, i - 1);
            // C++ leaves the evaluation order of these arguments open, so which draw becomes x, y
            // or rotation can vary. That does no harm, because the text below is written from the
            // bone's fields and not from the draws.
            BoneData_o* bone = AddBone(data, ("b" + std::to_string(i)).c_str(),
                                       parent < 0 ? nullptr : data->bones->Data()[parent], random.Uniform(-20, 20),
                                       random.Uniform(-20, 20), random.Uniform(-400, 400));
            bone->scaleX = random.Scale();
            // Half the bones scale evenly on both axes and the rest get an independent y, possibly
            // of the other sign.
            bone->scaleY = random.Chance(0.5) ? bone->scaleX : random.Scale();
            bone->flipX = random.Chance(0.2);
            bone->flipY = random.Chance(0.2);
            bone->inheritScale = !random.Chance(0.2);
            bone->inheritRotation = !random.Chance(0.2);
            bone->length = random.Uniform(0, 30);
            bones += std::string(i ? "," : "") + "{\"parent\":" + std::to_string(parent) + ",\"x\":" + Number(bone->x) +
                     ",\"y\":" + Number(bone->y) + ",\"rotation\":" + Number(bone->rotation) +
                     ",\"scaleX\":" + Number(bone->scaleX) + ",\"scaleY\":" + Number(bone->scaleY) +
                     ",\"flipX\":" + Bool(bone->flipX) + ",\"flipY\":" + Bool(bone->flipY) +
                     ",\"inheritScale\":" + Bool(bone->inheritScale) +
                     ",\"inheritRotation\":" + Bool(bone->inheritRotation) + ",\"length\":" + Number(bone->length) + "}";
        }
        // Up to two constraints: one bone, or a child with its parent or
        // grandparent.
        std::string constraints;
        const int constraintCount = random.Int(0, 2);
        for (int c = 0; c < constraintCount; ++c)
        {
            // Starts at 1 to leave out the root, so the parent read below is never null.
            const int last = random.Int(1, boneCount - 1);
            std::vector<int> chain;
            BoneData_o* lastData = data->bones->Data()[last];
            if (random.Chance(0.3))
                chain = {last};
            else
            {
                BoneData_o* first = lastData->parent;
                // Skips a level in some chains, so that a bone lies between the two constrained
                // ones. If bone 5 hangs on 3 and 3 on 1, the chain is {3, 5} or, here, {1, 5}. The
                // ancestor always comes first.
                if (first->parent != nullptr && random.Chance(0.3))
                    first = first->parent;
                // Bone data points to its parent, but the text needs an index, so it is looked up
                // by name; the names b0, b1 and so on are unique.
                chain = {data->FindBoneIndex(first->name), last};
            }
            // Any bone may be the target, even one in the chain itself. Such a degenerate pose can
            // yield NaN, which the comparison in the test allows for.
            const int target = random.Int(0, boneCount - 1);
            // The chain's length is known only at run time, which an initializer list cannot
            // express, so the constraint starts with no bones and the loop below adds them in
            // chain order.
            std::initializer_list<BoneData_o*> none = {};
            IkConstraintData_o* ik = AddIk(data, ("ik" + std::to_string(c)).c_str(), none, data->bones->Data()[target]);
            for (int index : chain)
                ik->bones->Add(data->bones->Data()[index]);
            ik->bendDirection = random.Chance(0.5) ? 1 : -1;
            // Full strength in half the cases and a partial blend in the others.
            ik->mix = random.Chance(0.5) ? 1.0f : random.Uniform(0, 1);
            std::string chainText;
            for (size_t i = 0; i < chain.size(); ++i)
                chainText += (i ? "," : "") + std::to_string(chain[i]);
            // The "bend" key is written nowhere else in the description; the test searches for it
            // to count skeletons with constraints.
            constraints += std::string(c ? "," : "") + "{\"bones\":[" + chainText + "],\"target\":" +
                           std::to_string(target) + ",\"bend\":" + std::to_string(ik->bendDirection) +
                           ",\"mix\":" + Number(ik->mix) + "}";
        }
        AddSlot(data, "slot", data->bones->Data()[random.Int(0, boneCount - 1)]);

        Skeleton_o* skeleton = vo::New<Skeleton_o>(data);
        // The flips and the position are set after construction and need the explicit update below
        // to reach the bones. The description lists both updates as passes so that the model
        // repeats them.
        skeleton->flipX = random.Chance(0.4);
        skeleton->flipY = random.Chance(0.4);
        skeleton->x = random.Uniform(-50, 50);
        skeleton->y = random.Uniform(-50, 50);
        skeleton->UpdateWorldTransform();
        for (int i = 0; i < boneCount; ++i)
        {
            Bone_o* b = skeleton->bones->Data()[i];
            // Ten values per bone, in bone order, taken after the second update.
            values->insert(values->end(), {b->m00, b->m01, b->m10, b->m11, b->worldX, b->worldY, b->worldRotation,
                                           b->worldScaleX, b->worldScaleY, b->ikRotation});
        }

        // Regions.
        std::string regions;
        const int regionCount = random.Int(1, 3);
        for (int r = 0; r < regionCount; ++r)
        {
            const int bone = random.Int(0, boneCount - 1);
            RegionAttachment_o* region = vo::New<RegionAttachment_o>(S("region"));
            region->x = random.Uniform(-10, 10);
            region->y = random.Uniform(-10, 10);
            region->rotation = random.Uniform(-360, 360);
            region->scaleX = random.Scale();
            region->scaleY = random.Scale();
            region->regionOriginalWidth = static_cast<float>(random.Int(8, 256));
            region->regionOriginalHeight = static_cast<float>(random.Int(8, 256));
            // The trimmed size is the original less 0 to 7, so it is at least 1 even for an
            // original of 8. Whole numbers of this size are exact as floats.
            region->regionWidth = region->regionOriginalWidth - static_cast<float>(random.Int(0, 7));
            region->regionHeight = region->regionOriginalHeight - static_cast<float>(random.Int(0, 7));
            region->regionOffsetX = static_cast<float>(random.Int(0, 7));
            region->regionOffsetY = static_cast<float>(random.Int(0, 7));
            region->width = random.Uniform(5, 200);
            region->height = random.Uniform(5, 200);
            // Derives the local corners from the fields set above, so it must follow them and
            // precede ComputeWorldVertices.
            region->UpdateOffset();
            vo::Array<float>* out = vo::Array<float>::New(8);
            region->ComputeWorldVertices(skeleton->bones->Data()[bone], out);
            // The local corners are compared as well as the world ones, eight floats each. A
            // mismatch in the first eight points to the offsets, one in the last eight alone to
            // the bone transform.
            values->insert(values->end(), region->offset->Data(), region->offset->Data() + 8);
            values->insert(values->end(), out->Data(), out->Data() + 8);
            regions += std::string(r ? "," : "") + "{\"bone\":" + std::to_string(bone) + ",\"x\":" + Number(region->x) +
                       ",\"y\":" + Number(region->y) + ",\"rotation\":" + Number(region->rotation) +
                       ",\"scaleX\":" + Number(region->scaleX) + ",\"scaleY\":" + Number(region->scaleY) +
                       ",\"width\":" + Number(region->width) + ",\"height\":" + Number(region->height) +
                       ",\"offsetX\":" + Number(region->regionOffsetX) +
                       ",\"offsetY\":" + Number(region->regionOffsetY) +
                       ",\"regionWidth\":" + Number(region->regionWidth) +
                       ",\"regionHeight\":" + Number(region->regionHeight) +
                       ",\"originalWidth\":" + Number(region->regionOriginalWidth) +
                       ",\"originalHeight\":" + Number(region->regionOriginalHeight) + "}";
        }

        // A mesh on the slot's bone, its deform used or not.
        Slot_o* slot = skeleton->slots->Data()[0];
        // The model takes a bone index, while the slot holds the bone itself, so the index is
        // found again through the name of the bone's data.
        const int boneOfSlot = data->FindBoneIndex(slot->bone->data->name);
        const int vertexCount = random.Int(1, 6);
        std::vector<float> vertices, deform;
        for (int i = 0; i < vertexCount * 2; ++i)
        {
            vertices.push_back(random.Uniform(-30, 30));
            // Drawn whether or not the deform is used, so the choice below does not shift the
            // sequence of draws.
            deform.push_back(random.Uniform(-30, 30));
        }
        const bool useDeform = random.Chance(0.5);
        MeshAttachment_o* mesh = vo::New<MeshAttachment_o>(S("mesh"));
        mesh->vertices = vo::Array<float>::New(vertexCount * 2);
        std::memcpy(mesh->vertices->Data(), vertices.data(), sizeof(float) * vertices.size());
        slot->attachmentVertices = vo::Array<float>::New(vertexCount * 2);
        std::memcpy(slot->attachmentVertices->Data(), deform.data(), sizeof(float) * deform.size());
        // The count decides whether the deform applies. The array stays filled with unrelated
        // numbers even at zero, so a runtime that ignored the count would give wrong vertices and
        // fail the comparison.
        slot->attachmentVerticesCount = useDeform ? vertexCount * 2 : 0;
        vo::Array<float>* meshOut = vo::Array<float>::New(vertexCount * 2);
        mesh->ComputeWorldVertices(slot, meshOut);
        values->insert(values->end(), meshOut->Data(), meshOut->Data() + vertexCount * 2);
        std::string meshes = "{\"bone\":" + std::to_string(boneOfSlot) + ",\"vertices\":" + List(vertices) +
                             (useDeform ? ",\"deform\":" + List(deform) : std::string()) + "}";

        // A weighted mesh of 1 to 4 influences a vertex.
        std::vector<int32_t> weightedBones;
        std::vector<float> weights, weightedDeform;
        const int weightedVertices = random.Int(1, 8);
        for (int v = 0; v < weightedVertices; ++v)
        {
            const int influences = random.Int(1, 4);
            // The count precedes the vertex's bone indices. A vertex with two influences adds
            // three entries here, six floats to the weights and four to the deform.
            weightedBones.push_back(influences);
            for (int k = 0; k < influences; ++k)
            {
                weightedBones.push_back(random.Int(0, boneCount - 1));
                // The braces fix the draws from left to right, as x, y and weight. The weights of
                // a vertex are not made to add up to 1, since both sides just have to compute the
                // same sum.
                weights.insert(weights.end(), {random.Uniform(-30, 30), random.Uniform(-30, 30), random.Uniform(0, 1)});
                weightedDeform.insert(weightedDeform.end(), {random.Uniform(-5, 5), random.Uniform(-5, 5)});
            }
        }
        const bool weightedDeformed = random.Chance(0.5);
        WeightedMeshAttachment_o* weighted = vo::New<WeightedMeshAttachment_o>(S("weighted"));
        weighted->bones = vo::Array<int32_t>::New(static_cast<intptr_t>(weightedBones.size()));
        std::memcpy(weighted->bones->Data(), weightedBones.data(), sizeof(int32_t) * weightedBones.size());
        weighted->weights = vo::Array<float>::New(static_cast<intptr_t>(weights.size()));
        std::memcpy(weighted->weights->Data(), weights.data(), sizeof(float) * weights.size());
        // Replaces the array used for the plain mesh, whose vertices are already computed by now.
        // A weighted deform holds two floats per influence, not per vertex, so its length differs.
        slot->attachmentVertices = vo::Array<float>::New(static_cast<intptr_t>(weightedDeform.size()));
        std::memcpy(slot->attachmentVertices->Data(), weightedDeform.data(), sizeof(float) * weightedDeform.size());
        slot->attachmentVerticesCount = weightedDeformed ? static_cast<int32_t>(weightedDeform.size()) : 0;
        // However many influences a vertex has, the result is a single x,y pair.
        vo::Array<float>* weightedOut = vo::Array<float>::New(weightedVertices * 2);
        weighted->ComputeWorldVertices(slot, weightedOut);
        values->insert(values->end(), weightedOut->Data(), weightedOut->Data() + weightedVertices * 2);
        std::string bonesText;
        for (size_t i = 0; i < weightedBones.size(); ++i)
            bonesText += (i ? "," : "") + std::to_string(weightedBones[i]);
        std::string weightedText = "{\"bones\":[" + bonesText + "],\"weights\":" + List(weights) +
                                   (weightedDeformed ? ",\"deform\":" + List(weightedDeform) : std::string()) + "}";

        // The constructor's update ran unflipped, then the one above.
        return "{\"passes\":[[false,false],[" + Bool(skeleton->flipX) + "," + Bool(skeleton->flipY) + "]]" +
               ",\"yDown\":" + Bool(yDown) + ",\"flipX\":" + Bool(skeleton->flipX) +
               ",\"flipY\":" + Bool(skeleton->flipY) + ",\"x\":" + Number(skeleton->x) +
               ",\"y\":" + Number(skeleton->y) + ",\"bones\":[" + bones + "],\"ik\":[" + constraints +
               "],\"regions\":[" + regions + "],\"meshes\":[" + meshes + "],\"weighted\":[" + weightedText + "]}";
    }
};

// For each of 40 consecutive seeds, builds a skeleton, hands its description to the script through
// a file and compares the script's bit patterns with the runtime's values.
TEST_F(SkeletonReferenceTest, RandomSkeletonsMatchTheFloat32ModelBitForBit)
{
    if (access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "/usr/bin/python3 is missing: the reference model cannot run";
    const char* seedText = std::getenv("DOROD_SKELETON_SEED");
    // Read as a decimal number. A failure message names its seed, and setting the variable to that
    // seed makes it the first one tried.
    const uint32_t firstSeed = seedText != nullptr ? uint32_t(std::strtoul(seedText, nullptr, 10)) : 17110u;
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/skeleton-reference-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/skeleton.json";
    int constrained = 0;
    for (uint32_t seed = firstSeed; seed < firstSeed + 40; ++seed)
    {
        std::vector<float> values;
        const std::string description = Build(seed, &values);
        // Adds 1 for a skeleton with at least one constraint, however many it has.
        constrained += description.find("\"bend\"") != std::string::npos;
        FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(description.c_str(), file);
        // Closing flushes the text to disk, which must happen before the script opens the file.
        // The same path is overwritten for each seed.
        std::fclose(file);
        int status = 0;
        // Standard error is merged into the output, so a script that fails shows its own message
        // in the assertion below.
        const std::string output = RunCommand("/usr/bin/python3 '" + std::string(kReferenceScript) + "' '" + path + "' 2>&1",
                                       &status);
        ASSERT_EQ(status, 0) << output;
        std::vector<uint32_t> expected;
        // Each value is eight hexadecimal digits followed by one separator character, hence steps
        // of nine. The last separator may be absent: two values in 17 characters are read at 0 and
        // 9, as 9 + 8 still fits.
        for (size_t at = 0; at + 8 <= output.size(); at += 9)
            expected.push_back(uint32_t(std::strtoul(output.substr(at, 8).c_str(), nullptr, 16)));
        // Must stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(expected.size(), values.size()) << "seed " << seed << "\n" << output;
        for (size_t i = 0; i < values.size(); ++i)
        {
            // A degenerate chain (a target on its own chain, a zero
            // determinant) poses NaN on both sides; its sign and payload are
            // the hardware's, not the model's.
            const bool bothNaN = values[i] != values[i] && (expected[i] & 0x7F800000u) == 0x7F800000u &&
                                 (expected[i] & 0x007FFFFFu) != 0;
            // Only a NaN on both sides is skipped. An infinity has an empty mantissa and is still
            // compared by its bits, and a NaN on one side alone fails.
            if (bothNaN)
                continue;
            ASSERT_EQ(Bits(values[i]), expected[i])
                << "seed " << seed << ", value " << i << ": " << values[i] << "\n" << description;
        }
    }
    // Zero constraints are drawn one time in three, so about 27 of the 40 skeletons should have
    // some. This guards against a change that quietly leaves the IK code untested.
    EXPECT_GT(constrained, 20) << "most skeletons carry IK constraints";
    // The file goes first, because rmdir removes only an empty folder.
    unlink(path.c_str());
    rmdir(folder);
}
} // namespace
} // namespace SkeletalAnimation::Testing
