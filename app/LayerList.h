#pragma once
#include <string>

// The Layer list beside the summary line: shown while the loaded sequence is
// EXR and its first frame offers more than one layer.

// A sequence was loaded: the list fills with its first frame's layers, the
// one chosen for it earlier this session (else the file's default) chosen,
// and shows or hides; the preview follows.
void ShowSequenceLayers();
// The user chose a row.
void OnLayerChosen();
// The layer the preview and the export show, by its full name; empty for
// the file's default.
const std::string& ChosenExrLayer();
bool LayerListShown();
