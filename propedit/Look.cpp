#include "Look.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <limits>

QFont classicFont(double points, bool bold) {
    QFont font;
    // Families are tried in order, so the first one installed wins; the style hint covers a system
    // with none of them.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

namespace {

bool fits(const QLabel* label, const QFont& font) {
    const QFontMetrics metrics(font);
    if (!label->wordWrap())
        return metrics.horizontalAdvance(label->text()) <= label->width();
    // A near-unbounded height lets boundingRect wrap the text to the label's width and report how
    // tall it comes out.
    const QRect room(0, 0, label->width(), std::numeric_limits<int>::max() / 2);
    return metrics.boundingRect(room, Qt::TextWordWrap, label->text()).height() <= label->height();
}

} // namespace

void fitCaption(QLabel* label) {
    QFont font = label->font();
    // Half-point steps stop once the size is no longer above 6: an unfitting caption at 8.25 ends
    // at 5.75.
    while (font.pointSizeF() > 6 && !fits(label, font))
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
}

void useClassicLook() {
    QApplication::setFont(classicFont(8.25));
}
