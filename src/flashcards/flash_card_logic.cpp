#include "flashcards/flash_card_logic.h"
