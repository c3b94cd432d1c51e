/*
 * Checks the GDI holders: ScopedBrush, ScopedPen and ScopedBitmap delete their object when they
 * end or are reset, Release gives ownership back, SelectedObject puts the previous selection back
 * when it ends, and MemoryDc deletes its DC. Whether a handle still names an object is read from
 * GetObjectType, which returns 0 once it is gone. The order matters: a selection must end before
 * its object's holder, because GDI does not delete an object still selected into a DC.
 */
#include <gtest/gtest.h>

#include "appearance/GdiObjects.h"

namespace {

bool Exists(HGDIOBJ object) { return GetObjectType(object) != 0; }

TEST(GdiObject, DeletesOnScopeExitAndOnReset) {
    HBRUSH raw = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_TRUE(Exists(raw));
    { ScopedBrush brush(raw); EXPECT_EQ(brush.Get(), raw); }
    EXPECT_FALSE(Exists(raw));

    ScopedPen pen(CreatePen(PS_SOLID, 1, RGB(4, 5, 6)));
    HPEN first = pen.Get();
    HPEN second = CreatePen(PS_SOLID, 1, RGB(7, 8, 9));
    // Resetting to a new handle deletes the old one and keeps the new.
    pen.Reset(second);
    EXPECT_FALSE(Exists(first));
    EXPECT_TRUE(Exists(second));
    pen.Reset();
    EXPECT_FALSE(Exists(second));
    EXPECT_FALSE(pen);
    // A second Reset on an empty holder must not try to delete anything.
    pen.Reset();  // empty: nothing to delete
}

TEST(GdiObject, ResetWithTheObjectItHoldsKeepsItAlive) {
    ScopedBrush brush(CreateSolidBrush(RGB(10, 20, 30)));
    HBRUSH raw = brush.Get();
    // Resetting to the handle already held must not delete it, or the holder would keep a dead
    // handle.
    brush.Reset(raw);
    EXPECT_TRUE(Exists(raw));
    EXPECT_EQ(brush.Get(), raw);
}

TEST(GdiObject, ReleaseHandsTheObjectOver) {
    HBRUSH raw = nullptr;
    {
        ScopedBrush brush(CreateSolidBrush(RGB(10, 20, 30)));
        // After Release the holder is empty and no longer deletes, so the test deletes the brush
        // itself below.
        raw = brush.Release();
        EXPECT_FALSE(brush);
    }
    EXPECT_TRUE(Exists(raw));
    DeleteObject(raw);
}

TEST(SelectedObject, PutsThePreviousObjectBackSoTheNewOneCanBeDeleted) {
    MemoryDc memory(nullptr);
    ASSERT_TRUE(memory);
    const HGDIOBJ originalBrush = GetCurrentObject(memory.Get(), OBJ_BRUSH);
    const HGDIOBJ originalPen = GetCurrentObject(memory.Get(), OBJ_PEN);
    HBRUSH brushHandle = nullptr;
    HPEN penHandle = nullptr;
    {
        // Holders first, selections after: the selections end first.
        ScopedBrush brush(CreateSolidBrush(RGB(200, 0, 0)));
        ScopedPen pen(CreatePen(PS_SOLID, 1, RGB(0, 200, 0)));
        brushHandle = brush.Get();
        penHandle = pen.Get();
        // Declared after both holders, the selections are destroyed first, pen then brush, so each
        // object is deselected before its holder deletes it.
        SelectedObject selectBrush(memory.Get(), brush.Get());
        SelectedObject selectPen(memory.Get(), pen.Get());
        EXPECT_EQ(GetCurrentObject(memory.Get(), OBJ_BRUSH), brushHandle);
        EXPECT_EQ(GetCurrentObject(memory.Get(), OBJ_PEN), penHandle);
    }
    // Both originals are back and both objects are gone, which shows the deletes happened after
    // deselection.
    EXPECT_EQ(GetCurrentObject(memory.Get(), OBJ_BRUSH), originalBrush);
    EXPECT_EQ(GetCurrentObject(memory.Get(), OBJ_PEN), originalPen);
    EXPECT_FALSE(Exists(brushHandle));
    EXPECT_FALSE(Exists(penHandle));
}

TEST(MemoryDc, BitmapSelectedForAScopeThenEverythingDeleted) {
    HDC dcHandle = nullptr;
    HBITMAP bitmapHandle = nullptr;
    {
        MemoryDc memory(nullptr);
        ASSERT_TRUE(memory);
        dcHandle = memory.Get();
        EXPECT_EQ(GetObjectType(dcHandle), static_cast<DWORD>(OBJ_MEMDC));
        ScopedBitmap bitmap(CreateCompatibleBitmap(memory.Get(), 4, 4));
        bitmapHandle = bitmap.Get();
        SelectedObject target(memory.Get(), bitmap.Get());
        EXPECT_EQ(GetCurrentObject(memory.Get(), OBJ_BITMAP), bitmapHandle);
        // SetPixel returns -1 on failure, so drawing a pixel shows the bitmap is selected and
        // usable.
        EXPECT_NE(SetPixel(memory.Get(), 1, 1, RGB(255, 0, 0)), static_cast<COLORREF>(-1));
    }
    EXPECT_FALSE(Exists(bitmapHandle)) << "deselected before it was deleted";
    EXPECT_FALSE(Exists(dcHandle));
}

TEST(SelectedObject, NullObjectSelectsAndRestoresNothing) {
    MemoryDc memory(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
    SelectObject(memory.Get(), brush);
    { SelectedObject none(memory.Get(), nullptr); }
    EXPECT_EQ(GetCurrentObject(memory.Get(), OBJ_BRUSH), brush);
    // The stock brush replaces the test's brush first, so that brush is no longer selected when it
    // is deleted.
    SelectObject(memory.Get(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

}  // namespace
