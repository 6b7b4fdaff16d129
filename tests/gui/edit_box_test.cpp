// Edit boxes of the real main window: what they show, and what the user's typing and pasting
// leave in them.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include "app/main_window.h"
#include "tests/gui/gui_support.h"

namespace kes {
namespace {

using guitest::Gbk;
using guitest::Hex;

class EditBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window =
        std::make_unique<guitest::Window>(MainWindowDescription(), std::vector<EventBinding>{});
    // The template editor's page, so that its boxes are on screen.
    window->tk().SetCurrentPage(Gbk("选择夹2"), 1);
  }
  Toolkit& tk() { return window->tk(); }
  QPlainTextEdit* Multi(const char* name) { return window->unitAs<QPlainTextEdit>(name); }
  QLineEdit* Single(const char* name) { return window->unitAs<QLineEdit>(name); }
  void Paste(QWidget* box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  }

  std::unique_ptr<guitest::Window> window;
};

TEST_F(EditBoxTest, ShowsEveryLineBreakAndMarksWhatDoesNotConvert) {
  const Text keywords = Gbk("编辑框1");
  const Text bytes = "a\nb\r\nc\rd" + Gbk("汉") + "\xff";
  tk().SetContent(keywords, bytes);
  QPlainTextEdit* box = Multi("编辑框1");
  EXPECT_EQ(box->blockCount(), 4);
  EXPECT_EQ(box->toPlainText(), QStringLiteral("a\nb\nc\nd汉\uFFFD"));
  EXPECT_EQ(Hex(tk().Content(keywords)), Hex(bytes));  // kept as set

  // Once the user edits, the box holds what it shows: CR LF breaks, '?' for what GBK lacks.
  guitest::TypeAtEnd(box, QStringLiteral("x"));
  EXPECT_EQ(Hex(tk().Content(keywords)), Hex("a\r\nb\r\nc\r\nd" + Gbk("汉") + "?x"));

  // A single-line box keeps line breaks set by code, as bytes.
  tk().SetContent(Gbk("编辑框2"), "p\r\nq");
  EXPECT_EQ(Hex(tk().Content(Gbk("编辑框2"))), Hex("p\r\nq"));
}

TEST_F(EditBoxTest, TypingStoresEnterAsCrLfAndUnknownCharactersAsQuestionMarks) {
  guitest::TypeAtEnd(Multi("编辑框3"), QStringLiteral("<b>\n汉\u0E01\n"));
  EXPECT_EQ(Hex(tk().Content(Gbk("编辑框3"))),
            Hex("<b>\r\n\xba\xba?\r\n"));  // 汉 is ba ba; Thai has no GBK code
  guitest::TypeAtEnd(Single("编辑框2"), QStringLiteral("a\nb"));
  EXPECT_EQ(Hex(tk().Content(Gbk("编辑框2"))), Hex("ab"));
}

TEST_F(EditBoxTest, PastedLineBreaks) {
  // A multi-line box stores every pasted line break as the Enter key would: CR LF.
  QPlainTextEdit* multi = Multi("编辑框4");
  multi->setFocus();
  Paste(multi, QStringLiteral("p1\np2\r\np3\rp4"));
  EXPECT_EQ(Hex(tk().Content(Gbk("编辑框4"))), Hex("p1\r\np2\r\np3\r\np4"));

  // A single-line box takes the first line of what is pasted, wherever the caret stands.
  QLineEdit* single = Single("编辑框2");
  single->setFocus();
  Paste(single, QStringLiteral("first\nsecond"));
  EXPECT_EQ(Hex(tk().Content(Gbk("编辑框2"))), Hex("first"));
  single->setCursorPosition(1);
  Paste(single, QStringLiteral("X\r\nY"));
  EXPECT_EQ(Hex(tk().Content(Gbk("编辑框2"))), Hex("fXirst"));
  EXPECT_EQ(single->cursorPosition(), 2);
  Paste(single, QStringLiteral("\nnothing"));
  EXPECT_EQ(Hex(tk().Content(Gbk("编辑框2"))), Hex("fXirst"));

  // No length limit.
  tk().SetContent(Gbk("编辑框2"), "");
  Paste(single, QString(70000, u'z'));
  EXPECT_EQ(tk().Content(Gbk("编辑框2")), std::string(70000, 'z'));
}

TEST_F(EditBoxTest, AppendContinuesTheLineAndScrollsToTheEnd) {
  const Text log = Gbk("编辑框8");
  tk().SetCurrentPage(Gbk("选择夹2"), 2);
  QPlainTextEdit* box = Multi("编辑框8");
  for (int i = 0; i < 200; ++i) tk().AppendEditText(log, "line " + std::to_string(i) + "\r\n");
  tk().AppendEditText(log, "no break");
  tk().AppendEditText(log, " continued");
  QTest::qWait(50);
  EXPECT_EQ(box->document()->lastBlock().text(), QStringLiteral("no break continued"));
  EXPECT_EQ(box->blockCount(), 201);
  EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());
  // A CR LF split over two appends is one line break.
  tk().AppendEditText(log, "\r");
  tk().AppendEditText(log, "\nlast");
  EXPECT_EQ(box->blockCount(), 202);
  EXPECT_EQ(box->document()->lastBlock().text(), QStringLiteral("last"));
}

}  // namespace
}  // namespace kes
