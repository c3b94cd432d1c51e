#pragma once
#include <string>
#include "export/SoundTrack.h"

// The sound the window exports and plays with the loaded sequence: chosen by
// dropping a sound file on the window or with "Add Sound…", taken off with
// the × beside its name on the summary line, and cleared by loading another
// sequence. While a sound is on, its offset in frames stands at the right
// end of the summary line, where "Add Sound…" stood, and Alt+S replaces the
// sound (the offset stays). FFmpeg is asked about the file when it is chosen and again
// before an export; a file it cannot read is refused with its reason.

// "Add Sound…": the open dialog, then AttachSoundFile.
void ChooseSoundFile();
// Takes path as the sound, or refuses it with a message box; true when taken.
bool AttachSoundFile(const std::wstring& path);
// The × beside the sound's name.
void RemoveSound();
// A new sequence comes without the old one's sound.
void ForgetSound();

// The offset field changed: a whole number of frames there becomes the
// sound's offset (app/SoundOffset.h); any other text changes nothing.
void ApplySoundOffsetEdit();
// The field shows the offset in effect (once it is left, and when the sound
// goes: no sound, no offset).
void ShowSoundOffset();

// The sound chosen now; not Attached() when none.
const SoundTrack& ChosenSound();

// The summary line (the sequence, and the sound's part when there is one),
// with the × placed right after its text and "Add Sound…" shown when no
// sound is. Also after a layout or a font change.
void ShowSummaryLine();
// The × after the summary line's text as it stands (a resize, new fonts).
void PlaceSoundRemoveButton();
// While an export runs the sound cannot change.
void EnableSoundCommands(bool enabled);

// Before an export: asks FFmpeg about the chosen file again (it may have
// gone since). True, after a message box naming the file and FFmpeg's
// reason, when the export must not start.
bool RefuseUnusableSound();
