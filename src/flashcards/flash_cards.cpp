#include "flashcards/flash_cards.h"
