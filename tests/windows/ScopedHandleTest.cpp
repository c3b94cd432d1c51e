/*
 * Checks ScopedHandle's ownership of a Windows handle. It closes on scope exit and on Close,
 * tolerates a repeated Close, closes what it held before giving out its slot through Receive, and
 * treats INVALID_HANDLE_VALUE as holding nothing.
 */
#include <gtest/gtest.h>

#include "export/ScopedHandle.h"

namespace {

// GetHandleInformation fails on a closed handle, so a nonzero result means the value still names
// an open handle.
bool IsOpen(HANDLE handle) {
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != 0;
}

TEST(ScopedHandle, ClosesOnScopeExitAndOnClose) {
    HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(IsOpen(raw));
    { ScopedHandle held(raw); }
    EXPECT_FALSE(IsOpen(raw));

    ScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    raw = event.Get();
    event.Close();
    EXPECT_FALSE(IsOpen(raw));
    EXPECT_FALSE(event.Valid());
    event.Close();  // twice is harmless
}

TEST(ScopedHandle, ReceiveClosesWhatItHeldAndTakesTheNewHandle) {
    ScopedHandle readEnd(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const HANDLE old = readEnd.Get();
    ScopedHandle writeEnd;
    // Receive has to close the old handle at once, because CreatePipe then writes the new one
    // straight into the slot.
    HANDLE* slot = readEnd.Receive();
    EXPECT_FALSE(IsOpen(old));  // checked before the pipe may reuse its value
    ASSERT_TRUE(CreatePipe(slot, writeEnd.Receive(), nullptr, 0));
    EXPECT_TRUE(IsOpen(readEnd.Get()));
    EXPECT_TRUE(IsOpen(writeEnd.Get()));

    // A failed call's INVALID_HANDLE_VALUE is never closed.
    ScopedHandle none(INVALID_HANDLE_VALUE);
    EXPECT_FALSE(none.Valid());
}

}  // namespace
