#include "session/diagram_window.h"
