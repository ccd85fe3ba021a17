// Where texts cross into Qt: the program's GBK texts become the widgets'
// Unicode and back, in this one place; and the forms' colours.
#pragma once

#include <QColor>
#include <QJsonValue>
#include <QString>

#include <string_view>

#include "runtime/text.hpp"

namespace rt {

QString ToQString(const Text& ansi);  // GBK -> Unicode
QString ToQString(std::string_view ansi);
Text FromQString(const QString& text);                            // Unicode -> GBK ("?" when no form)
QColor ColourFromJson(const QJsonValue& value, QColor fallback);  // [r, g, b]

}  // namespace rt
