#pragma once
// Reading the font configuration takes about as long as setting up the
// application object, and the first text drawn waits for it. Started first
// thing in main, it runs on a thread of its own beside that set-up.

#include <thread>

namespace quoba {

class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Waits until the configuration is read. Call before the first text is
    // laid out, so that it is read once rather than twice side by side.
    void wait();

private:
    std::thread thread_;
};

}  // namespace quoba
