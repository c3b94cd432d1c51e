#pragma once

struct WindowOrigin {
    int x = 0;
    int y = 0;
};

// Where a window of width x height goes to sit centred on the owner's window
// rectangle. The halves truncate toward zero, also when the owner is the
// smaller of the two.
WindowOrigin CenteredOn(int ownerLeft, int ownerTop, int ownerRight, int ownerBottom, int width, int height);
