#include "platform/skin.h"

#include <dlfcn.h>

#include <string>

#include "platform/files.h"
#include "platform/runtime.h"

namespace kes {
namespace {

SkinAttachEntry boundEntry = nullptr;

void* LoadSkinLibrary() {
  std::string beside;
  if (FileSystemPath(ProgramDirectory() + "\\" + kSkinLibraryFileName, beside)) {
    if (void* library = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
  }
  // A bare name makes the loader search the system's library folders.
  return ::dlopen(kSkinLibraryFileName, RTLD_NOW | RTLD_LOCAL);
}

SkinAttachEntry BindEntry() {
  // Never closed: the skin lives in the application for as long as the process runs.
  if (void* library = LoadSkinLibrary()) {
    if (void* symbol = ::dlsym(library, kSkinEntryName)) {
      return reinterpret_cast<SkinAttachEntry>(symbol);
    }
  }
  ReportRuntimeError(0, MissingLibraryEntryText(kSkinLibraryFileName, kSkinEntryName));
}

}  // namespace

int SkinH_AttachRes(const unsigned char* data, int size, const char* text, int a, int b, int c) {
  if (boundEntry == nullptr) boundEntry = BindEntry();
  // A C call cannot leave the caller's stack changed here, so there is nothing to check after it.
  return boundEntry(data, size, text, a, b, c);
}

void SetSkinEntryForTesting(SkinAttachEntry entry) {
  boundEntry = entry;
}

}  // namespace kes
