// Boss 4's death burst reads its directions from tables: every one of the
// 1,000 x 500 headings must be, bit for bit, what the plain formulas give,
// and a burst's bullets must land in the slots and with the fields the
// plain spawn gives them.
#include "bosses/Burst.h"
#include "projectiles/Tama.h"
#include "PlanixMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Burst, EveryHeadingIsBitForBitThePlainFormulas)
{
    const double Pi = 3.141592653589793;
    int wrong = 0;
    for (int d = 0; d < burst::Directions; d++) {
        const double angle = 2 * Pi * d / 1000.0;
        for (int s = 0; s < burst::Speeds; s++) {
            const PLANIX v = PLANIX(planix::Cos(angle), planix::Sin(angle)) * (1 + 3 * s / 500.0);
            const burst::Heading h = burst::At(d, s);
            if (Same(h.velocity.x, v.x) && Same(h.velocity.y, v.y) && Same(h.angle, v.GetAngle())) continue;
            if (wrong++ < 5) ADD_FAILURE() << "direction " << d << ", speed " << s;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The same bullets spawned both ways into pools that start alike.
TEST(Burst, HeadedSpawnsTakeTheSlotsAndFieldsOfPlainOnes)
{
    struct Case {
        const char* what;
        int taken;     // slots taken beforehand, from 0
        int gapEvery;  // ... but every gapEvery-th of them free (0: none)
        int bullets;
    };
    const Case cases[] = {
        {"an empty pool", 0, 0, 1024},
        {"a pool with gaps low down", 300, 7, 900},
        {"a full pool drops them all", TAMA::Count, 0, 10},
        {"more bullets than room", 1000, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto plain = std::make_unique<TAMA>(), headed = std::make_unique<TAMA>();
        for (TAMA* t : {plain.get(), headed.get()})
            for (int i = 0; i < c.taken; i++) t->active[i] = !(c.gapEvery && i % c.gapEvery == 0);
        int from = 0;
        for (int n = 0; n < c.bullets; n++) {
            const burst::Heading h = burst::At((n * 37) % 1000, (n * 11) % 500);
            const PLANIX at(320 + n % 5, 100);
            plain->Set(at, h.velocity, 0, 1, n % 4);
            from = headed->SetHeaded(at, h.velocity, h.angle, 1, n % 4, from);
        }
        int differ = 0;
        for (int i = 0; i < TAMA::Count; i++) {
            // Slots taken beforehand hold whatever they held; only their flag counts.
            const bool before = i < c.taken && !(c.gapEvery && i % c.gapEvery == 0);
            const bool same = plain->active[i] == headed->active[i] &&
                              (!plain->active[i] || before ||
                               (Same(plain->position[i].x, headed->position[i].x) && Same(plain->velocity[i].y, headed->velocity[i].y) &&
                                Same(plain->velocity[i].x, headed->velocity[i].x) && Same(plain->angle[i], headed->angle[i]) &&
                                plain->texture[i] == headed->texture[i] && Same(plain->radius[i], headed->radius[i]) &&
                                Same(plain->centerX[i], headed->centerX[i])));
            differ += !same;
        }
        EXPECT_EQ(differ, 0);
    }
}

}  // namespace
