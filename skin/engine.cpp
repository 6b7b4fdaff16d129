// The skin engine: a library of its own, loaded by the program at start, that repaints the
// whole application from a skin held in memory.
//
// Its one C entry must stay as it is: the program writes this library beside itself only when
// no file of that name is there, so a library built long ago may meet a newer program.
//
// A skin: the six bytes 2E 53 48 45 00 03, then UTF-8 lines "key=value" (palette roles by Qt's
// role names, "Disabled.<role>" for the disabled colour group, "font" for a font family), then
// a line "[style]" followed by an application style sheet. Unknown keys are passed over, so
// newer skins still apply in part to an older engine.
//
// A skin may only recolour and change font families: the window has fixed unit positions, so
// nothing here may touch a style, metrics, margins or sizes.
#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <cstring>

namespace {

constexpr unsigned char kMagic[6] = {0x2E, 0x53, 0x48, 0x45, 0x00, 0x03};

struct RoleName {
  const char* key;
  QPalette::ColorRole role;
};

constexpr RoleName kRoles[] = {
    {"Window", QPalette::Window},
    {"WindowText", QPalette::WindowText},
    {"Base", QPalette::Base},
    {"AlternateBase", QPalette::AlternateBase},
    {"Text", QPalette::Text},
    {"Button", QPalette::Button},
    {"ButtonText", QPalette::ButtonText},
    {"BrightText", QPalette::BrightText},
    {"Light", QPalette::Light},
    {"Midlight", QPalette::Midlight},
    {"Mid", QPalette::Mid},
    {"Dark", QPalette::Dark},
    {"Shadow", QPalette::Shadow},
    {"Highlight", QPalette::Highlight},
    {"HighlightedText", QPalette::HighlightedText},
    {"Link", QPalette::Link},
    {"LinkVisited", QPalette::LinkVisited},
    {"ToolTipBase", QPalette::ToolTipBase},
    {"ToolTipText", QPalette::ToolTipText},
    {"PlaceholderText", QPalette::PlaceholderText},
};

bool RoleByName(const QString& key, QPalette::ColorRole& role) {
  for (const RoleName& r : kRoles) {
    if (key == QLatin1String(r.key)) {
      role = r.role;
      return true;
    }
  }
  return false;
}

struct Skin {
  QPalette palette;
  QString fontFamily;
  QString styleSheet;
};

// Reads the skin after its magic bytes; false when it holds no usable colour or sheet.
bool ParseSkin(const QByteArray& body, const QPalette& current, Skin& skin) {
  const qsizetype styleMark = body.indexOf("\n[style]\n");
  const bool sheetFollows = styleMark >= 0 || body.startsWith("[style]\n");
  const QByteArray head = styleMark >= 0 ? body.left(styleMark)
                          : sheetFollows ? QByteArray()
                                         : body;
  if (sheetFollows) {
    const qsizetype sheetStart = styleMark >= 0 ? styleMark + 9 : 8;
    skin.styleSheet = QString::fromUtf8(body.mid(sheetStart));
  }

  struct Entry {
    QString key;
    QColor colour;
  };
  QList<Entry> colours;
  QColor window, button;
  for (const QByteArray& rawLine : head.split('\n')) {
    const QByteArray line = rawLine.trimmed();
    const qsizetype eq = line.indexOf('=');
    if (line.isEmpty() || eq <= 0) continue;
    const QString key = QString::fromUtf8(line.left(eq)).trimmed();
    const QString value = QString::fromUtf8(line.mid(eq + 1)).trimmed();
    if (key == QLatin1String("font")) {
      skin.fontFamily = value;
      continue;
    }
    const QColor colour = QColor::fromString(value);
    if (!colour.isValid()) continue;
    if (key == QLatin1String("Window")) window = colour;
    if (key == QLatin1String("Button")) button = colour;
    colours.append({key, colour});
  }

  // The frame shades and disabled colours follow from the two main colours unless the skin
  // names them itself.
  skin.palette = button.isValid() && window.isValid() ? QPalette(button, window) : current;
  for (const Entry& e : colours) {
    QPalette::ColorRole role;
    if (e.key.startsWith(QLatin1String("Disabled."))) {
      if (RoleByName(e.key.mid(9), role)) skin.palette.setColor(QPalette::Disabled, role, e.colour);
    } else if (RoleByName(e.key, role)) {
      skin.palette.setColor(QPalette::Active, role, e.colour);
      skin.palette.setColor(QPalette::Inactive, role, e.colour);
    }
  }
  return !colours.isEmpty() || !skin.styleSheet.isEmpty() || !skin.fontFamily.isEmpty();
}

}  // namespace

// data, size: the skin, valid only during the call. The text and the three numbers are kept
// for the calling convention and not used. 1 when the skin was applied, 0 otherwise.
extern "C" __attribute__((visibility("default"))) int SkinH_AttachRes(const unsigned char* data,
                                                                      int size, const char* text,
                                                                      int, int, int) {
  (void)text;
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr || data == nullptr || size < static_cast<int>(sizeof kMagic)) return 0;
  if (std::memcmp(data, kMagic, sizeof kMagic) != 0) return 0;

  // A copy: the caller releases the bytes as soon as the call returns.
  const QByteArray body(reinterpret_cast<const char*>(data) + sizeof kMagic,
                        size - static_cast<int>(sizeof kMagic));
  Skin skin;
  if (!ParseSkin(body, QApplication::palette(), skin)) return 0;

  QApplication::setPalette(skin.palette);
  if (!skin.fontFamily.isEmpty()) {
    QFont font = QApplication::font();
    font.setFamilies(QStringList{skin.fontFamily});
    QApplication::setFont(font);
  }
  app->setStyleSheet(skin.styleSheet);
  return 1;
}
