#include "setup/pick_a_quiz.h"
