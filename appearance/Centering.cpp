/*
 * Centres a window of the given size on an owner rectangle, splitting the leftover width and
 * height evenly.
 */
#include "appearance/Centering.h"

WindowOrigin CenteredOn(int ownerLeft, int ownerTop, int ownerRight, int ownerBottom, int width, int height) {
    WindowOrigin origin;
    origin.x = ownerLeft + ((ownerRight - ownerLeft) - width) / 2;
    origin.y = ownerTop + ((ownerBottom - ownerTop) - height) / 2;
    return origin;
}
