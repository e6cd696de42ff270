// Function tables that stand in for the loaded one, installed through
// CallWrapperGLES::SetFunctionTable: the test seam of the back end.
// - CountingFunctionTableGLES counts the GL calls made through it, per slot,
//   and forwards each to the table it was made from (the benchmarks and the
//   state-cache tests count GL calls per operation with it).
// - FaultFunctionTableGLES produces what the driver cannot be made to: a
//   queue of GL errors, an extension list of the test's choosing, empty info
//   logs, missing entry points; it also serves as a fake process image for
//   LoadFunctionTableGLES.
// One table of each kind is active at a time (the one last made); the fake
// entry points reach it through a process-wide pointer. GL thread only.
#pragma once

#include "Runtime/GfxDevice/opengles/FunctionTableGLES.h"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

class CountingFunctionTableGLES
{
public:
    explicit CountingFunctionTableGLES(const FunctionTableGLES& real);
    ~CountingFunctionTableGLES();
    CountingFunctionTableGLES(const CountingFunctionTableGLES&) = delete;
    CountingFunctionTableGLES& operator=(const CountingFunctionTableGLES&) = delete;

    // A slot of real that is null stays null here.
    const FunctionTableGLES& Table() const { return m_Table; }
    uint32_t Count(int slot) const { return slot >= 0 && slot < kGLESSlotCount ? m_Counts[slot] : 0; }
    uint32_t Total() const;
    void Reset();

    // For the forwarding entry points.
    void* m_Forward[kGLESSlotCount];
    uint32_t m_Counts[kGLESSlotCount];

private:
    FunctionTableGLES m_Table;
};

class FaultFunctionTableGLES
{
public:
    // Starts as a copy of base; the fakes forward what they do not change to
    // base.
    explicit FaultFunctionTableGLES(const FunctionTableGLES& base);
    ~FaultFunctionTableGLES();
    FaultFunctionTableGLES(const FaultFunctionTableGLES&) = delete;
    FaultFunctionTableGLES& operator=(const FaultFunctionTableGLES&) = delete;

    FunctionTableGLES& Table() { return m_Table; }

    // glGetError answers these first, in order, then what base answers (no
    // error without base's glGetError).
    void QueueErrors(const std::vector<uint32_t>& errors);
    size_t QueuedErrorCount() const { return m_Errors.size(); }
    // glGetString(GL_EXTENSIONS) answers text as it is; GL_NUM_EXTENSIONS and
    // glGetStringi answer its space-separated names.
    void SetExtensions(const char* text);
    // The shader and program info logs are empty and their length 0.
    void SetEmptyInfoLogs();
    // The slot's entry point is missing.
    void Remove(int slot) { m_Table.SetSlot(slot, nullptr); }

    // As a process image for LoadFunctionTableGLES: a slot's own name answers
    // the slot of Table() (null when removed); other names answer what
    // Export gave them, else null. Every name asked is noted, with its
    // extension ("" for none).
    ProcLookupGLES AsLookup();
    void Export(const char* name, void* entry) { m_Exports.emplace_back(name, entry); }
    const std::vector<std::pair<std::string, std::string>>& AskedNames() const { return m_Asked; }

    // For the fake entry points.
    FunctionTableGLES m_Base;
    std::deque<uint32_t> m_Errors;
    bool m_HasExtensions = false;
    std::string m_ExtensionText;
    std::vector<std::string> m_ExtensionNames;
    std::vector<std::pair<std::string, void*>> m_Exports;
    std::vector<std::pair<std::string, std::string>> m_Asked;

private:
    FunctionTableGLES m_Table;
};
