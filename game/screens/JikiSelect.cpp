#include "screens/JikiSelect.h"

JIKISELECT::JIKISELECT() : cursor(0), launching(false), shipWidths{70, 70, 25, 60} {}
