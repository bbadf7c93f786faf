/*
 * Rescales plane i's four coefficients by its normal's length, which leaves the plane the same and
 * gives it a unit normal.
 */
#include "math/kvcvec3d.h"

#include <cmath>

void NormalizePlane(float planes[][4], int i)
{
    float *p = planes[i];
    const float length =
        static_cast<float>(std::sqrt(static_cast<double>(p[0] * p[0] + p[1] * p[1] + p[2] * p[2])));
    p[0] /= length;
    p[1] /= length;
    p[2] /= length;
    p[3] /= length;
}
