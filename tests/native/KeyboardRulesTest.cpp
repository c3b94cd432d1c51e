/*
 * Checks the main window's keyboard rules against fixed tables: the tab order and how NextTabStop
 * steps through it, the Alt-letter shortcuts read from captions, the names a screen reader is
 * given, the action WindowKeyFor picks for Tab, Enter and Escape, and which Format and Alpha pairs
 * lock the Codec list and why. Each test calls the functions with literal inputs and compares the
 * results. Several tests tie two functions together, so MainTabOrder must agree with
 * AccessibleNameOf, and AfterFormatChosen must agree with LockReason and LockedCodecLabel.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/ControlIds.h"
#include "app/FormatAlphaLock.h"
#include "app/KeyboardRules.h"
#include "app/LockedCodec.h"

namespace {

// Key codes passed to WindowKeyFor; End stands for a key the window has no rule for, so its case
// expects None.
constexpr uint32_t kTab = 0x09, kReturn = 0x0D, kEscape = 0x1B, kEnd = 0x23;

TEST(TabOrder, ReadingOrderRowByRow) {
    // The order is exact: a new control needs its id added here, and the naming test below then
    // also requires a name for it.
    EXPECT_EQ(MainTabOrder(),
              (std::vector<int>{kIdFileEdit, kIdBrowse, kIdOptions, kIdTimeline, kIdSoundRemove, kIdLayerCombo,
                                kIdSoundOffset, kIdSound, kIdFpsCombo, kIdFormatCombo,
                                kIdQualityCombo, kIdGpuCombo, kIdCodecCombo, kIdRangeStart, kIdRangeEnd,
                                kIdPresetCombo, kIdAlphaCombo, kIdDetails, kIdCancel, kIdExport}));
}

TEST(TabOrder, SkipsWhatCannotTakeTheFocusAndWraps) {
    const std::vector<int> order{1, 2, 3, 4, 5};
    // 3 disabled (say a locked list), 5 hidden (Cancel while idle).
    const auto usable = [](int id) { return id != 3 && id != 5; };
    // Each case reads: starting at from and stepping in the given direction, the focus lands on
    // expected. Traced for {4, true}: 5 is hidden, so the step wraps round to 1.
    struct Case {
        int from;
        bool forward;
        int expected;
    } cases[] = {
        {1, true, 2},  {2, true, 4},   {4, true, 1},  // past the hidden last one, round to the first
        {1, false, 4}, {4, false, 2},  {2, false, 1},
        {99, true, 1}, {99, false, 4},                // from outside the order: the ends
        {3, true, 4},  {3, false, 2},                 // from a control that was disabled under the focus
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextTabStop(order, c.from, c.forward, usable), c.expected)
            << "from " << c.from << (c.forward ? " forward" : " back");
    }
    // With only the current control usable, the step returns to it instead of failing; with none
    // usable, or with an empty order, the result is -1.
    EXPECT_EQ(NextTabStop(order, 2, true, [](int id) { return id == 2; }), 2) << "the only one left";
    EXPECT_EQ(NextTabStop(order, 2, true, [](int) { return false; }), -1);
    EXPECT_EQ(NextTabStop({}, 2, true, usable), -1);
}

// MnemonicOf returns the letter after a single '&', uppercased ('&browse' gives 'B'); '&&' is a
// literal ampersand and is skipped, and a trailing '&' or no marker gives 0. WithoutMnemonic drops
// the marker and turns '&&' into one '&'.
TEST(Mnemonics, LettersOfCaptions) {
    EXPECT_EQ(MnemonicOf(L"Frame &Rate"), L'R');
    EXPECT_EQ(MnemonicOf(L"&browse"), L'B');
    EXPECT_EQ(MnemonicOf(L"Salt && &Pepper"), L'P');
    EXPECT_EQ(MnemonicOf(L"Salt && Pepper"), 0);
    EXPECT_EQ(MnemonicOf(L"Ends in &"), 0);
    EXPECT_EQ(WithoutMnemonic(L"\u25B6  &Export"), L"\u25B6  Export");
    EXPECT_EQ(WithoutMnemonic(L"Salt && &Pepper"), L"Salt & Pepper");
}

// Each caption and button has its own letter, so Alt and a letter never
// has two meanings, and each reaches the control it names.
TEST(Mnemonics, OneLetterPerControl) {
    std::set<wchar_t> letters;
    std::set<int> targets;
    for (const MainMnemonic& m : MainMnemonics()) {
        const wchar_t letter = MnemonicOf(m.caption);
        ASSERT_NE(letter, 0) << "no shortcut in a caption of control " << m.target;
        EXPECT_TRUE(letters.insert(letter).second) << "two captions share Alt+" << static_cast<char>(letter);
        EXPECT_TRUE(targets.insert(m.target).second) << "two shortcuts for control " << m.target;
        // Lowercases by offset, which holds only for the letters A to Z. With the uppercase
        // lookups below, this checks that MnemonicFor finds a shortcut by either case.
        const MainMnemonic* found = MnemonicFor(static_cast<wchar_t>(letter - L'A' + L'a'));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->target, m.target);
    }
    EXPECT_EQ(MnemonicFor(L'Z'), nullptr);
    EXPECT_EQ(MnemonicFor(0), nullptr);
    // The words stay the window's own.
    EXPECT_EQ(WithoutMnemonic(MnemonicFor(L'R')->caption), L"Range");
    EXPECT_EQ(WithoutMnemonic(MnemonicFor(L'F')->caption), L"Frame Rate");
    EXPECT_EQ(WithoutMnemonic(MnemonicFor(L'E')->caption), L"\u25B6  Export");
    // Export's shortcut sets presses and Quality's does not, so the flag belongs to each shortcut,
    // not to the window.
    EXPECT_TRUE(MnemonicFor(L'E')->presses);
    EXPECT_FALSE(MnemonicFor(L'Q')->presses);
}

// What a screen reader says for each control a user can reach, and for the
// preview: the caption's words, never a glyph or an '&'.
TEST(Mnemonics, EveryControlIsNamedByItsCaption) {
    // The expected names keep the caption's words, ellipsis included, with the '&' and Export's
    // leading glyph gone. Preview is listed even though it is not a tab stop.
    const std::map<int, std::wstring> names{
        {kIdFileEdit, L"File"},          {kIdBrowse, L"Browse"},         {kIdOptions, L"Options"},
        {kIdTimeline, L"Timeline"},      {kIdPreview, L"Preview"},       {kIdFpsCombo, L"Frame Rate"},
        {kIdFormatCombo, L"Format"},     {kIdQualityCombo, L"Quality"},  {kIdGpuCombo, L"GPU Accel"},
        {kIdCodecCombo, L"Codec"},       {kIdRangeStart, L"Range from"}, {kIdRangeEnd, L"Range to"},
        {kIdPresetCombo, L"Preset"},     {kIdAlphaCombo, L"Alpha"},      {kIdDetails, L"Details\u2026"},
        {kIdCancel, L"Cancel"},          {kIdExport, L"Export"},          {kIdSound, L"Add Sound\u2026"},
        {kIdSoundRemove, L"Remove sound"}, {kIdSoundOffset, L"Sound offset in frames"}, {kIdLayerCombo, L"Layer"},
    };
    // Every tab stop must have an expected name, so a control added to the order without one fails
    // here.
    for (int id : MainTabOrder()) EXPECT_EQ(names.count(id), 1u) << "no name expected for control " << id;
    for (const auto& [id, name] : names) EXPECT_EQ(AccessibleNameOf(id), name) << "control " << id;
    EXPECT_EQ(AccessibleNameOf(0), L"");
}

TEST(WindowKeys, TabEnterEscape) {
    // Each case gives the key, whether Shift is down, the kind of control with the focus, whether
    // a list is dropped open, whether an export runs, and the action expected.
    struct Case {
        uint32_t key;
        bool shift;
        FocusRole focus;
        bool dropped;
        bool exporting;
        WindowKey expected;
    } cases[] = {
        {kTab, false, FocusRole::List, false, false, WindowKey::NextControl},
        {kTab, true, FocusRole::PathField, false, false, WindowKey::PreviousControl},
        {kTab, false, FocusRole::Timeline, false, true, WindowKey::NextControl},
        {kReturn, false, FocusRole::Button, false, false, WindowKey::PressButton},
        {kReturn, false, FocusRole::PathField, false, false, WindowKey::OpenTypedPath},
        {kReturn, false, FocusRole::TextField, false, false, WindowKey::None},
        {kReturn, false, FocusRole::List, false, false, WindowKey::None},
        {kEscape, false, FocusRole::Other, false, true, WindowKey::CancelExport},
        {kEscape, false, FocusRole::PathField, false, true, WindowKey::CancelExport},
        {kEscape, false, FocusRole::Other, false, false, WindowKey::None},  // playback's, when it plays
        {kEnd, false, FocusRole::List, false, false, WindowKey::None},
        // An open list keeps every key, Escape (which closes it) too.
        {kTab, false, FocusRole::List, true, false, WindowKey::None},
        {kReturn, false, FocusRole::List, true, false, WindowKey::None},
        {kEscape, false, FocusRole::List, true, true, WindowKey::None},
    };
    // The rows show the rules. Tab steps both ways even during an export. Enter presses a button
    // or opens a typed path and does nothing elsewhere. Escape cancels only while exporting,
    // whatever has the focus.
    for (const Case& c : cases) {
        EXPECT_EQ(WindowKeyFor(c.key, c.shift, c.focus, c.dropped, c.exporting), c.expected)
            << "key " << c.key << " focus " << static_cast<int>(c.focus) << " dropped " << c.dropped;
    }
}

TEST(FormatAlphaLock, ReasonsForTheLockedLists) {
    // Format 2 locks for any alpha, and format 1 only with alpha 3; formats 0 and 1 with alpha 0
    // to 2 give an empty reason.
    EXPECT_STREQ(LockReason(2, 0), L"WebM always uses VP9 on the CPU");
    EXPECT_STREQ(LockReason(2, 3), L"WebM always uses VP9 on the CPU");
    EXPECT_STREQ(LockReason(1, 3), L"MOV with Preserve always uses ProRes 4444 on the CPU");
    for (int format : {0, 1}) {
        for (int alpha : {0, 1, 2}) EXPECT_STREQ(LockReason(format, alpha), L"") << format << alpha;
    }
    // The reason is given exactly when the lists are locked.
    for (int format = 0; format < 3; ++format) {
        for (int alpha = 0; alpha < 4; ++alpha) {
            // LockReason is dereferenced here, so it must return a string for every pair in these
            // ranges. A first character other than 0 means a reason was given.
            EXPECT_EQ(AfterFormatChosen(format, alpha).locked, *LockReason(format, alpha) != 0) << format << alpha;
        }
    }
}

// A locked Codec list names what the export writes, never the row it keeps.
TEST(FormatAlphaLock, LockedCodecListNamesTheCodecWritten) {
    for (int format = 0; format < 3; ++format) {
        for (int alpha = 0; alpha < 4; ++alpha) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", alpha " << alpha);
            // Null means the list is not locked. The loops cover all twelve pairs and check each
            // label against the same lock flag.
            const wchar_t* label = LockedCodecLabel(format, alpha);
            const std::wstring expected = format == 2                ? L"VP9"
                                          : format == 1 && alpha == 3 ? L"ProRes 4444"
                                                                      : L"";
            EXPECT_EQ(label ? std::wstring(label) : std::wstring(), expected);
            EXPECT_EQ(label != nullptr, AfterFormatChosen(format, alpha).locked);
        }
    }
}

}  // namespace
