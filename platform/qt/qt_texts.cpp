// Compiled with GBK as the execution character set: the literals here are the toolkit's texts.
#include "platform/qt/qt_texts.h"

namespace kes::qt {

Text StartWindowFailedText() {
  return "载入启动窗口失败";
}
Text WindowDataUnreadableText() {
  return "载入窗口模板数据段出错!";
}

}  // namespace kes::qt
