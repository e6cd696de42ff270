/*
 * Turns the JSON text of an avatar into a checked list of nodes, and that list into the constant
 * an Avatar holds. Parsing accepts a node only after its parent, so building can compute paths and
 * global transforms in one forward pass. The builder makes the full skeleton first, then, if a
 * node is marked as the hips, a second smaller skeleton for the human with muscle axes worked out
 * from the rest pose. Both are allocated through a counter over the avatar's own allocator, since
 * the byte total is handed over with the constant. The avatar gets the constant only after
 * validation.
 */
#include "Tools/DataBuilder/AvatarAssets.h"

#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Animus/HumanBody.h"
#include "Runtime/Animation/Animus/HumanPose.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Utilities/Crc32.h"

#include <Eigen/Geometry>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <set>

namespace
{
using Value = rapidjson::Value;

// Bounds the description's nodes; the root that BuildAvatar adds comes on top of it.
constexpr size_t kMaxAvatarNodes = 4096;
// The bones every human needs: the body rules read them without a test.
constexpr int32_t kRequiredBones[] = {0, 1, 2, 3, 4, 5, 6, 7, 11, 14, 15, 16, 17, 18, 19};

// Carries one error through the parse helpers. A helper that fails leaves its message here and
// returns false, so callers only pass the false on.
struct Checker
{
    std::string error;
    // Keeps the first message and drops later ones, so the error names the place where parsing
    // first went wrong. It returns false in either case, which lets a caller write "return
    // c.Fail(...)".
    bool Fail(const std::string& path, const std::string& what)
    {
        if (error.empty())
            error = path + ": " + what;
        return false;
    }
};

// Rejects a member whose name is not in the list. Without this a misspelt optional key, say
// "postion", would leave the default in place and nobody would be told.
bool CheckKeys(Checker& c, const Value& object, const std::string& path, std::initializer_list<const char*> allowed)
{
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
    {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        bool known = false;
        for (const char* name : allowed)
            known = known || key == name;
        if (!known)
            return c.Fail(path + "." + key, "unknown key");
    }
    return true;
}

// Both bounds are inclusive, and the message prints them cut to int, so pass whole numbers. On
// failure out may already hold the lanes before the bad one.
bool GetNumbers(Checker& c, const Value& value, const std::string& path, double* out, size_t count, double minimum,
                double maximum)
{
    if (!value.IsArray() || value.Size() != count)
        return c.Fail(path, "expected an array of " + std::to_string(count) + " numbers");
    for (rapidjson::SizeType i = 0; i < count; ++i)
    {
        const Value& lane = value[i];
        if (!lane.IsNumber() || !std::isfinite(lane.GetDouble()) || lane.GetDouble() < minimum ||
            lane.GetDouble() > maximum)
            return c.Fail(path + "[" + std::to_string(i) + "]", "expected a number from " +
                                                                  std::to_string(int(minimum)) + " to " +
                                                                  std::to_string(int(maximum)));
        out[i] = lane.GetDouble();
    }
    return true;
}

// Reads a node name or a parent reference. BuildAvatar joins names with '/' into paths, so a name
// holding one could pass for two levels; a NUL would cut the name short where it is later passed
// on through c_str().
bool GetText(Checker& c, const Value& value, const std::string& path, std::string& out)
{
    if (!value.IsString() || value.GetStringLength() == 0)
        return c.Fail(path, "expected a non-empty string");
    out.assign(value.GetString(), value.GetStringLength());
    if (out.find('\0') != std::string::npos || out.find('/') != std::string::npos)
        return c.Fail(path, "a name holds no '/' and no NUL character");
    return true;
}

// The match is exact, case included. The index returned is the bone number used throughout, with 0
// for the hips, and -1 means no such bone.
int32_t FindBone(const std::string& name)
{
    for (uint32_t b = 0; b < animus::kHumanTraitBoneCount; ++b)
        if (name == animus::GetHumanBoneName(b))
            return int32_t(b);
    return -1;
}

// Fills one node; keys left out keep the defaults of AvatarNodeDescription. The map holds only
// nodes already parsed, so a parent always has a lower index than its child and a cycle cannot be
// written. The order of the checks is fixed by the code and not by the order of keys in the JSON.
bool ParseNode(Checker& c, const Value& object, const std::string& path,
               const std::map<std::string, int32_t>& earlier, AvatarNodeDescription& out)
{
    if (!object.IsObject())
        return c.Fail(path, "expected an object");
    if (!CheckKeys(c, object, path, {"name", "parent", "position", "rotation", "scale", "bone", "limits"}))
        return false;
    auto name = object.FindMember("name");
    if (name == object.MemberEnd())
        return c.Fail(path + ".name", "the key is required");
    if (!GetText(c, name->value, path + ".name", out.name))
        return false;
    // Names are unique in the whole avatar, not just among siblings, because a parent is given by
    // its bare name.
    if (earlier.count(out.name) != 0)
        return c.Fail(path + ".name", "the name '" + out.name + "' is used by an earlier node");
    if (auto parent = object.FindMember("parent"); parent != object.MemberEnd())
    {
        std::string parentName;
        if (!GetText(c, parent->value, path + ".parent", parentName))
            return false;
        auto found = earlier.find(parentName);
        if (found == earlier.end())
            return c.Fail(path + ".parent", "'" + parentName + "' is no earlier node");
        out.parent = found->second;
    }
    const double big = 1.0e6;
    if (auto position = object.FindMember("position"); position != object.MemberEnd())
        if (!GetNumbers(c, position->value, path + ".position", out.position, 3, -big, big))
            return false;
    if (auto rotation = object.FindMember("rotation"); rotation != object.MemberEnd())
    {
        if (!GetNumbers(c, rotation->value, path + ".rotation", out.rotation, 4, -big, big))
            return false;
        const double length = std::sqrt(out.rotation[0] * out.rotation[0] + out.rotation[1] * out.rotation[1] +
                                         out.rotation[2] * out.rotation[2] + out.rotation[3] * out.rotation[3]);
        // A quaternion of almost no length has no direction to normalize. Others are brought to
        // unit length, so {0, 0, 0, 2} is stored as {0, 0, 0, 1}.
        if (length < 1e-6)
            return c.Fail(path + ".rotation", "a rotation of no length");
        for (double& lane : out.rotation)
            lane /= length;
    }
    if (auto scale = object.FindMember("scale"); scale != object.MemberEnd())
    {
        if (!GetNumbers(c, scale->value, path + ".scale", out.scale, 3, -big, big))
            return false;
        // Negative lanes pass, so a node may be mirrored; only lanes within 1e-6 of zero are
        // refused.
        for (double lane : out.scale)
            if (std::fabs(lane) < 1e-6)
                return c.Fail(path + ".scale", "a scale lane of 0");
    }
    // Must be read before the limits, which look at out.bone to decide whether they are allowed.
    if (auto bone = object.FindMember("bone"); bone != object.MemberEnd())
    {
        if (!bone->value.IsString())
            return c.Fail(path + ".bone", "expected the name of a human bone");
        out.bone = FindBone(std::string(bone->value.GetString(), bone->value.GetStringLength()));
        if (out.bone < 0)
            return c.Fail(path + ".bone", "'" + std::string(bone->value.GetString()) + "' is no human bone");
    }
    if (auto limits = object.FindMember("limits"); limits != object.MemberEnd())
    {
        if (out.bone < 0)
            return c.Fail(path + ".limits", "only a human bone takes limits");
        if (!limits->value.IsObject())
            return c.Fail(path + ".limits", "expected an object");
        if (!CheckKeys(c, limits->value, path + ".limits", {"min", "max"}))
            return false;
        for (const char* required : {"min", "max"})
            if (!limits->value.HasMember(required))
                return c.Fail(path + ".limits." + required, "the key is required");
        // The minimum lies in -180 to 0 and the maximum in 0 to 180, in degrees. The two therefore
        // can't cross, and the rest pose at 0 is always inside the limits.
        if (!GetNumbers(c, limits->value["min"], path + ".limits.min", out.minimum, 3, -180.0, 0.0) ||
            !GetNumbers(c, limits->value["max"], path + ".limits.max", out.maximum, 3, 0.0, 180.0))
            return false;
        out.hasLimits = true;
    }
    return true;
}

// The bytes a constant takes when read back into one block: each
// allocation at its alignment.
class ByteCounter : public animus::memory::Allocator
{
public:
    // Keeps only a reference, so the target allocator must outlive the counter.
    explicit ByteCounter(animus::memory::Allocator& target) : m_Target(target) {}
    void* Allocate(size_t size, size_t align) override
    {
        void* memory = m_Target.Allocate(size, align);
        if (memory == nullptr)
            m_Failed = true;
        // Rounds the running total up to the alignment, then adds the size. With 10 bytes counted,
        // a request for 16 bytes at alignment 8 gives 16 + 16 = 32. The alignment must not be 0,
        // and the order of allocations affects the total through the padding.
        m_Bytes = (m_Bytes + align - 1) / align * align + size;
        return memory;
    }
    // The total is not lowered here, so memory meant to be temporary should come from another
    // allocator, as the global pose in BuildAvatar does.
    void Deallocate(void* p) override { m_Target.Deallocate(p); }
    uint64_t GetBytes() const { return m_Bytes; }
    // Stays true after one failed allocation, so a caller can make several requests and test once.
    bool Failed() const { return m_Failed; }

private:
    animus::memory::Allocator& m_Target;
    uint64_t m_Bytes = 0;
    bool m_Failed = false;
};

// Narrows the node's local transform from double to float. The fourth lane of the two float3
// values is padding and set to 0.
animus::xform ToX(const AvatarNodeDescription& node)
{
    animus::xform x;
    x.t = animus::float3{float(node.position[0]), float(node.position[1]), float(node.position[2]), 0.0f};
    x.q = animus::float4{float(node.rotation[0]), float(node.rotation[1]), float(node.rotation[2]),
                         float(node.rotation[3])};
    x.s = animus::float3{float(node.scale[0]), float(node.scale[1]), float(node.scale[2]), 0.0f};
    return x;
}

Eigen::Quaterniond ToEigen(const double* q)
{
    // Eigen's constructor takes w first, while the description stores x, y, z, w.
    return Eigen::Quaterniond(q[3], q[0], q[1], q[2]);
}

animus::float4 ToFloat4(const Eigen::Quaterniond& q)
{
    return animus::float4{float(q.x()), float(q.y()), float(q.z()), float(q.w())};
}
} // namespace

// Reads the object, then its nodes in order, stopping at the first error. Nodes are appended to
// out.nodes while parent indices count from 0, so out must come in empty. After a failure out may
// be partly filled and should not be built.
bool ParseAvatarDescription(const std::string& text, const std::string& path, AvatarDescription& out,
                            std::string& error)
{
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    Checker c;
    if (document.HasParseError() || !document.IsObject())
    {
        error = path + ": expected an object";
        return false;
    }
    const Value& root = document;
    if (!CheckKeys(c, root, path, {"name", "nodes"}))
    {
        error = c.error;
        return false;
    }
    auto name = root.FindMember("name");
    auto nodes = root.FindMember("nodes");
    if (name == root.MemberEnd() || !name->value.IsString() || name->value.GetStringLength() == 0)
        c.Fail(path + ".name", "expected a non-empty string");
    else if (nodes == root.MemberEnd() || !nodes->value.IsArray() || nodes->value.Size() == 0 ||
             nodes->value.Size() > kMaxAvatarNodes)
        c.Fail(path + ".nodes", "expected an array of 1 to " + std::to_string(kMaxAvatarNodes) + " nodes");
    else
    {
        out.name.assign(name->value.GetString(), name->value.GetStringLength());
        std::map<std::string, int32_t> earlier;
        std::set<int32_t> bones;
        for (rapidjson::SizeType i = 0; i < nodes->value.Size(); ++i)
        {
            const std::string where = path + ".nodes[" + std::to_string(i) + "]";
            // The reference stays valid through this pass because the vector grows again only in
            // the next one.
            AvatarNodeDescription& node = out.nodes.emplace_back();
            if (!ParseNode(c, nodes->value[i], where, earlier, node))
                break;
            // insert reports false when the bone is already in the set, so each human bone belongs
            // to at most one node.
            if (node.bone >= 0 && !bones.insert(node.bone).second)
            {
                c.Fail(where + ".bone", std::string("the bone ") + animus::GetHumanBoneName(uint32_t(node.bone)) +
                                            " is given to an earlier node");
                break;
            }
            // Added only after the node is parsed, so a node naming itself as parent fails with
            // "no earlier node".
            earlier[node.name] = int32_t(i);
        }
        // An avatar with no bones at all is accepted and gets no human. A single bone makes it a
        // human, and then the whole required list must be there.
        if (c.error.empty() && !bones.empty())
            for (int32_t required : kRequiredBones)
                if (bones.count(required) == 0)
                {
                    c.Fail(path + ".nodes", std::string("a human needs the bone ") +
                                                animus::GetHumanBoneName(uint32_t(required)));
                    break;
                }
    }
    error = c.error;
    return error.empty();
}

// Expects a description as ParseAvatarDescription leaves it: parents before children and unit
// rotations. The steps depend on each other: global transforms, full skeleton and pose, human
// skeleton and axes, body root, then the constant. On failure error is set and SetAsset is not
// reached, though the avatar's name and its TOS may have changed by then.
bool BuildAvatar(const AvatarDescription& description, Avatar& avatar, std::string& error)
{
    using namespace animus;
    const std::string where = "avatar '" + description.name + "'";
    avatar.SetName(description.name.c_str());
    ByteCounter memory(avatar.GetAllocator());

    // Node 0 is the root (the animator's object); node i + 1 the
    // description's node i.
    const uint32_t count = uint32_t(description.nodes.size() + 1);
    // Entry 0 keeps -1, which marks the root and ends the upward walks below.
    std::vector<int32_t> parents(count, -1);
    std::vector<std::string> paths(count);
    std::vector<Eigen::Quaterniond> globalQ(count, Eigen::Quaterniond::Identity());
    std::vector<Eigen::Vector3d> globalT(count, Eigen::Vector3d::Zero());
    std::vector<Eigen::Vector3d> globalS(count, Eigen::Vector3d::Ones());
    for (uint32_t n = 1; n < count; ++n)
    {
        const AvatarNodeDescription& node = description.nodes[n - 1];
        // Shifts the description's index to the skeleton's: a parent of -1 becomes the root 0, and
        // 4 becomes 5.
        const int32_t p = node.parent + 1;
        parents[n] = p;
        // A node directly under the root has its bare name as path, "Hips" for example, and its
        // child gets "Hips/Spine". The root's path stays empty.
        paths[n] = p == 0 ? node.name : paths[p] + "/" + node.name;
        const Eigen::Vector3d t(node.position[0], node.position[1], node.position[2]);
        // The position is scaled, then turned, then moved by the parent. With the parent at (1, 0,
        // 0), scale 2 and no rotation, a child at (0, 3, 0) lands at (1, 6, 0).
        globalT[n] = globalT[p] + globalQ[p] * globalS[p].cwiseProduct(t);
        globalQ[n] = (globalQ[p] * ToEigen(node.rotation)).normalized();
        // Scales multiply lane by lane and ignore the rotations between them, so no shear is
        // carried.
        globalS[n] = globalS[p].cwiseProduct(Eigen::Vector3d(node.scale[0], node.scale[1], node.scale[2]));
    }

    // The full skeleton gets no axes; those belong to the human skeleton.
    Skeleton* skeleton = CreateSkeleton(count, 0, memory);
    SkeletonPose* pose = skeleton != nullptr ? CreateSkeletonPose(*skeleton, memory) : nullptr;
    if (pose == nullptr || memory.Failed())
    {
        error = where + ": out of memory";
        return false;
    }
    std::set<uint32_t> ids;
    // Emptied so that building into the same avatar again leaves no entries of the former nodes.
    avatar.GetTOS().clear();
    for (uint32_t n = 0; n < count; ++n)
    {
        skeleton->m_Node.Get()[n].m_ParentId = parents[n];
        skeleton->m_ID.Get()[n] = ComputeCRC32(paths[n].data(), paths[n].size());
        // Unique names without '/' make unique paths, so a repeated value here is a true hash
        // collision. It has to fail, as the ID could no longer tell the two nodes apart.
        if (!ids.insert(skeleton->m_ID.Get()[n]).second)
        {
            error = where + ": the path '" + paths[n] + "' has the hash of an earlier node's";
            return false;
        }
        if (n > 0)
        {
            pose->m_X[n] = ToX(description.nodes[n - 1]);
            avatar.GetTOS()[skeleton->m_ID.Get()[n]] = core::string(paths[n].c_str(), kMemAnimation);
        }
    }

    // The human: the hips' parent as node 0, then every node of the hips'
    // subtree that is a bone or lies above one.
    Human* human = nullptr;
    // Stays -1 when no node is the hips. The human is then left null and the constant is built
    // without one.
    int32_t hips = -1;
    for (uint32_t n = 1; n < count; ++n)
        if (description.nodes[n - 1].bone == 0)
            hips = int32_t(n);
    if (hips > 0)
    {
        // Walks up the parents from n itself, so the hips count as below the hips.
        auto below = [&](uint32_t n, int32_t ancestor) {
            for (int32_t a = int32_t(n); a != -1; a = parents[uint32_t(a)])
                if (a == ancestor)
                    return true;
            return false;
        };
        std::vector<bool> kept(count, false);
        for (uint32_t n = 1; n < count; ++n)
        {
            const int32_t bone = description.nodes[n - 1].bone;
            if (bone < 0)
                continue;
            // This test comes first because the walk that follows stops only at the hips; from a
            // node outside their subtree it would run past the root to -1.
            if (!below(n, hips))
            {
                error = where + ": the bone " + GetHumanBoneName(uint32_t(bone)) + " (node '" +
                        description.nodes[n - 1].name + "') is not below the hips";
                return false;
            }
            for (int32_t a = int32_t(n); a != hips; a = parents[uint32_t(a)])
                kept[uint32_t(a)] = true;
        }
        // The walk for the hips ends before marking anything, so they are marked here.
        kept[uint32_t(hips)] = true;
        // Maps a node of the full skeleton to its index in the human one, -1 for nodes left out.
        std::vector<int32_t> humanOf(count, -1);
        std::vector<uint32_t> nodes{uint32_t(parents[uint32_t(hips)])};
        humanOf[nodes[0]] = 0;
        uint32_t boneCount = 0;
        // Going up in index keeps parents before children in the human skeleton too. Take node 1
        // as the hips' parent, 2 the hips, 3 the spine, 4 a prop, 5 a helper without a bone and 6
        // the chest under 5. Nodes 2, 3, 5 and 6 are kept as human nodes 1 to 4, the prop is
        // dropped, and the bone count is 3.
        for (uint32_t n = 1; n < count; ++n)
            if (kept[n])
            {
                humanOf[n] = int32_t(nodes.size());
                nodes.push_back(n);
                boneCount += description.nodes[n - 1].bone >= 0 ? 1 : 0;
            }

        // One axes entry per bone; the loop below hands out just as many, since each kept bone
        // passes through it once.
        Skeleton* humanSkeleton = CreateSkeleton(uint32_t(nodes.size()), boneCount, memory);
        SkeletonPose* humanPose = humanSkeleton != nullptr ? CreateSkeletonPose(*humanSkeleton, memory) : nullptr;
        void* record = memory.Allocate(sizeof(Human), alignof(Human));
        if (humanPose == nullptr || record == nullptr || memory.Failed())
        {
            error = where + ": out of memory";
            return false;
        }
        std::memset(record, 0, sizeof(Human));
        human = new (record) Human();
        human->m_Skeleton = humanSkeleton;
        human->m_SkeletonPose = humanPose;
        // Node 0 at the hips' parent's rest place under the root, so that
        // the body root and scale are measured from the root.
        const uint32_t top = nodes[0];
        humanPose->m_X[0].t = float3{float(globalT[top].x()), float(globalT[top].y()), float(globalT[top].z()), 0.0f};
        humanPose->m_X[0].q = ToFloat4(globalQ[top]);
        humanPose->m_X[0].s = float3{float(globalS[top].x()), float(globalS[top].y()), float(globalS[top].z()), 0.0f};
        int32_t axes = 0;
        for (uint32_t h = 0; h < nodes.size(); ++h)
        {
            const uint32_t n = nodes[h];
            humanSkeleton->m_ID.Get()[h] = skeleton->m_ID.Get()[n];
            // The parent of a kept node is kept as well, or is human node 0, so the lookup never
            // gives -1 here.
            humanSkeleton->m_Node.Get()[h].m_ParentId = h == 0 ? -1 : humanOf[uint32_t(parents[n])];
            if (h == 0)
                continue;
            humanPose->m_X[h] = pose->m_X[n];
            const AvatarNodeDescription& node = description.nodes[n - 1];
            if (node.bone < 0)
                continue;
            human->m_HumanBoneIndex[node.bone] = int32_t(h);
            // The axes: x along the bone towards its first child, z as near
            // as may be to the root's z (the figure's depth), so that the
            // swings of the first muscles turn the bone in the root's xy
            // plane.
            uint32_t child = 0;
            // Children come after their parent, so the search starts at n + 1, and 0 can mean
            // "none" because the root is nobody's child. The child may be a node outside the
            // human, such as a bare end marker on a hand. With several children the first in the
            // description decides, so reordering them changes the axes.
            for (uint32_t m = n + 1; m < count && child == 0; ++m)
                if (parents[m] == int32_t(n))
                    child = m;
            if (child == 0)
            {
                error = where + ": the bone " + GetHumanBoneName(uint32_t(node.bone)) + " (node '" + node.name +
                        "') has no child node to point its axes at";
                return false;
            }
            const AvatarNodeDescription& end = description.nodes[child - 1];
            // The child's local position is already in the bone's own frame, so it gives the
            // bone's direction directly. A child at the same place would leave none.
            const Eigen::Vector3d along(end.position[0], end.position[1], end.position[2]);
            if (along.norm() < 1e-6)
            {
                error = where + ": the bone " + GetHumanBoneName(uint32_t(node.bone)) + " (node '" + node.name +
                        "') has its first child '" + end.name + "' at its own place";
                return false;
            }
            const Eigen::Vector3d x = along.normalized();
            Eigen::Vector3d z;
            const Eigen::Vector3d references[] = {Eigen::Vector3d::UnitZ(), Eigen::Vector3d::UnitY()};
            for (const Eigen::Vector3d& reference : references)
            {
                // Brings the root's axis into the bone's frame, then takes away its part along x.
                // With x = (1, 0, 0) and local = (0.6, 0, 0.8), z becomes (0, 0, 0.8) and is
                // normalized to (0, 0, 1).
                const Eigen::Vector3d local = globalQ[n].conjugate() * reference;
                z = local - local.dot(x) * x;
                // Almost nothing is left when the bone points along the root's z; the root's y is
                // then tried. A bone can't be parallel to both, so z has a usable length after the
                // loop.
                if (z.norm() > 1e-3)
                    break;
            }
            z.normalize();
            Eigen::Matrix3d frame;
            frame.col(0) = x;
            // z cross x gives a right-handed frame; the opposite order would make a reflection,
            // which no quaternion can express.
            frame.col(1) = z.cross(x);
            frame.col(2) = z;
            const Eigen::Quaterniond post(frame);
            // Since pre is the rest rotation times post, pre times the inverse of post gives back
            // the rest rotation: the axes add no turn of their own.
            const Eigen::Quaterniond pre = (ToEigen(node.rotation) * post).normalized();
            Axes& a = humanSkeleton->m_AxesArray[uint32_t(axes)];
            a.m_PreQ = ToFloat4(pre);
            a.m_PostQ = ToFloat4(post.normalized());
            // Measured between global positions, so the scales of the nodes above are included,
            // unlike in the local offset.
            a.m_Length = float((globalT[child] - globalT[n]).norm());
            a.m_Type = 1;
            if (node.hasLimits)
            {
                // The description gives degrees and the axes hold radians: -90 is stored as about
                // -1.5708.
                const double toRadians = 3.14159265358979323846 / 180.0;
                a.m_Limit.m_Min = float3{float(node.minimum[0] * toRadians), float(node.minimum[1] * toRadians),
                                         float(node.minimum[2] * toRadians), 0.0f};
                a.m_Limit.m_Max = float3{float(node.maximum[0] * toRadians), float(node.maximum[1] * toRadians),
                                         float(node.maximum[2] * toRadians), 0.0f};
            }
            humanSkeleton->m_Node.Get()[h].m_AxesId = axes++;
        }
        // The body root of the rest pose: the frame the muscles' body
        // orientation is measured from, and its height the human's scale
        // (1 for a body not above its root).
        memory::AnimusAllocator scratch(kMemAnimation);
        // Taken from a scratch allocator, so the temporary pose neither stays in the avatar's
        // memory nor counts towards its size.
        SkeletonPose* global = CreateSkeletonPose(*humanSkeleton, scratch);
        if (global == nullptr)
        {
            error = where + ": out of memory";
            return false;
        }
        SkeletonPoseLocalToGlobal(*humanSkeleton, *humanPose, *global);
        // Needs the bone indices and the human rest pose filled in above, and the global pose from
        // the line before.
        human->m_RootX = HumanComputeRootXform(*human, *global);
        // Hips-based height becomes the scale: a body root at y = 0.95 gives 0.95, while 0 or a
        // negative height gives 1 and so avoids a scale of zero.
        human->m_Scale = human->m_RootX.t.y > 1e-6f ? human->m_RootX.t.y : 1.0f;
        DestroySkeletonPose(global, scratch);
    }

    const xform identity;
    // The same pose is passed for two arguments, and a null human makes a constant without one.
    AvatarConstant* constant = CreateAvatarConstant(skeleton, pose, pose, human, nullptr, -1, identity, memory);
    auto* names = static_cast<uint32_t*>(memory.Allocate(count * sizeof(uint32_t), alignof(uint32_t)));
    if (constant == nullptr || names == nullptr || memory.Failed())
    {
        error = where + ": out of memory";
        return false;
    }
    names[0] = 0;
    for (uint32_t n = 1; n < count; ++n)
    {
        const std::string& name = description.nodes[n - 1].name;
        names[n] = ComputeCRC32(name.data(), name.size());
        // The TOS now finds a node by the hash of its bare name as well as by that of its path.
        // For a node directly under the root the two are the same entry.
        avatar.GetTOS()[names[n]] = core::string(name.c_str(), kMemAnimation);
    }
    constant->m_SkeletonNameIDArray.count = count;
    constant->m_SkeletonNameIDArray.data = names;
    core::string field;
    // Checked last, when all fields are set, and before the avatar takes the constant.
    if (!ValidateAvatarConstant(*constant, field))
    {
        error = where + ": the built constant does not hold: " + std::string(field.c_str());
        return false;
    }
    // The size parameter is 32 bits wide, so a larger total is capped at UINT32_MAX and does not
    // wrap round.
    avatar.SetAsset(constant, uint32_t(std::min<uint64_t>(memory.GetBytes(), UINT32_MAX)));
    return true;
}
