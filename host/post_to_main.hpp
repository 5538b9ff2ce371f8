#pragma once
// The one way back to the main thread. Store answers arrive on worker threads, while every
// GTK and WebKit object may only be touched on the main thread; a worker hands its follow-up
// here and returns at once, so no worker ever waits for the main thread.

#include <functional>

namespace fuelog::host {

// Queues `work` to run once on the main loop. Safe to call from any thread. When the loop has
// already ended the work never runs.
void post_to_main(std::function<void()> work);

}  // namespace fuelog::host
