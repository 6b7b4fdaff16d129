#pragma once
// Template files and what the editor boxes must hold after loading them, shared by the
// headless and the window tests. Every GBK byte is spelt out, so the table means the same in
// a test compiled with GBK literals and in one compiled with UTF-8 literals.
#include <string>
#include <vector>

#include "platform/types.h"

namespace kes::test {

// "[#商品循环开始#]" and "[#商品循环结束#]", 16 bytes each.
inline const Text kGbkLoopStart = "[#\xC9\xCC\xC6\xB7\xD1\xAD\xBB\xB7\xBF\xAA\xCA\xBC#]";
inline const Text kGbkLoopEnd = "[#\xC9\xCC\xC6\xB7\xD1\xAD\xBB\xB7\xBD\xE1\xCA\xF8#]";
// "高贵大气"
inline const Text kGbkSampleName = "\xB8\xDF\xB9\xF3\xB4\xF3\xC6\xF8";
// "保存模板成功"
inline const Text kGbkSavedMessage = "\xB1\xA3\xB4\xE6\xC4\xA3\xB0\xE5\xB3\xC9\xB9\xA6";
// "您没把模板放在指定位置，请按张以下方式放入。例如：软件目录/单页生成/模板/高贵大气/模板文件.htm"
inline const Text kGbkNoTemplateMessage =
    "\xC4\xFA\xC3\xBB\xB0\xD1\xC4\xA3\xB0\xE5\xB7\xC5\xD4\xDA\xD6\xB8\xB6\xA8\xCE\xBB\xD6\xC3"
    "\xA3\xAC\xC7\xEB\xB0\xB4\xD5\xC5\xD2\xD4\xCF\xC2\xB7\xBD\xCA\xBD\xB7\xC5\xC8\xEB\xA1\xA3"
    "\xC0\xFD\xC8\xE7\xA3\xBA\xC8\xED\xBC\xFE\xC4\xBF\xC2\xBC/\xB5\xA5\xD2\xB3\xC9\xFA\xB3\xC9/"
    "\xC4\xA3\xB0\xE5/\xB8\xDF\xB9\xF3\xB4\xF3\xC6\xF8/\xC4\xA3\xB0\xE5\xCE\xC4\xBC\xFE.htm";
// "您没把预览文件放在指定位置，请按张以下方式放入。例如：软件目录/单页生成/模板/高贵大气/效果预览.htm"
inline const Text kGbkNoPreviewMessage =
    "\xC4\xFA\xC3\xBB\xB0\xD1\xD4\xA4\xC0\xC0\xCE\xC4\xBC\xFE\xB7\xC5\xD4\xDA\xD6\xB8\xB6\xA8"
    "\xCE\xBB\xD6\xC3\xA3\xAC\xC7\xEB\xB0\xB4\xD5\xC5\xD2\xD4\xCF\xC2\xB7\xBD\xCA\xBD\xB7\xC5"
    "\xC8\xEB\xA1\xA3\xC0\xFD\xC8\xE7\xA3\xBA\xC8\xED\xBC\xFE\xC4\xBF\xC2\xBC/"
    "\xB5\xA5\xD2\xB3\xC9\xFA\xB3\xC9/\xC4\xA3\xB0\xE5/\xB8\xDF\xB9\xF3\xB4\xF3\xC6\xF8/"
    "\xD0\xA7\xB9\xFB\xD4\xA4\xC0\xC0.htm";

struct TemplateFileCase {
  const char* label;
  ByteSet file;
  Text header, loop, footer;  // what 编辑框3, 编辑框4 and 编辑框5 must hold after loading
  bool wellFormed;            // header + start + loop + end + footer is the file itself
};

inline std::vector<TemplateFileCase> TemplateFileCases() {
  const Text& S = kGbkLoopStart;
  const Text& E = kGbkLoopEnd;
  // Header with "页头" and "[#关键词#]", loop code with "[#商品网址#]", "[#商品标题#]" and
  // "循环", footer with "页尾".
  const Text H =
      "<html><head><title>\xD2\xB3\xCD\xB7[#\xB9\xD8\xBC\xFC\xB4\xCA#]</title></head>\r\n"
      "<body>\r\n";
  const Text L =
      "\r\n<div><a href=\"[#\xC9\xCC\xC6\xB7\xCD\xF8\xD6\xB7#]\">"
      "[#\xC9\xCC\xC6\xB7\xB1\xEA\xCC\xE2#]</a>\xD1\xAD\xBB\xB7</div>\r\n";
  const Text F = "\r\n\xD2\xB3\xCE\xB2</body></html>\r\n";
  const Text M = "<p>more</p>";
  const Text twice = "\r\n</div>\r\n</body></html>\r\n</body></html>";
  const Text Hlf = "<html>\n<body>\n";
  const Text Llf = "\n<div>[#\xC9\xCC\xC6\xB7\xB1\xEA\xCC\xE2#]</div>\n";
  const Text Flf = "\n</body>\n</html>\n";
  // "癧" is B0 5B: its second byte is "[". Before a start marker it is a whole character; a
  // lone B0 before a marker takes the marker's "[" and hides the marker.
  const Text endsInBracketTrail = "<b>\xB0\x5B";
  return {
      {"plain", H + S + L + E + F, H, L, F, true},
      {"markers only", S + E, "", "", "", true},
      {"begins with the start marker", S + L + E + F, "", L, F, true},
      {"ends with the end marker", H + S + L + E, H, L, "", true},
      {"second start marker in the loop code", H + S + L + S + L + E + F, H, L + S + L, F, true},
      {"second end marker in the footer", H + S + L + E + M + E + F, H, L, M + E + F, true},
      {"footer ends twice in the same closing tag", H + S + L + E + twice, H, L, twice, true},
      {"LF-only line breaks", Hlf + S + Llf + E + Flf, Hlf, Llf, Flf, true},
      {"header ends in a character whose trail byte is [", endsInBracketTrail + S + L + E + F,
       endsInBracketTrail, L, F, true},
      {"no start marker", H + E + F, "", "", F, false},
      {"no marker at all", H + L + F, "", "", "", false},
      {"no end marker", H + S + L + F, H, "", "", false},
      {"end marker before the start marker", H + E + M + S + L + E + F, H + E + M, L,
       M + S + L + E + F, false},
      {"start marker behind a lone lead byte", "<b>\xB0" + S + L + E + F, "", "", F, false},
      {"empty file", "", "", "", "", false},
      {"NUL as first byte", ByteSet(1, '\0') + H + S + L + E + F, "", "", "", false},
      {"NUL midway", H + S + L + ByteSet(1, '\0') + E + F, H, "", "", false},
  };
}

}  // namespace kes::test
