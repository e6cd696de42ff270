# GUI rounded rectangles: the GUI texture times twice the vertex colour,
# cut to "_Rect" with corners of "_CornerRadius" and hollowed inside
# "_BorderWidths" (left, top, right, bottom); alpha blended, no depth.
Shader Hidden/Internal-GUIRoundedRect
Property _MainTex Texture2D white
SubShader
Tag Queue Overlay
Tag IgnoreProjector True
Tag RenderType Transparent
Pass
Cull Off
ZWrite Off
ZTest Always
Blend SrcAlpha OneMinusSrcAlpha
Variant Hidden-Internal-GUIRoundedRect.glsl
