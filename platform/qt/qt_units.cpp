#include "platform/qt/qt_units.h"

#include <qdrawutil.h>

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QValidator>
#include <algorithm>
#include <limits>

namespace kes::qt {
namespace {

bool IsLineBreak(QChar c) {
  return c == u'\r' || c == u'\n';
}

// Text holding a control character is not ordinary typing: Backspace arrives as 0x08 and Delete as
// 0x7F. Empty text yields true, so the caller tests for that itself.
bool Printable(const QString& text) {
  for (QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  }
  return true;
}

QString KeepDigitsAndMinus(const QString& text) {
  QString kept;
  for (QChar c : text) {
    if ((c >= u'0' && c <= u'9') || c == u'-') kept += c;
  }
  return kept;
}

// A single-line edit box takes only the first line of text pasted into it, as the tool's
// boxes always did. Runs on every edit by the user (never on text set by code); the caret
// stands at the end of what was just inserted.
class FirstLineOnly : public QValidator {
 public:
  explicit FirstLineOnly(LineEditUnit* box) : QValidator(box), box_(box) {}
  State validate(QString& input, int& pos) const override {
    const QString& before = box_->before;
    // Only an edit that raises the count of CR and LF is examined, so breaks already in the text
    // survive ordinary typing.
    if (input.count(u'\r') + input.count(u'\n') <= before.count(u'\r') + before.count(u'\n'))
      return Acceptable;
    // input = before[0, start) + inserted + before[end, size); the caret ends `inserted`.
    const qsizetype suffix = input.size() - pos;
    qsizetype start = 0;
    // Bounds the common prefix so that it cannot reach into the text after the caret. With
    // `before` "ab" and "x\ny" pasted between the letters, input is "ax\nyb" and pos 4: suffix is
    // 1, limit 1, start 1 and cut 2, which leaves "axb" with the caret at 2.
    const qsizetype limit = std::min<qsizetype>(pos, before.size() - suffix);
    while (start < limit && input[start] == before[start]) ++start;
    qsizetype cut = start;
    while (cut < pos && !IsLineBreak(input[cut])) ++cut;
    if (cut < pos) {
      input.remove(cut, pos - cut);
      pos = static_cast<int>(cut);
    }
    return Acceptable;
  }

 private:
  LineEditUnit* box_;
};

}  // namespace

TopWindow::TopWindow() : QWidget(nullptr) {}

void TopWindow::closeEvent(QCloseEvent* event) {
  // The window only hides; its units live on until every running handler has returned.
  event->accept();
  if (onClose) onClose();
}

TabUnit::TabUnit(QWidget* parent, const QStringList& titles, bool showStrip, int width, int height)
    : QWidget(parent) {
  resize(width, height);
  for (qsizetype i = 0; i < titles.size(); ++i) {
    auto* page = new QWidget(this);
    page->setGeometry(0, 0, width, height);
    page->setVisible(i == 0);
    pages_.push_back(page);
  }
  if (showStrip) {
    bar_ = new QTabBar(this);
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->setDrawBase(false);
    for (const QString& title : titles) bar_->addTab(title);
    bar_->setGeometry(2, 0, width - 4, bar_->sizeHint().height());
    bar_->raise();
    // Connecting after the tabs are added keeps the currentChanged of the first addTab from
    // reaching setCurrent.
    QObject::connect(bar_, &QTabBar::currentChanged, this,
                     [this](int index) { setCurrent(index); });
  }
}

QWidget* TabUnit::page(int index) const {
  if (index < 0 || index >= pageCount()) return nullptr;
  return pages_[static_cast<std::size_t>(index)];
}

void TabUnit::setCurrent(int index) {
  if (index < 0 || index >= pageCount() || index == current_) return;
  pages_[static_cast<std::size_t>(current_)]->hide();
  current_ = index;
  pages_[static_cast<std::size_t>(current_)]->show();
  if (bar_ != nullptr) {
    // A click on the strip arrives here with the bar already on the new index. A call from code
    // moves the bar, and blocking its signals keeps that move from being announced through
    // currentChanged.
    const QSignalBlocker quiet(bar_);
    bar_->setCurrentIndex(index);
  }
}

void TabUnit::paintEvent(QPaintEvent*) {
  if (bar_ == nullptr) return;  // a bare page container draws nothing of its own
  QPainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  // The frame starts one pixel inside the strip so that the two join: a 24-pixel strip on a
  // 200-pixel unit gives top 23 and height 177.
  const int top = bar_->height() - 1;
  frame.rect = QRect(0, top, width(), height() - top);
  frame.tabBarSize = bar_->size();
  frame.shape = QTabBar::RoundedNorth;
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

GroupUnit::GroupUnit(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void GroupUnit::paintEvent(QPaintEvent*) {
  constexpr int kIndent = 8;   // where the caption starts on the top edge
  constexpr int kPadding = 1;  // the gap in the line on either side of the caption
  QPainter painter(this);
  const QString caption = title();
  QRect captionRect;
  if (!caption.isEmpty()) {
    // A caption longer than the top edge is drawn a little smaller, never cut.
    QFont font = painter.font();
    while (QFontMetrics(font).horizontalAdvance(caption) + kIndent + 2 * kPadding > width() &&
           font.pixelSize() > 8)
      font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    captionRect =
        QRect(kIndent, 0, metrics.horizontalAdvance(caption) + 2 * kPadding, metrics.height());
  }

  // An etched line of the palette's shades: the styles' own group-box frames leave room for a
  // caption above them.
  painter.save();
  painter.setClipRegion(QRegion(rect()).subtracted(captionRect));
  qDrawShadeRect(&painter, rect().adjusted(0, captionRect.height() / 2, 0, 0), palette(), true);
  painter.restore();
  if (!caption.isEmpty()) {
    style()->drawItemText(&painter, captionRect, Qt::AlignCenter, palette(), isEnabled(), caption,
                          foregroundRole());
  }
}

ComboUnit::ComboUnit(QWidget* parent) : QComboBox(parent) {
  // Setting the edit text leaves the caret, and so the view, at its end.
  QObject::connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (QLineEdit* edit = lineEdit()) edit->home(edit->hasSelectedText());
  });
}

void ComboUnit::showPopup() {
  QAbstractItemView* list = view();
  int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
  if (count() > maxVisibleItems()) width += list->verticalScrollBar()->sizeHint().width();
  list->setMinimumWidth(width);
  QComboBox::showPopup();
}

LineEditUnit::LineEditUnit(QWidget* parent, bool digitsOnly)
    : QLineEdit(parent), digitsOnly_(digitsOnly) {
  setMaxLength(std::numeric_limits<int>::max());  // no length limit
  setValidator(new FirstLineOnly(this));
  // `before` follows every change (user or code), after the validator has had its say.
  QObject::connect(this, &QLineEdit::textChanged, this, [this] { before = text(); });
}

void LineEditUnit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  if (digitsOnly_ && !typed.isEmpty() && !command && Printable(typed)) {
    const QString kept = KeepDigitsAndMinus(typed);
    if (kept.isEmpty()) {
      event->accept();  // swallowed, as the box always did with such keys
      return;
    }
    if (kept != typed) {
      QKeyEvent filtered(event->type(), event->key(), event->modifiers(), kept,
                         event->isAutoRepeat(), static_cast<ushort>(event->count()));
      QLineEdit::keyPressEvent(&filtered);
      // Qt passes an ignored key on to the parent, so the verdict on the substitute must be copied
      // to the real event.
      event->setAccepted(filtered.isAccepted());
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void LineEditUnit::inputMethodEvent(QInputMethodEvent* event) {
  if (digitsOnly_ && !event->commitString().isEmpty()) {
    const QString kept = KeepDigitsAndMinus(event->commitString());
    if (kept != event->commitString()) {
      // The preedit text and replacement range are carried over, and the event is delivered even
      // when nothing of the commit is kept, so the composition display still updates.
      QInputMethodEvent filtered(event->preeditString(), event->attributes());
      filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
      QLineEdit::inputMethodEvent(&filtered);
      event->setAccepted(filtered.isAccepted());
      return;
    }
  }
  QLineEdit::inputMethodEvent(event);
}

PlainEditUnit::PlainEditUnit(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // With no horizontal scroll bar, a word longer than the line has to break inside; word-only
  // wrapping would leave its end out of sight.
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
}

ListBoxUnit::ListBoxUnit(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
}

QItemSelectionModel::SelectionFlags ListBoxUnit::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const {
  if (!index.isValid()) return QItemSelectionModel::NoUpdate;
  const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
  // Ctrl-clicking the selected item makes Qt answer Deselect in single-selection mode; turning
  // that into NoUpdate keeps the item selected.
  if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
    return QItemSelectionModel::NoUpdate;
  return command;
}

LinkUnit::LinkUnit(QWidget* parent, const QString& text, const QUrl& link)
    : QLabel(parent), target(link) {
  setTextFormat(Qt::PlainText);
  setText(text);
  setCursor(Qt::PointingHandCursor);
  QPalette blue = palette();
  blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
  setPalette(blue);
}

void LinkUnit::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // A press dragged off the label before release opens nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    QDesktopServices::openUrl(target);
}

}  // namespace kes::qt
