// The seam between script fields of type GUIStyle and the native style
// record: the field transfers read and write a GUIStyleValue, and these copy
// it from and into the record a managed GUIStyle owns, field by field (the
// record's own layout differs). Installed with the managed GUIStyle class
// when the module starts and whenever a managed domain is loaded.
#pragma once

class GUIStyle;
struct GUIStyleValue;

void GUIStyleToTransferValue(const GUIStyle& style, GUIStyleValue& value);
void GUIStyleFromTransferValue(const GUIStyleValue& value, GUIStyle& style);

// Installs the record access and looks the managed GUIStyle class up again;
// the uninstall clears both.
void InstallGUIStyleSerialization();
void UninstallGUIStyleSerialization();
