/*
 * Changes x and y in place, or returns a new PLANIX from the binary operators. The compound
 * operators pass through Set, Add, Sub, Multi and Div, so a change to one of those reaches its
 * operator too. Angles, lengths and the hit test rest on planix's own Sin, Cos, Asin and Sqrt.
 */
#include "Planix.h"

#include "PlanixMath.h"

PLANIX::PLANIX() : x(0), y(0) {}
PLANIX::PLANIX(double x, double y) : x(x), y(y) {}

void PLANIX::Set(double nx, double ny) { x = nx; y = ny; }
void PLANIX::Set(PLANIX v) { x = v.x; y = v.y; }
void PLANIX::Add(PLANIX v) { x += v.x; y += v.y; }
void PLANIX::Add(double dx, double dy) { x += dx; y += dy; }
void PLANIX::Sub(PLANIX v) { x -= v.x; y -= v.y; }
void PLANIX::Sub(double dx, double dy) { x -= dx; y -= dy; }
void PLANIX::Multi(double s) { x *= s; y *= s; }
// A zero s raises no error: IEEE division gives infinities or NaN.
void PLANIX::Div(double s) { x /= s; y /= s; }

void PLANIX::Rotate(double angle)
{
    const double c = planix::Cos(angle);
    const double s = planix::Sin(angle);
    // Both results are worked out before either is stored, since ny still needs the old x.
    const double nx = c * x - s * y;
    const double ny = s * x + c * y;
    x = nx;
    y = ny;
}

void PLANIX::operator=(PLANIX v) { Set(v); }
void PLANIX::operator+=(PLANIX v) { Add(v); }
void PLANIX::operator-=(PLANIX v) { Sub(v); }
void PLANIX::operator*=(double s) { Multi(s); }
void PLANIX::operator/=(double s) { Div(s); }

double PLANIX::Distance() const { return planix::Sqrt(x * x + y * y); }

// Range is [-pi/2, 3pi/2): callers that difference angles depend on it.
double PLANIX::GetAngle() const
{
    const double len = planix::Sqrt(x * x + y * y);
    // Keeps the divisions by len below from giving NaN.
    if (len == 0) return 0;
    const double a = planix::Asin(y / len);
    // Asin covers the right half only, so the left is mirrored: (-1, -1) has a = -pi/4 and gives
    // 5pi/4.
    if (x / len < 0) return 3.141592653589793 - a;
    return a;
}

bool PLANIX::HitDecision(PLANIX other, double radius) const
{
    const double dx = x - other.x;
    const double dy = y - other.y;
    const double d = planix::Sqrt(dx * dx + dy * dy);
    return radius >= d;
}

bool PLANIX::InnerDecision() const
{
    return x >= 160 && x <= 640 && y >= 0 && y <= 600;
}

PLANIX PLANIX::operator+(PLANIX v) const { return PLANIX(x + v.x, y + v.y); }
PLANIX PLANIX::operator-(PLANIX v) const { return PLANIX(x - v.x, y - v.y); }
PLANIX PLANIX::operator*(double s) const { return PLANIX(x * s, y * s); }
PLANIX PLANIX::operator/(double s) const { return PLANIX(x / s, y / s); }
