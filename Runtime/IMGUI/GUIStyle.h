// The serialized look of an immediate-mode GUI control: eight states with
// their background and text colour, four insets, the font and its layout
// settings. The engine side of the managed GUIStyle, which holds a pointer to
// one of these; drawing with it belongs to the GUI module.
#pragma once

#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <cstdint>

// A style's texture and font are kept as bare instance IDs: they are written
// and read back as {"instanceID": id} without resolving the object.
struct GUIStyleTextureReference
{
    int32_t instanceID = 0;

    static const char* GetTypeString() { return "PPtr<Texture2D>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(instanceID, "instanceID");
    }
};

struct GUIStyleFontReference
{
    int32_t instanceID = 0;

    static const char* GetTypeString() { return "PPtr<Font>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(instanceID, "instanceID");
    }
};

struct GUIStyleState
{
    GUIStyleTextureReference m_Background;
    ColorRGBAf m_TextColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);

    static const char* GetTypeString() { return "GUIStyleState"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Background, "m_Background");
        transfer.Transfer(m_TextColor, "m_TextColor");
    }
};

// Defaults: no name, texture or font, black text, zero insets, font size 0
// (the font's own), rich text on, stretching in width only.
struct GUIStyle
{
    core::string m_Name;
    GUIStyleState m_Normal;
    GUIStyleState m_Hover;
    GUIStyleState m_Active;
    GUIStyleState m_Focused;
    GUIStyleState m_OnNormal;
    GUIStyleState m_OnHover;
    GUIStyleState m_OnActive;
    GUIStyleState m_OnFocused;
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    GUIStyleFontReference m_Font;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    int32_t m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_TextClipping = 0;
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset = Vector2f(0.0f, 0.0f);
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    static const char* GetTypeString() { return "GUIStyle"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Normal, "m_Normal");
        transfer.Transfer(m_Hover, "m_Hover");
        transfer.Transfer(m_Active, "m_Active");
        transfer.Transfer(m_Focused, "m_Focused");
        transfer.Transfer(m_OnNormal, "m_OnNormal");
        transfer.Transfer(m_OnHover, "m_OnHover");
        transfer.Transfer(m_OnActive, "m_OnActive");
        transfer.Transfer(m_OnFocused, "m_OnFocused");
        transfer.Transfer(m_Border, "m_Border");
        transfer.Transfer(m_Margin, "m_Margin");
        transfer.Transfer(m_Padding, "m_Padding");
        transfer.Transfer(m_Overflow, "m_Overflow");
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_Alignment, "m_Alignment");
        transfer.Transfer(m_WordWrap, "m_WordWrap");
        transfer.Transfer(m_RichText, "m_RichText");
        transfer.Transfer(m_TextClipping, "m_TextClipping");
        transfer.Transfer(m_ImagePosition, "m_ImagePosition");
        transfer.Transfer(m_ContentOffset, "m_ContentOffset");
        transfer.Transfer(m_FixedWidth, "m_FixedWidth");
        transfer.Transfer(m_FixedHeight, "m_FixedHeight");
        transfer.Transfer(m_StretchWidth, "m_StretchWidth");
        transfer.Transfer(m_StretchHeight, "m_StretchHeight");
    }
};
