#pragma once
#include <string>

// FFmpeg writes into a file of its own beside the chosen output, and the job
// moves it over the output only after a clean finish: a failed or cancelled
// export then never costs the user the file it was to replace. The name keeps
// the folder (the last step is a rename on the same volume) and the extension
// (FFmpeg picks the container from it): shot.mp4 -> shot.kadrix-temp-1.mp4.
// attempt counts from 1; the caller moves on while a name is taken. A name
// that would reach MAX_PATH drops the target's stem, which FFmpeg could not
// open otherwise.
std::wstring TemporaryOutputName(const std::wstring& target, int attempt);
