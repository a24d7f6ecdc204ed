#pragma once
// Platform facts used when paths are joined by hand.

#include <string>

namespace os {

// The directory separator of this platform.
inline const std::string SEP{"/"};

}  // namespace os
