// A stand-in for the skin engine library: it records every call of its entry in files beside
// itself, so that a test can see what a program handed over. Built a second time without the
// entry, as a library that loads but lacks it.
#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace {

std::string Beside(const char* name) {
  Dl_info info{};
  std::string path;
  if (::dladdr(reinterpret_cast<void*>(&Beside), &info) != 0 && info.dli_fname != nullptr) {
    path = info.dli_fname;
  }
  return path.substr(0, path.rfind('/') + 1) + name;
}

}  // namespace

#ifndef KES_PROBE_WITHOUT_ENTRY
// One line per call in skin_probe_calls.txt: "size|text|a|b|c|data or null"; the bytes of the
// last skin handed over in skin_probe_data.bin.
extern "C" __attribute__((visibility("default"))) int SkinH_AttachRes(const unsigned char* data,
                                                                      int size, const char* text,
                                                                      int a, int b, int c) {
  if (std::FILE* log = std::fopen(Beside("skin_probe_calls.txt").c_str(), "ab")) {
    std::fprintf(log, "%d|%s|%d|%d|%d|%s\n", size, text != nullptr ? text : "(no text)", a, b, c,
                 data != nullptr ? "data" : "null");
    std::fclose(log);
  }
  if (data != nullptr && size > 0) {
    if (std::FILE* out = std::fopen(Beside("skin_probe_data.bin").c_str(), "wb")) {
      std::fwrite(data, 1, static_cast<std::size_t>(size), out);
      std::fclose(out);
    }
  }
  return 1;
}
#else
extern "C" __attribute__((visibility("default"))) int SkinH_DetachRes() {
  return 0;
}
#endif
