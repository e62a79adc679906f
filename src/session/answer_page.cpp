#include "session/answer_page.h"
