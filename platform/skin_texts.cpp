// Compiled with GBK as the execution character set: the literals here are the toolkit's own texts.
#include "platform/skin.h"

namespace kes {

Text MissingLibraryEntryText(const Text& libraryFileName, const Text& entryName) {
  return "无法找到指定DLL库文件“" + libraryFileName + "”中的输出命令“" + entryName + "”";
}

}  // namespace kes
