// The game's 2-D vector: a plain pair of doubles, copied by value everywhere.
#pragma once

#if defined(PLANIX_BUILDING)
// Exports the class from the shared library while that is being built; its users get an empty
// macro.
#define PLANIX_API __attribute__((visibility("default")))
#else
#define PLANIX_API
#endif

class PLANIX_API PLANIX {
public:
    double x;
    double y;

    PLANIX();
    PLANIX(double x, double y);
    // Asked for outright, since a user-declared copy assignment makes the implicit one deprecated.
    PLANIX(const PLANIX&) = default;

    void Set(double x, double y);
    void Set(PLANIX v);
    void Add(PLANIX v);
    void Add(double dx, double dy);
    void Sub(PLANIX v);
    void Sub(double dx, double dy);
    void Multi(double s);
    void Div(double s);
    // Radians, about the origin.
    void Rotate(double angle);

    // No results: these are never chained.
    void operator=(PLANIX v);
    void operator+=(PLANIX v);
    void operator-=(PLANIX v);
    void operator*=(double s);
    void operator/=(double s);

    double Distance() const;
    double GetAngle() const;
    // Compares the distance between the two points with radius; touching counts as a hit.
    bool HitDecision(PLANIX other, double radius) const;
    bool InnerDecision() const;

    PLANIX operator+(PLANIX v) const;
    PLANIX operator-(PLANIX v) const;
    PLANIX operator*(double s) const;
    PLANIX operator/(double s) const;
};
