/*
 * Function-local static: built on first call, then the same object returned.
 */
#include "keepdrop/clicked_colour.h"

TKeepDropColour& ClickedColourSample() {
    static TKeepDropColour sample;
    return sample;
}
