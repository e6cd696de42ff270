# The unsharp mask's composite over the blurred quarter image.
Shader Hidden/ImageEffects/ContrastEnhanceComposite
Property _MainTex Texture2D white
Property _MainTexBlurred Texture2D white
Property _Intensity Float 0.5
Property _Threshold Float 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant ContrastEnhance.glsl
