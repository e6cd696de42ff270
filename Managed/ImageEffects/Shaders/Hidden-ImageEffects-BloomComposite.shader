# Bloom's composite: 0 screen and 1 add over _ColorBuffer; 2 and 6 copies; 3 mask
# multiply; 7 mask multiply in place; 9 additive add; 10 accumulation (added
# here: the shader form blends with factors only). 4, 5 and 8 are copies.
Shader Hidden/ImageEffects/BloomComposite
Property _MainTex Texture2D white
Property _ColorBuffer Texture2D black
Property _Intensity Float 0.5
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomComposite.glsl SCREEN
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomComposite.glsl ADD
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomComposite.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomComposite.glsl MASK
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomComposite.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomComposite.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomComposite.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend DstColor Zero
Variant BloomComposite.glsl MASK_IN_PLACE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomComposite.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend One One
Variant BloomComposite.glsl ADD_INTO
Pass
Cull Off
ZWrite Off
ZTest Always
Blend One One
Variant BloomComposite.glsl ADD_INTO
