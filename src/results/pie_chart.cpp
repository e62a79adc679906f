#include "results/pie_chart.h"
