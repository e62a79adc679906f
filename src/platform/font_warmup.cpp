#include "platform/font_warmup.h"

#include <fontconfig/fontconfig.h>

namespace quoba {

// fontconfig keeps one current configuration per process and builds it once,
// whichever thread asks first; Qt's font database then finds it ready.
FontConfigWarmUp::FontConfigWarmUp() : thread_([] { FcInit(); }) {}

FontConfigWarmUp::~FontConfigWarmUp()
{
    wait();
}

void FontConfigWarmUp::wait()
{
    if (thread_.joinable())
        thread_.join();
}

}  // namespace quoba
