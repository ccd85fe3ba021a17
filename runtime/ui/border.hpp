// The borders the core kinds draw: none, a single plain line, or the
// "static" edge (shaded above and left, lit below and right).
#pragma once

#include <QJsonValue>
#include <QPainter>
#include <QRect>

namespace rt {

enum class Border { None, Single, Static };

inline Border BorderFromJson(const QJsonValue& value) {
    const QString name = value.toString();
    if (name == QLatin1String("single")) return Border::Single;
    if (name == QLatin1String("static")) return Border::Static;
    return Border::None;
}

inline int BorderWidth(Border border) { return border == Border::None ? 0 : 1; }

inline void DrawBorder(QPainter& painter, const QRect& rect, Border border) {
    if (border == Border::None || rect.isEmpty()) return;
    painter.save();
    painter.setPen(Qt::NoPen);
    const QColor topLeft = border == Border::Single ? QColor(100, 100, 100) : QColor(160, 160, 160);
    const QColor bottomRight = border == Border::Single ? topLeft : QColor(255, 255, 255);
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
    painter.fillRect(QRect(rect.right(), rect.top() + 1, 1, rect.height() - 1), bottomRight);
    painter.restore();
}

}  // namespace rt
