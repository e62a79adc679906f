#include "session/quest.h"
