#include "player/Jiki.h"

// The PLANIX fields construct to (0, 0); the rest of the storage is zero-filled.
JIKI::JIKI() {}
