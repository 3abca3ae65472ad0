/*
 * Finds the captions in a window that would not fit the room their control leaves for them. Each
 * shown label, push button, check box, radio button and group box title is measured in its own
 * font and compared with the rectangle Qt's style or the label's contents give it. Each caption
 * that is too large in either direction is recorded with both sizes. `onlyFontFamily` reads the
 * one accepted font family from the fontconfig file named in the environment.
 */
#include "CaptionFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <limits>

namespace {

// Being visible to the window, not on screen, lets a window that was never shown be checked.
// Controls of zero width or height are left out.
bool isShown(const QWidget* widget, const QWidget* window) {
    return widget->isVisibleTo(window) && widget->width() > 0 && widget->height() > 0;
}

// A label draws its text inside its contents, less its margin and indent; a word-wrapped
// label breaks at blanks only, so a word longer than the width sticks out to the right.
void checkLabel(const QLabel* label, std::vector<ClippedCaption>& clipped) {
    // Rich text is skipped, because measuring the string would count its markup.
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
        return;
    const QFontMetrics metrics(label->font());
    // The margin is taken off all four sides of the contents rectangle.
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                -label->margin());
    // The indent only narrows the room from the left.
    if (label->indent() > 0)
        room.setLeft(room.left() + label->indent());
    // The `&` is treated as an access key only when the label has a buddy. Otherwise it is
    // measured as a character.
    const int mnemonic = label->buddy() ? Qt::TextShowMnemonic : 0;
    QSize needed;
    if (label->wordWrap()) {
        // The height is half the largest int so the measuring rectangle cannot overflow, and only
        // the width limits the wrapping.
        const QRect unbounded(0, 0, room.width(), std::numeric_limits<int>::max() / 2);
        needed = metrics.boundingRect(unbounded, Qt::TextWordWrap | mnemonic, label->text()).size();
    } else {
        needed = metrics.size(mnemonic, label->text());
    }
    // Too tall counts as much as too wide, for example when wrapped lines need more height than
    // the label has.
    if (needed.width() > room.width() || needed.height() > room.height())
        clipped.push_back({label->objectName(), label->text(), needed, room.size()});
}

// Buttons and check boxes draw their caption (its access key underlined, the "&" not shown)
// in the contents rectangle that their style gives them.
void checkButton(const QAbstractButton* button, std::vector<ClippedCaption>& clipped) {
    if (button->text().isEmpty())
        return;
    // The style option takes the button's state, text and icon, so the style reserves room for the
    // icon too.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // Push buttons are the default. Check boxes and radio buttons have their own contents
    // rectangles, and any other button, such as a tool button, is not checked.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton*>(button))
        return;
    const QRect room = button->style()->subElementRect(contents, &option, button);
    // `TextShowMnemonic` leaves out the `&` of the access key, as drawn.
    const QSize needed = QFontMetrics(button->font()).size(Qt::TextShowMnemonic, button->text());
    if (needed.width() > room.width() || needed.height() > room.height())
        clipped.push_back({button->objectName(), button->text(), needed, room.size()});
}

// A frame's title is drawn in the place its style gives it, as wide as the text; the frame
// must hold that place whole.
void checkFrame(const QGroupBox* frame, std::vector<ClippedCaption>& clipped) {
    if (frame->title().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    // The label and frame sub-controls are set so the style places the title as it would draw it.
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = frame->alignment();
    const QRect title = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, frame);
    // Any part of the title rectangle outside the group box makes the intersection smaller than
    // the title.
    const QRect room = title.intersected(frame->rect());
    if (room != title)
        clipped.push_back({frame->objectName(), frame->title(), title.size(), room.size()});
}

} // namespace

std::vector<ClippedCaption> clippedCaptions(const QWidget* window) {
    std::vector<ClippedCaption> clipped;
    // `findChildren` returns all descendants, not only direct children.
    for (const QWidget* widget : window->findChildren<const QWidget*>()) {
        if (!isShown(widget, window))
            continue;
        // A label is checked first; buttons and group boxes are separate branches.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            checkLabel(label, clipped);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            checkButton(button, clipped);
        else if (const auto* frame = qobject_cast<const QGroupBox*>(widget))
            checkFrame(frame, clipped);
    }
    return clipped;
}

void PrintTo(const ClippedCaption& clipped, std::ostream* out) {
    *out << clipped.control.toStdString() << " \"" << clipped.text.toStdString() << "\" needs "
         << clipped.needed.width() << "x" << clipped.needed.height() << " pixels, has "
         << clipped.room.width() << "x" << clipped.room.height();
}

// Returns an empty string when `FONTCONFIG_FILE` is unset or unreadable, or when no accepted font
// is found.
QString onlyFontFamily() {
    QFile file(QString::fromLocal8Bit(qgetenv("FONTCONFIG_FILE")));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    // The lazy match takes the first `<string>` after the first `<acceptfont>`, across line
    // breaks.
    const QRegularExpression accepted(QStringLiteral("<acceptfont>.*?<string>([^<]+)</string>"),
                                      QRegularExpression::DotMatchesEverythingOption);
    return accepted.match(QString::fromUtf8(file.readAll())).captured(1);
}
