#include "Look.h"

#include "Scale.h"
#include "ScreenFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The classic font's family and its stand-ins, nearest first, led by the first one installed.
// The toolkit tries a family that is missing by asking the font configuration for its
// substitutes, which costs as much as loading a font; the installed one it would come to is
// named first, so the families are only looked through once.
QStringList classicFamilies() {
    static const QStringList families = [] {
        QStringList wanted{QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                           QStringLiteral("Arial"),         QStringLiteral("Liberation Sans"),
                           QStringLiteral("Nimbus Sans"),   QStringLiteral("Helvetica")};
        const QStringList installed = QFontDatabase::families();
        const auto found = std::find_if(wanted.cbegin(), wanted.cend(), [&](const QString& family) {
            return installed.contains(family, Qt::CaseInsensitive);
        });
        if (found != wanted.cend())
            wanted.move(found - wanted.cbegin(), 0);
        return wanted;
    }();
    return families;
}

} // namespace

QFont classicFont(double points, bool bold) {
    QFont font;
    font.setFamilies(classicFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(scaledPoints(points));
    font.setBold(bold);
    return font;
}

namespace {

// A caption shrinks no further than 6 points of the classic layout.
double smallestPoints() {
    return scaledPoints(6);
}

// A label linked to a control draws its access key underlined and leaves out the "&".
bool fits(const QLabel* label, const QFont& font) {
    const QFontMetrics metrics(font);
    const QRect room = label->contentsRect();
    const int mnemonic = label->buddy() ? Qt::TextShowMnemonic : 0;
    QSize needed = metrics.size(mnemonic, label->text());
    if (label->wordWrap()) {
        const QRect unbounded(0, 0, room.width(), std::numeric_limits<int>::max() / 2);
        needed = metrics.boundingRect(unbounded, Qt::TextWordWrap | mnemonic, label->text()).size();
    }
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// The room a button's or check box's style leaves for its caption.
QRect captionRoom(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QStyle::SubElement element = qobject_cast<const QCheckBox*>(button)
                                           ? QStyle::SE_CheckBoxContents
                                           : QStyle::SE_PushButtonContents;
    return button->style()->subElementRect(element, &option, button);
}

bool fits(const QAbstractButton* button, const QFont& font) {
    const QSize needed = QFontMetrics(font).size(Qt::TextShowMnemonic, button->text());
    const QRect room = captionRoom(button);
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// The title sits on the frame's top edge where the style puts it, in a place as wide as its
// text; the frame must hold that place whole.
bool fits(const QGroupBox* frame, const QFont& font) {
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.fontMetrics = QFontMetrics(font);
    option.text = frame->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = frame->alignment();
    return frame->rect().contains(frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                 QStyle::SC_GroupBoxLabel, frame));
}

template <class Control> void shrinkUntilFits(Control* control) {
    QFont font = control->font();
    while (font.pointSizeF() > smallestPoints() && !fits(control, font))
        font.setPointSizeF(font.pointSizeF() - 0.5);
    if (font != control->font())
        control->setFont(font);
}

} // namespace

void fitCaption(QLabel* label) {
    shrinkUntilFits(label);
}

void fitCaptions(QWidget* window) {
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty())
            shrinkUntilFits(label);
        else if (auto* button = qobject_cast<QAbstractButton*>(control);
                 button && !button->text().isEmpty() &&
                 (qobject_cast<QPushButton*>(button) || qobject_cast<QCheckBox*>(button)))
            shrinkUntilFits(button);
        else if (auto* frame = qobject_cast<QGroupBox*>(control))
            shrinkUntilFits(frame);
    }
}

void useClassicLook() {
    QApplication::setFont(classicFont(8.25));
}

namespace {

double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
           0.0722 * channel(colour.blue());
}

} // namespace

double contrastRatio(const QColor& first, const QColor& second) {
    const double a = luminance(first) + 0.05;
    const double b = luminance(second) + 0.05;
    return a > b ? a / b : b / a;
}

namespace {

// The light grey of a classic window, on which the windows' coloured captions were drawn.
const QColor classicFace(240, 240, 240);

} // namespace

namespace {

// A box draws its text on its base; any other control on its window colour.
void setPair(QWidget* control, const QColor& text, const QColor& background) {
    const bool box = qobject_cast<QLineEdit*>(control) != nullptr;
    QPalette palette = control->palette();
    palette.setColor(box ? QPalette::Text : QPalette::WindowText, text);
    palette.setColor(box ? QPalette::Base : QPalette::Window, background);
    control->setPalette(palette);
    if (!box && !control->isWindow())
        control->setAutoFillBackground(true);
}

} // namespace

void fixTextColour(QWidget* control, const QColor& text) {
    // A colour too light for the classic face (the armor note's bright green) reads on black.
    setPair(control, text, contrastRatio(text, classicFace) >= 3 ? classicFace : QColor(Qt::black));
}

void fixBackground(QWidget* control, const QColor& background) {
    setPair(control,
            contrastRatio(background, Qt::black) >= contrastRatio(background, Qt::white)
                ? QColor(Qt::black)
                : QColor(Qt::white),
            background);
}

namespace {

// Qt marks the focus only after the keyboard has moved it, and forgets that each time the
// window is shown or activated; the mark is put back once that has run.
class FocusMarkKeeper final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
            auto* window = static_cast<QWidget*>(watched);
            QMetaObject::invokeMethod(
                window,
                [window] {
                    window->setAttribute(Qt::WA_KeyboardFocusChange);
                    if (QWidget* focus = window->focusWidget())
                        focus->update();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

void showFocusMarkFromTheStart(QWidget* window) {
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    window->installEventFilter(new FocusMarkKeeper(window));
}

void finishLook(QWidget* window) {
    fitCaptions(window);
    showFocusMarkFromTheStart(window);
    keepOnScreen(window);
}
