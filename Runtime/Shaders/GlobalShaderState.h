// The engine's global shader state: the keywords and property values that
// every pass application combines with a material's, and the two switches the
// render loops set. One process-wide record exists from the graphics start-up
// to the shutdown; its sheet is the engine-wide global property sheet. Other
// records (a pass context copied for a warm-up) own a sheet of their own.
// Main-thread data.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstdint>

class ShaderPropertySheet;

class GlobalShaderState
{
public:
    // A record with an empty sheet of its own under label.
    explicit GlobalShaderState(MemLabel label);
    ~GlobalShaderState();
    GlobalShaderState(const GlobalShaderState&) = delete;
    GlobalShaderState& operator=(const GlobalShaderState&) = delete;

    // Copies the word, the keywords, both switches and the sheet's contents;
    // each record keeps its own sheet.
    void CopyFrom(const GlobalShaderState& other);

    // The record's sheet; for the process-wide record, the global property
    // sheet.
    ShaderPropertySheet& GetProperties();
    const ShaderPropertySheet& GetProperties() const { return const_cast<GlobalShaderState*>(this)->GetProperties(); }

    // A word kept for the render loops; 0 at creation.
    uint32_t stateWord = 0;
    // The active keywords; a material ORs its own in for one pass.
    ShaderKeywordSet keywords;
    // Set: a pass binds its own stencil state. Clear: the render loop owns
    // the stencil state and a pass hands over only its reference value.
    bool stencilSwitch = true;
    // Rendering runs as jobs on several threads.
    bool jobifiedRendering = false;

private:
    friend void CreateGlobalShaderState();
    struct GlobalSheetTag
    {
    };
    explicit GlobalShaderState(GlobalSheetTag) : m_Properties(nullptr) {}

    // Null for the process-wide record, which reads the global sheet.
    ShaderPropertySheet* m_Properties;
};

// Makes the process-wide record (graphics start-up), its sheet the global
// property sheet; nothing when it exists.
void CreateGlobalShaderState();
// Frees the record and the global property sheet (shutdown).
void DestroyGlobalShaderState();
// The record, made on first use; null before CreateGlobalShaderState for the
// Ptr form.
GlobalShaderState& GetGlobalShaderState();
GlobalShaderState* GetGlobalShaderStatePtr();
