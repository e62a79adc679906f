#include "results/finalscore.h"
