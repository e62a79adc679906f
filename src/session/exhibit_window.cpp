#include "session/exhibit_window.h"
