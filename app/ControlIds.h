#pragma once

// Control ids of the main window; plain numbers, so that pure code (the tab
// order, the Alt shortcuts) can name controls without a Windows header.
enum MainControlId {
    kIdFileEdit = 201,
    kIdBrowse = 202,
    kIdPreview = 203,
    kIdTimeline = 204,
    kIdFpsCombo = 208,
    kIdQualityCombo = 209,
    kIdCodecCombo = 210,
    kIdPresetCombo = 211,
    kIdFormatCombo = 212,
    kIdGpuCombo = 213,
    kIdRangeStart = 214,
    kIdRangeEnd = 215,
    kIdProgress = 217,
    kIdExport = 218,
    kIdCancel = 219,
    kIdOptions = 221,
    kIdAlphaCombo = 222,
    kIdDetails = 223,
    kIdSound = 224,
    kIdSoundRemove = 225,
    kIdSoundOffset = 226,
    kIdLayerCombo = 227,
};
