#include "session/simulators.h"
