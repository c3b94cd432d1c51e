#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "export/ExportFrames.h"
#include "export/ExportOptions.h"
#include "sequence/SequenceRecord.h"

// One export cut into parts that farm machines encode side by side and
// `kadrix join` puts back together without encoding again. A part is a run
// of the export's frame times (held holes count, skipped ones do not): part
// k of count holds the positions floor((k-1)*n/count) ... floor(k*n/count)-1.

struct PartPositions {
    int64_t first = 0;  // the first position of the part
    int64_t end = 0;    // one past its last
};

// n frame times cut into count parts; k counts from 1.
PartPositions PositionsOfPart(int64_t n, int32_t k, int32_t count);

// What a part is, carried inside its video (see PartRecordText): enough for
// join to tell whether parts belong together and whether each holds the
// frames it should.
struct PartRecord {
    int32_t number = 0;  // k
    int32_t count = 0;   // N
    int64_t first = 0;   // positions, as PositionsOfPart gives them
    int64_t end = 0;
    int64_t total = 0;   // n: the frame times of the whole export
    // The sequence: its folder and name, and a fingerprint of the range's
    // frames (their paths and numbers), so two renders of one name differ.
    std::wstring sequence;
    uint64_t fingerprint = 0;
    int64_t fromNumber = 0;  // the range's numbers
    int64_t toNumber = 0;
    // Every choice that shapes the pictures, as one text; and the rate
    // alone, for placing a sound in the joined video.
    std::wstring choices;
    int32_t fpsIndex = 0;
    int32_t formatIndex = 0;
    int32_t alphaIndex = 0;
    // Where one run would lay a sound: the number whose time the video's
    // first frame takes, and the sequence's first number (where the sound
    // starts).
    int64_t videoStartNumber = 0;
    int64_t sequenceFirstNumber = 0;
};

// The export's span and frame times narrowed to one part; failed when the
// part would hold no frame (fewer frame times than parts). frameTimes come
// back empty when every frame of the part is shown once.
struct ExportPartCut {
    bool usable = false;
    int64_t frameTotal = 0;  // n, of the whole export
    PartRecord record;
};
ExportPartCut CutToPart(const SequenceRecord& sequence, const ExportOptions& options, bool holdGaps,
                        ExportSpan& span, std::vector<int64_t>& frameTimes);

// The record as one line of plain ASCII (the container's comment: every
// container keeps it, and FFmpeg prints it back), names escaped as %XXXXXX
// code units. ReadPartRecord takes FFmpeg's metadata dump (-f ffmetadata)
// with its backslash escapes; false when it holds no record of a part.
std::wstring PartRecordText(const PartRecord& record);
bool ReadPartRecord(const std::wstring& ffmetadata, PartRecord& record);

// One part as join finds it: readable or not, and the video frames FFmpeg
// counted in it.
struct FoundPart {
    std::wstring path;
    bool hasRecord = false;
    PartRecord record;
    int64_t framesCounted = -1;
};

// Why these parts cannot be joined into one video in the given format
// (kFormatMp4 ...), one reason a line, or empty when they can: each carries a
// record, all come from one export (sequence, range, choices, count), each
// number from 1 to N is there exactly once, and each part holds exactly the
// frames of its positions. The parts come back in join order.
std::wstring JoinProblems(std::vector<FoundPart>& parts, int32_t formatIndex);

// The encoder's words with the record put in as the video's comment, just
// before the output's own words (-f FORMAT PATH, which end every command),
// and a MOV's index left at the end.
std::vector<std::wstring> WithPartRecord(const std::vector<std::wstring>& words, const PartRecord& record);

// Why a part cannot be made: the export has fewer frame times than parts.
std::wstring PartWithoutFramesText(int64_t frameTotal, int32_t partCount);

// The words that lay a sound under the joined video as one run of the whole
// export lays it (start, offset, length, encoder): the sound's input, to
// follow the parts' "-i LIST", and the output's mapping and sound encoder.
struct JoinSoundWords {
    std::vector<std::wstring> input;
    std::vector<std::wstring> output;
};
JoinSoundWords SoundWordsForJoin(const PartRecord& record, const std::wstring& soundPath, int32_t offsetFrames);
