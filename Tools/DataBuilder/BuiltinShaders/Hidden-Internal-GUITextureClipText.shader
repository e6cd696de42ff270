# GUI text clipped to the GUI clip area: the vertex colour times _Color, its
# alpha the font texture's alpha masked by the clip texture; alpha blended,
# no depth.
Shader Hidden/Internal-GUITextureClipText
Property _MainTex Texture2D white
Property _Color Color 1 1 1 1
SubShader
Tag Queue Overlay
Tag IgnoreProjector True
Tag RenderType Transparent
Pass
Cull Off
ZWrite Off
ZTest Always
Blend SrcAlpha OneMinusSrcAlpha
Variant Hidden-Internal-GUITextureClipText.glsl
