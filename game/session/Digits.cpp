/*
 * Takes the decimal digits off from the ones upward, so 407 draws 7, then 0, then 4.
 */
#include "session/Digits.h"

#include "app/Texture.h"

void DrawNumber(int64_t value, double onesX, double y, double step, double scale)
{
    double x = onesX;
    do {
        const int digit = value > 0 ? static_cast<int>(value % 10) : 0;
        texture.DrawScaling(tex::Digit + digit, x, y, 0, 0, 0, scale);
        value /= 10;
        x -= step;
    } while (value > 0);
}
