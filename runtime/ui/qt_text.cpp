#include "runtime/ui/qt_text.hpp"

#include <QJsonArray>

#include "runtime/codepage.hpp"

namespace rt {

QString ToQString(const Text& ansi) {
    const std::u16string units = AnsiToUtf16(ansi.view());
    return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}

Text FromQString(const QString& text) {
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    return Text(Utf16ToAnsi(units));
}

QColor ColourFromJson(const QJsonValue& value, QColor fallback) {
    const QJsonArray rgb = value.toArray();
    if (rgb.size() != 3) return fallback;
    return QColor(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt());
}

}  // namespace rt
