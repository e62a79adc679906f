#include "setup/quiz_options.h"
