#include "runtime/ui/qt_text.hpp"

#include <QJsonArray>

#include "runtime/codepage.hpp"

namespace rt {

QString ToQString(const Text& ansi) { return ToQString(ansi.view()); }

// Straight into the string: every byte gives at most one unit.
QString ToQString(std::string_view ansi) {
    if (ansi.empty()) return QString();
    QString text(static_cast<qsizetype>(ansi.size()), Qt::Uninitialized);
    text.resize(static_cast<qsizetype>(AnsiToUtf16Into(ansi, reinterpret_cast<char16_t*>(text.data()))));
    return text;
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
