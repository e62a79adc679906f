#include "results/chart_slices.h"
