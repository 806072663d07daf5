#pragma once

// The key codes the bindings store, from Qt's keys: letters and digits as
// their upper-case ASCII codes, arrows 37-40, Enter 13, Escape 27, F1-F12
// 112-123, and a keyboard's Launch keys as the application buttons 193-207.

namespace kalvano::platform {

// 0 when the key has no code of its own.
int VirtualKeyFromQt(int qtKey);

}  // namespace kalvano::platform
