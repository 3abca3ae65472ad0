#pragma once

#include <QAbstractSpinBox>
#include <cstdint>

// A box for a whole number with up and down arrows and no lowest or highest value. It takes
// any 32-bit number, negative ones included, and lets the operator empty it; a text that is
// no number reads as 0. Only digits and signs can be typed.
class NumberBox final : public QAbstractSpinBox {
    Q_OBJECT
    // What screen readers read of a spin box: its value and its range.
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(int minimum READ minimum CONSTANT)
    Q_PROPERTY(int maximum READ maximum CONSTANT)
public:
    explicit NumberBox(QWidget* parent = nullptr);

    std::int32_t value() const;
    void setValue(std::int32_t value);
    static std::int32_t minimum();
    static std::int32_t maximum();

    void stepBy(int steps) override;

signals:
    // Enter or Return was pressed in the box.
    void returnPressed();

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    StepEnabled stepEnabled() const override;
};
