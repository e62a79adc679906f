#include "session/theanswer.h"
