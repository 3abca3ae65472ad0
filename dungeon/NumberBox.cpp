#include "NumberBox.h"

#include "game/DungeonCell.h"

#include <QAccessible>
#include <QLineEdit>
#include <algorithm>
#include <limits>

NumberBox::NumberBox(QWidget* parent) : QAbstractSpinBox(parent) {
    setValue(0);
    connect(lineEdit(), &QLineEdit::returnPressed, this, &NumberBox::returnPressed);
    // Typing, an arrow and a value set by the window all tell screen readers the new value.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        QAccessibleValueChangeEvent event(this, value());
        QAccessible::updateAccessibility(&event);
    });
}

std::int32_t NumberBox::minimum() {
    return std::numeric_limits<std::int32_t>::min();
}

std::int32_t NumberBox::maximum() {
    return std::numeric_limits<std::int32_t>::max();
}

std::int32_t NumberBox::value() const {
    return dungeonNumberOf(text().toStdString());
}

void NumberBox::setValue(std::int32_t value) {
    lineEdit()->setText(QString::number(value));
    // A long number in the narrow box shows from its first digit.
    lineEdit()->setCursorPosition(0);
}

void NumberBox::stepBy(int steps) {
    // At the ends of the 32-bit range the arrows stop instead of wrapping round.
    const std::int64_t next =
        std::clamp<std::int64_t>(std::int64_t{value()} + steps, minimum(), maximum());
    setValue(static_cast<std::int32_t>(next));
    selectAll();
}

QValidator::State NumberBox::validate(QString& input, int& /*pos*/) const {
    const bool digitsAndSigns = std::all_of(input.cbegin(), input.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
               c == QLatin1Char('+');
    });
    return digitsAndSigns ? QValidator::Acceptable : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled NumberBox::stepEnabled() const {
    return StepUpEnabled | StepDownEnabled;
}
