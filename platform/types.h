#pragma once
// The two value kinds every layer passes around.
#include <string>

namespace kes {

// A text of the tool: GBK bytes (code page 936), never holding a NUL byte.
// The empty string stands for both the empty and the absent text.
using Text = std::string;

// A counted block of bytes that may hold NUL bytes anywhere (bodies, file contents).
using ByteSet = std::string;

}  // namespace kes
