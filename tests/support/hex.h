#pragma once
// Bytes in hex, so that a failed comparison of GBK texts shows which bytes differ.
#include <cstdio>
#include <string>

namespace kes::test {

inline std::string Hex(const std::string& bytes) {
  std::string out;
  char piece[4];
  for (unsigned char c : bytes) {
    std::snprintf(piece, sizeof piece, "%02x ", c);
    out += piece;
  }
  return out;
}

}  // namespace kes::test
