#include "results/score_history.h"
