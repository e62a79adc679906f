#include "session/answer_check.h"
