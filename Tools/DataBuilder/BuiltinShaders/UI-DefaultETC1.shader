# UI graphics from ETC1 textures, whose alpha comes from _AlphaTex: texture
# (plus the sample add of alpha-only textures) times the vertex colour, alpha
# blended; with DOROD_UI_CLIP_RECT the fragment is kept only inside _ClipRect.
Shader UI/DefaultETC1
Property _MainTex Texture2D white
Property _AlphaTex Texture2D white
Property _Color Color 1 1 1 1
Property _TextureSampleAdd Vector 0 0 0 0
Property _ClipRect Vector -32767 -32767 32767 32767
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
Stencil Ref 0 Comp Always Pass Keep
Blend SrcAlpha OneMinusSrcAlpha
ColorMask RGBA
Variant UI-DefaultETC1.glsl
Variant UI-DefaultETC1-ClipRect.glsl DOROD_UI_CLIP_RECT
