// The avatars of a game description: each entry of "avatars" (its name and
// its JSON text, kept by GameDescription.h) read and checked, and compiled
// into an Avatar: the avatar skeleton of its nodes under the root (the
// animator's object, node 0), their rest pose, the name table of their
// paths, and, when nodes carry human bones, the human (its skeleton of the
// hips' parent and the hips' subtree down to the last bone, the bones' axes
// framed from the rest pose, the body root and scale of the rest pose), all
// in the avatar's allocator through CreateAvatarConstant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Avatar;

struct AvatarNodeDescription
{
    std::string name;
    // Index of the parent among the nodes before this one; -1 for the root.
    int32_t parent = -1;
    double position[3] = {0.0, 0.0, 0.0};
    // x, y, z, w; normalised.
    double rotation[4] = {0.0, 0.0, 0.0, 1.0};
    double scale[3] = {1.0, 1.0, 1.0};
    // The human bone index (0 "Hips" to 24 "Jaw"), -1 for none.
    int32_t bone = -1;
    // Per lane of the bone's axes (x the twist, y and z the swings), in
    // degrees; without them the lanes keep the record's open limit.
    bool hasLimits = false;
    double minimum[3] = {0.0, 0.0, 0.0};
    double maximum[3] = {0.0, 0.0, 0.0};
};

struct AvatarDescription
{
    std::string name;
    std::vector<AvatarNodeDescription> nodes;
};

// Parses one entry of "avatars" (JSON object text); path names the entry in
// errors ("avatars[0]"). On failure error is one line naming the key.
bool ParseAvatarDescription(const std::string& text, const std::string& path, AvatarDescription& out,
                            std::string& error);

// Builds the avatar's constant, name table and stored size. The constant
// passes the runtime's check before it is kept.
bool BuildAvatar(const AvatarDescription& description, Avatar& avatar, std::string& error);
