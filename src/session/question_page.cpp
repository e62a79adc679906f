#include "session/question_page.h"
