#include "platform/xscreensaver_installer.h"
