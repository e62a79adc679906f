#include "setup/update_check.h"
