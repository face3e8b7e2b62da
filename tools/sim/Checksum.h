// The world checksum lives with the game now (replays check it too).
#pragma once

#include "replay/Checksum.h"
