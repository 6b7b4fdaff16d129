#pragma once
// Where the tool's texts meet Qt's: GBK bytes shown as QString and read back, and bytes carried
// unchanged in QByteArray (item data, cookie names and values).
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <string>

#include "platform/gbk.h"
#include "platform/types.h"

namespace kes::qt {

inline QString Display(const Text& gbk) {
  return QString::fromUtf8(GbkToUtf8(gbk));
}

inline Text FromDisplay(const QString& text) {
  return Utf8ToGbk(text.toUtf8().toStdString());
}

inline QByteArray Bytes(const std::string& bytes) {
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string FromBytes(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline std::string FromBytes(const QVariant& value) {
  return FromBytes(value.toByteArray());
}

}  // namespace kes::qt
