// What the tolerant reader works out once per stored type tree, so that
// reading many objects of one stored type, or many elements of one stored
// array, never walks the same part of the tree again:
//
// - the navigation of the flat node list (first child, next sibling), which
//   the tree itself answers only by scanning;
// - a skip plan per node: how far the node's data reaches from a given
//   position. A node whose data holds no array (its size depends at most on
//   the position modulo 4, through alignment) is "static" and skips in one
//   step; the others keep a short list of steps in which runs of static
//   siblings are merged into one, so that skipping costs one step per array
//   met rather than one per node;
// - a name index of each node's children (the first stored child of a name
//   wins).
//
// Built by TypeTree::GetStoredLayoutPlan on first use and owned by the tree;
// read-only afterwards, so any number of readers may share it.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <cstdint>

class TypeTree;

struct StoredLayoutPlan
{
    // A static advance: bytes to move from a position p, by p modulo 4 (the
    // alignment works on the low bits of the absolute position).
    struct Advance
    {
        int64_t bytes[4];
    };

    enum StepKind : int32_t
    {
        // Move by advance.
        kStepStatic,
        // The array node's count, then its elements.
        kStepArray,
        // Skip the node by its own plan.
        kStepNode,
    };
    struct Step
    {
        Advance advance;
        StepKind kind;
        int32_t node;
    };

    struct Node
    {
        // The static advance of the node's data (static nodes only).
        Advance advance;
        int32_t firstChild;
        int32_t nextSibling;
        int32_t childCount;
        // The node's place among its parent's children.
        int32_t ordinal;
        // Steps [stepBegin, stepBegin + stepCount) skip the node; no steps:
        // the node is static.
        int32_t stepBegin;
        int32_t stepCount;
        // The children's name index: slotMask + 1 slots from slotBegin (no
        // index for a node without children).
        int32_t slotBegin;
        uint32_t slotMask;
    };

    struct Slot
    {
        uint32_t hash;
        // The child's node index, -1 for an empty slot.
        int32_t node;
    };

    explicit StoredLayoutPlan(const TypeTree& tree);

    // False when the plan could not be built (out of memory); it is then
    // empty and must not be used.
    bool IsValid() const { return m_Valid; }

    const Node& GetNode(size_t index) const { return m_Nodes[index]; }
    const Step* GetSteps(const Node& node) const { return m_Steps.data() + node.stepBegin; }
    // The first child of parent named name (hash = HashName(name)), or -1.
    int32_t FindChild(int32_t parent, const char* name, uint32_t hash) const;

    static uint32_t HashName(const char* name)
    {
        uint32_t hash = 0x811C9DC5u;
        for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c != 0; ++c)
        {
            hash ^= *c;
            hash *= 16777619u;
        }
        return hash;
    }

private:
    bool Build();

    const TypeTree& m_Tree;
    dynamic_array<Node> m_Nodes;
    dynamic_array<Step> m_Steps;
    dynamic_array<Slot> m_Slots;
    bool m_Valid;
};
