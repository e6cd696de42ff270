# Font text: the vertex colour, its alpha times the font texture's; blended.
Shader GUI/Text
Property _MainTex Texture2D white
SubShader
Tag Queue Transparent
Tag IgnoreProjector True
Tag RenderType Transparent
Pass
Cull Off
ZWrite Off
ZTest Always
Blend SrcAlpha OneMinusSrcAlpha
Variant GUI-Text.glsl
