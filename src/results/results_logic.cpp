#include "results/results_logic.h"
