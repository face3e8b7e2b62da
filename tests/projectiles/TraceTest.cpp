// vexo2-sim's trace counts the projectiles in flight, pool by pool.
#include "ProjectileWorld.h"
#include "Trace.h"

#include <string>

namespace {

using ProjectileTrace = ProjectileWorld;

// Puts a different number of projectiles into each pool, then checks the JSON text written by
// WriteTraceSections, so that two pools swapped in the trace, or one left out, cannot still give
// the expected counts.
TEST_F(ProjectileTrace, CountsEveryPool)
{
    for (int i = 0; i < 3; i++) tama.Set(PLANIX(200, 100), PLANIX(0, 1), 0, 0, 0);
    for (int i = 0; i < 2; i++) missile.Set(PLANIX(200, 50), PLANIX(0, 1), 100, 0, 4);
    for (int i = 0; i < 5; i++) laser.Set(PLANIX(600, 50), PLANIX(0, 1));
    guided.Set(PLANIX(300, 50), 2, 90, 1);
    for (int i = 0; i < 4; i++) blackHole.Set(PLANIX(500, 50), PLANIX(0, 1));
    std::string out;
    TraceOut t(out);
    WriteTraceSections(t);
    EXPECT_NE(out.find("\"projectiles\":{\"bullets\":3,\"missiles\":2,\"lasers\":5,\"chains\":1,\"blackHoles\":4}"),
              std::string::npos)
        << out;
}

}  // namespace
