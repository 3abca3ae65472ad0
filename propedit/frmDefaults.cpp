#include "frmDefaults.h"

#include "Controls.h"
#include "Messages.h"
#include "SpinButton.h"
#include "TextBox.h"
#include "look/Accessibility.h"
#include "look/Look.h"

#include "store/CodePage.h"
#include "store/NumberText.h"

#include <QLabel>
#include <QPushButton>
#include <span>
#include <vector>

namespace {

void setBoxLook(TextBox* box) {
    box->setFrame(false);
    box->setAlignment(Qt::AlignCenter);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QColor(192, 192, 192));
    palette.setColor(QPalette::Text, QColor(0, 0, 255));
    box->setPalette(palette);
    box->setFont(classicFont(13.5, true));
}

// What an arrow or OK makes of an integer box: the number its text begins with, rounded
// half to even, the nearest end of the 16-bit range for a number outside it.
std::int16_t integerOf(const TextBox* box) {
    return clampToInteger16(leadingNumber(box->bytes()));
}

} // namespace

// One side (minimum or maximum) of a row: its box, its stored value (none for a height),
// its spin control and its line of the file.
struct frmDefaults::Side {
    TextBox* frmDefaults::*box;
    std::int16_t frmDefaults::*value;
    const char* boxName;
    const char* spinName;
    int line;
    int boxLeft;
    int boxWidth;
    int boxHeight;
    int spinLeft;
};

// A row's caption is its attribute's name, in the order of the file's lines.
struct frmDefaults::Row {
    const char* labelName;
    int labelLeft;
    int labelTop;
    int labelWidth;
    Side min;
    Side max;
};

std::span<const frmDefaults::Row> frmDefaults::rows() {
    // Row r stands at y = 600 (r - 1); its label 120 lower, except "Wisdom".
    using F = frmDefaults;
    static const Row table[] = {
        {"Label1",
         120,
         120,
         615,
         {&F::txtMinAge, &F::MinAge, "txtMinAge", "spinMinAge", 1, 1080, 615, 555, 1800},
         {&F::txtMaxAge, &F::MaxAge, "txtMaxAge", "spinMaxAge", 2, 4560, 615, 555, 3240}},
        {"Label2",
         120,
         720,
         735,
         {&F::txtMinCharm, &F::MinCharm, "txtMinCharm", "SpinButton1", 3, 1080, 615, 555, 1800},
         {&F::txtMaxCharm, &F::MaxCharm, "txtMaxCharm", "SpinButton2", 4, 4560, 735, 495, 3240}},
        {"Label3",
         120,
         1320,
         855,
         {&F::txtMinConstitution, &F::MinConstitution, "txtMinConstitution", "SpinButton3", 5, 1080,
          615, 495, 1800},
         {&F::txtMaxConstitution, &F::MaxConstitution, "txtMaxConstitution", "SpinButton4", 6, 4560,
          735, 495, 3240}},
        {"Label4",
         120,
         1920,
         735,
         {&F::txtMinDexterity, &F::MinDexterity, "txtMinDexterity", "SpinButton5", 7, 1080, 615,
          495, 1800},
         {&F::txtMaxDexterity, &F::MaxDexterity, "txtMaxDexterity", "SpinButton6", 8, 4560, 735,
          495, 3240}},
        {"Label5",
         120,
         2520,
         735,
         {&F::txtMinHealth, &F::MinHealth, "txtMinHealth", "SpinButton8", 9, 1080, 615, 495, 1800},
         {&F::txtMaxHealth, &F::MaxHealth, "txtMaxHealth", "SpinButton7", 10, 4560, 735, 495,
          3240}},
        {"Label13",
         120,
         3120,
         735,
         {&F::txtMinHeight, nullptr, "txtMinHeight", "SpinButton23", 11, 1080, 615, 495, 1800},
         {&F::txtMaxHeight, nullptr, "txtMaxHeight", "SpinButton24", 12, 4560, 735, 495, 3240}},
        {"Label7",
         120,
         3720,
         855,
         {&F::txtMinIntelligence, &F::MinIntelligence, "txtMinIntelligence", "SpinButton10", 13,
          1080, 615, 495, 1800},
         {&F::txtMaxIntelligence, &F::MaxIntelligence, "txtMaxIntelligence", "SpinButton9", 14,
          4560, 735, 495, 3240}},
        {"Label8",
         120,
         4320,
         855,
         {&F::txtMinMAXHealth, &F::MinMAXHealth, "txtMinMAXHealth", "SpinButton12", 15, 1080, 615,
          495, 1800},
         {&F::txtMaxMaxHealth, &F::MaxMaxHealth, "txtMaxMaxHealth", "SpinButton11", 16, 4560, 735,
          495, 3240}},
        {"Label9",
         120,
         4920,
         975,
         {&F::txtMinMAXHitpoints, &F::MinMAXHitpoints, "txtMinMAXHitpoints", "SpinButton14", 17,
          1080, 615, 495, 1800},
         {&F::txtMaxMAXHitpoints, &F::MaxMAXHitpoints, "txtMaxMAXHitpoints", "SpinButton13", 18,
          4560, 735, 495, 3240}},
        {"Label10",
         120,
         5520,
         855,
         {&F::txtMinPocketMoney, &F::MinPocketMoney, "txtMinPocketMoney", "SpinButton16", 19, 720,
          975, 495, 1800},
         {&F::txtMaxPocketMoney, &F::MaxPocketMoney, "txtMaxPocketMoney", "SpinButton15", 20, 4560,
          975, 495, 3240}},
        {"Label11",
         120,
         6120,
         735,
         {&F::txtMinStrength, &F::MinStrength, "txtMinStrength", "SpinButton18", 21, 1080, 615, 495,
          1800},
         {&F::txtMaxStrength, &F::MaxStrength, "txtMaxStrength", "SpinButton17", 22, 4560, 735, 495,
          3240}},
        {"Label12",
         120,
         6720,
         735,
         {&F::txtMinWeight, &F::MinWeight, "txtMinWeight", "SpinButton20", 23, 1080, 615, 495,
          1800},
         {&F::txtMaxWeight, &F::MaxWeight, "txtMaxWeight", "SpinButton19", 24, 4560, 735, 495,
          3240}},
        {"Label6",
         240,
         7440,
         735,
         {&F::txtMinWisdom, &F::MinWisdom, "txtMinWisdom", "SpinButton22", 25, 1080, 615, 495,
          1800},
         {&F::txtMaxWisdom, &F::MaxWisdom, "txtMaxWisdom", "SpinButton21", 26, 4560, 735, 495,
          3240}},
    };
    return table;
}

frmDefaults::frmDefaults(const DataFolder& folder, QWidget* parent)
    : QWidget(parent), m_defaults(folder),
      m_flow(this, m_defaults,
             {.show = [this] { showValues(); }, .saved = [this] { showValues(); }}) {
    setWindowTitle(QStringLiteral("New Player Defaults"));
    placeWindowTwips(this, 1425, 405, 7350, 7920);

    int y = 0;
    for (const Row& row : rows()) {
        const char* caption =
            NewPlayerDefaults::attributes()[static_cast<std::size_t>((row.min.line - 1) / 2)];
        QLabel* label = makeLabel(this, row.labelName, caption, row.labelLeft, row.labelTop,
                                  row.labelWidth, 255);
        fitCaption(label);
        for (const Side* side : {&row.min, &row.max}) {
            TextBox* box =
                makeTextBox(this, side->boxName, side->boxLeft, y, side->boxWidth, side->boxHeight);
            setBoxLook(box);
            this->*side->box = box;
            connect(box, &TextBox::textChanged, this,
                    [this, box, side] { m_defaults.edit(0, side->line - 1, box->bytes()); });
            // Two boxes share the row's label, so a screen reader says which side each is; the
            // label is no box's label, so that nothing names a box by the row alone.
            const QString name =
                QString::fromStdString(NewPlayerDefaults::valueName(side->line - 1));
            box->setAccessibleName(name);

            auto* spin =
                placeControl(new SpinButton(this), side->spinName, side->spinLeft, y, 1215, 495);
            spin->setSteppedName(name);
            spin->stepFromKeysOf(box);
            connect(spin, &SpinButton::up, this, [this, side] { spin_clicked(*side, +1); });
            connect(spin, &SpinButton::down, this, [this, side] { spin_clicked(*side, -1); });
        }
        y += 600;
    }

    cmdOk = makeButton(this, "cmdOk", "&OK", 5880, 600);
    connect(cmdOk, &QPushButton::clicked, this, &frmDefaults::cmdOk_clicked);
    m_flow.watch(findChildren<TextBox*>());
    finishLook(this);
}

// Shows the 26 values of the file. A value that is no number shows as 0 and is named in the
// one message shown after the load, as is a missing or short file; nothing is written until
// OK.
void frmDefaults::formLoad() {
    m_flow.load();
}

void frmDefaults::showValues() {
    for (const Row& row : rows())
        for (const Side* side : {&row.min, &row.max}) {
            TextBox* box = this->*side->box;
            box->setBytes(std::string(m_defaults.value(0, side->line - 1)));
            if (side->value)
                this->*side->value = integerOf(box);
        }
}

void frmDefaults::spin_clicked(const Side& side, int step) {
    TextBox* box = this->*side.box;
    if (!side.value) {
        // A height too large to write stays as it is; the operator hears of it at OK.
        const double height = leadingNumber(box->bytes()) + step;
        if (fitsNumberText(height))
            box->setBytes(numberText(height));
        announce(this, box->text().trimmed());
        return;
    }
    std::int16_t& value = this->*side.value;
    value = integerOf(box);
    if ((step > 0 && value < 32767) || (step < 0 && value > -32768))
        value = static_cast<std::int16_t>(value + step);
    box->setBytes(numberText(value));
    announce(this, box->text().trimmed());
}

// What the boxes show is what OK writes: each integer box's text is taken into its stored
// value by the reading an arrow uses, so a number typed without an arrow is not lost. After
// the write the boxes show the values as written.
void frmDefaults::cmdOk_clicked() {
    // A value the file cannot hold is refused as the import refuses it, by the same rule.
    if (const auto fault = NewPlayerDefaults::firstProblem(m_defaults.values())) {
        for (const Row& row : rows())
            for (const Side* side : {&row.min, &row.max}) {
                if (side->line != fault->index + 1)
                    continue;
                TextBox* box = this->*side->box;
                tellOperator(this, toDisplay(box->objectName().toStdString() + ": " +
                                             quotedForMessage(box->bytes()) + ": " + fault->reason +
                                             ".") +
                                       QStringLiteral("\nNothing was saved; the window keeps "
                                                      "your changes."));
                box->setFocus();
            }
        return;
    }

    for (const Row& row : rows())
        for (const Side* side : {&row.min, &row.max})
            if (side->value)
                this->*side->value = integerOf(this->*side->box);

    if (m_flow.save())
        hide();
}
