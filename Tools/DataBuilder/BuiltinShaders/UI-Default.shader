# UI graphics: texture (plus the sample add of alpha-only textures) times the
# vertex colour, alpha blended; with DOROD_UI_CLIP_RECT the fragment is kept
# only inside _ClipRect; with DOROD_UI_ALPHACLIP fragments of alpha below
# 0.001 are discarded, so that a mask's transparent pixels write no stencil.
# The stencil state and colour mask come from the material (masks set them on
# their variants; by default every fragment passes and the stencil is kept).
Shader UI/Default
Property _MainTex Texture2D white
Property _Color Color 1 1 1 1
Property _TextureSampleAdd Vector 0 0 0 0
Property _ClipRect Vector -32767 -32767 32767 32767
# The stencil state and colour mask that UI masks set on their variants.
Property _Stencil Float 0
Property _StencilComp Float 8
Property _StencilOp Float 0
Property _StencilReadMask Float 255
Property _StencilWriteMask Float 255
Property _ColorMask Float 15
Property _UseUIAlphaClip Float 0
SubShader
Tag Queue Transparent
Tag IgnoreProjector True
Tag RenderType Transparent
Tag PreviewType Plane
Tag CanUseSpriteAtlas True
Pass
Cull Off
ZWrite Off
# The depth test comes from the global "dorod_GUIZTestMode" that the canvas
# drawing sets: 8 (always) while overlays draw, 4 (less-or-equal) with cameras.
ZTest [dorod_GUIZTestMode]
Stencil Ref [_Stencil] ReadMask [_StencilReadMask] WriteMask [_StencilWriteMask] Comp [_StencilComp] Pass [_StencilOp]
Blend SrcAlpha OneMinusSrcAlpha
ColorMask [_ColorMask]
Variant UI-Default.glsl
Variant UI-Default-ClipRect.glsl DOROD_UI_CLIP_RECT
Variant UI-Default-AlphaClip.glsl DOROD_UI_ALPHACLIP
Variant UI-Default-ClipRect-AlphaClip.glsl DOROD_UI_CLIP_RECT DOROD_UI_ALPHACLIP
