#include "setup/quiz_selection.h"
