// A double-precision model, for the tests, of how a humanoid avatar built
// from an "avatars" entry (AvatarAssets.h) takes a pose of muscles, for a
// figure whose nodes all lie in its root's xy plane with every rest
// rotation the identity, driven only through its bones' first muscles:
// each such muscle turns its bone about the root's z by the muscle times
// its limit (or as radians without limits); the body root, the
// mass-weighted centre of the body parts, stands at the human scale (the
// rest body root's height) times the pose's root position; the body stays
// unturned (its upper legs and arms do not move); the hips, and the
// skeleton under them, are placed relative to that centre. Eigen, header
// only.
#pragma once

#include "Tools/DataBuilder/AvatarAssets.h"

#include <Eigen/Geometry>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace planar_humanoid
{
// The human bone numbers (0 Hips ... 24 Jaw) and the first muscle of each
// bone that has one (the index in the muscle list, -1 for none).
inline int FirstMuscle(int bone)
{
    static const int kFirst[25] = {-1, 21, 29, 24, 32, 26, 34, 0,  3,  6,  9,  12, 37,
                                   46, 39, 48, 42, 51, 44, 53, 28, 36, 15, 17, 19};
    return kFirst[bone];
}

// The body part's point of bone b (the rules of the body's centre of mass),
// with X the global positions by bone and has the present bones.
inline Eigen::Vector3d BodyPart(int b, const std::map<int, Eigen::Vector3d>& X)
{
    auto has = [&](int bone) { return X.count(bone) != 0; };
    auto x = [&](int bone) { return X.at(bone); };
    switch (b)
    {
    case 0: return (x(1) + x(2) + x(7)) / 3.0;
    case 1: return (x(1) + x(3)) / 2.0;
    case 2: return (x(2) + x(4)) / 2.0;
    case 3: return (x(3) + x(5)) / 2.0;
    case 4: return (x(4) + x(6)) / 2.0;
    case 7: return has(8) ? Eigen::Vector3d((x(7) + x(8)) / 2.0) : Eigen::Vector3d(0.1 * x(7) + 0.45 * (x(14) + x(15)));
    case 8:
        if (has(9))
            return (x(8) + x(9)) / 2.0;
        if (has(10) && has(12) && has(13))
            return (x(8) + x(10) + x(12) + x(13)) / 4.0;
        return (x(8) + x(14) + x(15)) / 3.0;
    case 9:
        if (has(10) && has(12) && has(13))
            return (x(9) + x(10) + x(12) + x(13)) / 4.0;
        return (x(9) + x(14) + x(15)) / 3.0;
    case 10: return (x(10) + x(11)) / 2.0;
    case 12: return (x(12) + x(14)) / 2.0;
    case 13: return (x(13) + x(15)) / 2.0;
    case 14: return (x(14) + x(16)) / 2.0;
    case 15: return (x(15) + x(17)) / 2.0;
    case 16: return (x(14) + x(18)) / 2.0;
    case 17: return (x(17) + x(19)) / 2.0;
    default: return x(b);
    }
}

// The default bone masses (relative weights summing to 82.5).
inline double BoneMass(int b)
{
    static const double kWeights[25] = {12.0, 10.0, 10.0, 4.0, 4.0, 0.8, 0.8, 2.5, 12.0, 12.0, 1.0, 4.0, 0.5,
                                        0.5,  2.0,  2.0,  1.5, 1.5, 0.5, 0.5, 0.2, 0.2, 0.0,  0.0, 0.0};
    return kWeights[b];
}

// Global positions (in the root's frame) of every node for the muscles
// (by index; missing ones 0) and the pose's root position.
inline std::vector<Eigen::Vector3d> Pose(const AvatarDescription& rig, const std::map<int, double>& muscles,
                                         const Eigen::Vector3d& root)
{
    const double toRadians = 3.14159265358979323846 / 180.0;
    auto place = [&](bool posed) {
        std::vector<Eigen::Vector3d> at(rig.nodes.size());
        std::vector<Eigen::Matrix3d> turn(rig.nodes.size());
        for (size_t n = 0; n < rig.nodes.size(); ++n)
        {
            const AvatarNodeDescription& node = rig.nodes[n];
            double angle = 0.0;
            if (posed && node.bone >= 0 && FirstMuscle(node.bone) >= 0 && muscles.count(FirstMuscle(node.bone)))
            {
                const double v = muscles.at(FirstMuscle(node.bone));
                angle = !node.hasLimits ? v : v >= 0.0 ? v * node.maximum[2] * toRadians
                                                       : -v * node.minimum[2] * toRadians;
            }
            const Eigen::Matrix3d own = Eigen::AngleAxisd(angle, Eigen::Vector3d::UnitZ()).toRotationMatrix();
            const Eigen::Vector3d t(node.position[0], node.position[1], node.position[2]);
            if (node.parent < 0)
            {
                at[n] = t;
                turn[n] = own;
            }
            else
            {
                at[n] = at[size_t(node.parent)] + turn[size_t(node.parent)] * t;
                turn[n] = turn[size_t(node.parent)] * own;
            }
        }
        return at;
    };
    auto centre = [&](const std::vector<Eigen::Vector3d>& at) {
        std::map<int, Eigen::Vector3d> X;
        for (size_t n = 0; n < rig.nodes.size(); ++n)
            if (rig.nodes[n].bone >= 0)
                X[rig.nodes[n].bone] = at[n];
        Eigen::Vector3d sum = Eigen::Vector3d::Zero();
        double mass = 0.0;
        for (const auto& [bone, where] : X)
        {
            sum += BoneMass(bone) * BodyPart(bone, X);
            mass += BoneMass(bone);
        }
        return Eigen::Vector3d(sum / mass);
    };
    const double scale = centre(place(false)).y();
    std::vector<Eigen::Vector3d> at = place(true);
    const Eigen::Vector3d shift = scale * root - centre(at);
    for (Eigen::Vector3d& p : at)
        p += shift;
    return at;
}
} // namespace planar_humanoid
