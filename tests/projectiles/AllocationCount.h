// Counts every operator new in the test program, so a test can show that a
// stretch of play allocates nothing.
#pragma once

long long AllocationsSoFar();
