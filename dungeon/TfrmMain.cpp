#include "TfrmMain.h"

#include "CellBox.h"
#include "CellNotes.h"
#include "GridKeys.h"
#include "NumberBox.h"
#include "look/Accessibility.h"
#include "look/Look.h"
#include "look/Scale.h"
#include "store/CodePage.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

namespace {

struct Place final {
    int left;
    int top;
    int width;
    int height;
};

// Places are pixels of the classic layout, grown with the look's scale.
void place(QWidget* widget, Place at) {
    widget->setGeometry(scaledPixels(at.left), scaledPixels(at.top), scaledPixels(at.width),
                        scaledPixels(at.height));
}

// Cell k's place in the grid before a load stretches it.
Place cellPlace(int k) {
    const int column = (k - 1) / gridSide;
    const int row = (k - 1) % gridSide;
    return {1 + 64 * column, 87 + 32 * row, 56, 21};
}

// The number box's grey: a darker shade of the cells' grey, on which its white digits read at
// 4.5 to 1 (on the cells' grey they read at under 4 to 1).
const QColor numberBoxGrey(116, 116, 116);

struct LegendEntry final {
    QLabel* TfrmMain::*label;
    const char* name;
    const char* text;
    ColorValue colour;
    Place at;
};

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : TfrmMain(QDir::currentPath(), parent) {}

TfrmMain::TfrmMain(QString folder, QWidget* parent) : QWidget(parent), m_folder(std::move(folder)) {
    setWindowTitle(QString::fromStdString(startCaption));
    setWindowIcon(QIcon(QStringLiteral(":/dungeon/DungeonEditor.png")));
    // MS Sans Serif 8 points, 11 pixels at 96 dots per inch, or a stand-in of its widths.
    setFont(classicFont(8.25));
    // Restored place and size of the client area; main shows the window maximised.
    place(this, {144, 93, 648, 460});

    Label1 = new QLabel(QStringLiteral("Dungeon #"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(Label1, {29, 40, 54, 13});

    SpinEdit1 = new NumberBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    place(SpinEdit1, {106, 40, 56, 22});
    QPalette numberColours = SpinEdit1->palette();
    numberColours.setColor(QPalette::Base, numberBoxGrey);
    numberColours.setColor(QPalette::Text, colorOf(CellColor::white));
    SpinEdit1->setPalette(numberColours);
    // The label names the box for screen readers; its caption has no access key to give.
    Label1->setBuddy(SpinEdit1);
    // Enter in the box loads, as the Load button does.
    connect(SpinEdit1, &NumberBox::returnPressed, this, &TfrmMain::Button1Click);

    Button1 = new QPushButton(QStringLiteral("&Load"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(true); // Enter presses it while it has the focus
    place(Button1, {167, 40, 75, 25});
    connect(Button1, &QPushButton::clicked, this, &TfrmMain::Button1Click);

    // One font and one palette, made once and shared by the 100 cells: a palette worked out
    // for each cell on its own cost more than the rest of the window's start together.
    const QFont cellFont = classicFont(8.25, true);
    m_cellColours = QApplication::palette("QLineEdit");
    m_cellColours.setColor(QPalette::Base, colorOf(CellColor::window));
    m_cellColours.setColor(QPalette::Text, colorOf(CellColor::white));
    const DungeonCell empty;
    for (int k = 1; k <= cellCount; ++k) {
        auto* box = new CellBox(this);
        box->setObjectName(QStringLiteral("Edit%1").arg(k));
        box->setFont(cellFont);
        box->setPalette(m_cellColours);
        box->setAccessibleName(cellName(k, empty));
        // The grid is one stop of the Tab key, the cell last visited; arrows move inside it.
        box->setFocusPolicy(k == 1 ? Qt::StrongFocus : Qt::ClickFocus);
        box->installEventFilter(this);
        place(box, cellPlace(k));
        Edit[static_cast<std::size_t>(k - 1)] = box;
    }

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                              QStringLiteral("&Close"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIconSize(BitBtn1->iconSize() * lookScale());
    BitBtn1->setAutoDefault(true);
    place(BitBtn1, {336, 40, 75, 25});
    // A close button closes its window; closing the main window ends the program.
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmMain::BitBtn1Click);

    const LegendEntry legend[] = {
        {&TfrmMain::Label2, "Label2", "Monsters", CellColor::green, {61, 4, 52, 13}},
        {&TfrmMain::Label3, "Label3", "Exit", CellColor::navy, {120, 4, 22, 13}},
        {&TfrmMain::Label5, "Label5", "Items", CellColor::blue, {152, 4, 31, 13}},
        {&TfrmMain::Label6, "Label6", "Drops", CellColor::purple, {189, 4, 34, 13}},
    };
    for (const LegendEntry& entry : legend) {
        auto* label = new QLabel(QLatin1String(entry.text), this);
        label->setObjectName(QLatin1String(entry.name));
        label->setFont(cellFont);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setAutoFillBackground(true);
        QPalette colours = label->palette();
        colours.setColor(QPalette::Window, colorOf(entry.colour));
        colours.setColor(QPalette::WindowText, colorOf(CellColor::white));
        label->setPalette(colours);
        place(label, entry.at);
        this->*entry.label = label;
    }

    setTabOrder(SpinEdit1, Button1);
    setTabOrder(Button1, cell(1));
    for (int k = 1; k < cellCount; ++k)
        setTabOrder(cell(k), cell(k + 1));
    setTabOrder(cell(cellCount), BitBtn1);

    // Captions fit their places and the focus mark shows from the start and after the window
    // is shown again or reactivated, as in the properties editor's windows.
    finishLook(this);
    FormCreate();
}

QString TfrmMain::applicationTitle() {
    return QStringLiteral("Kelvarn Dungeon Editor");
}

void TfrmMain::FormCreate() {
    if (SpinEdit1->value() < 1)
        SpinEdit1->setValue(1);
}

// After a failed load the caption names what the grid shows: the dungeon shown before when
// no cell was reached, and the new one with the cells it reached when it stopped half-way.
void TfrmMain::Button1Click() {
    m_colours.fill(CellColor::window);
    const QString shown = windowTitle();
    m_cellsLoaded = 0;
    try {
        loadDungeon(*this, m_folder);
    } catch (const DungeonError& error) {
        if (m_cellsLoaded == 0)
            setWindowTitle(shown);
        else if (m_cellsLoaded < cellCount)
            setWindowTitle(windowTitle() +
                           QStringLiteral(" (cells 1 to %1 only)").arg(m_cellsLoaded));
        showError(QString::fromStdString(error.what()), error.path());
        return;
    }
    // The legend's colours tell monsters and items apart.
    const auto count = [this](ColorValue colour, const char* one, const char* many) {
        const auto n = std::count(m_colours.cbegin(), m_colours.cend(), colour);
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    announce(this, QStringLiteral("Dungeon %1 loaded: %2, %3")
                       .arg(QString::number(dungeonNumber()),
                            count(CellColor::green, "monster", "monsters"),
                            count(CellColor::blue, "item", "items")));
}

void TfrmMain::BitBtn1Click() {
    QCoreApplication::quit();
}

// The description keeps its full stop; the file's full path stands on a line of its own.
void TfrmMain::showError(const QString& description, const QString& path) {
    QMessageBox box(QMessageBox::Critical, applicationTitle(),
                    description + QLatin1Char('.') + QLatin1Char('\n') +
                        QDir::toNativeSeparators(path),
                    QMessageBox::Ok, this);
    box.exec();
}

std::int32_t TfrmMain::dungeonNumber() const {
    return SpinEdit1->value();
}

void TfrmMain::setCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    const auto found = std::find(Edit.cbegin(), Edit.cend(), box);
    if (!box || found == Edit.cend())
        return QWidget::eventFilter(watched, event);
    const int k = static_cast<int>(found - Edit.cbegin()) + 1;
    if (event->type() == QEvent::FocusIn) {
        // The focused cell becomes the grid's Tab stop.
        for (QLineEdit* other : Edit)
            other->setFocusPolicy(other == box ? Qt::StrongFocus : Qt::ClickFocus);
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (const int next = cellAfterKey(k, key->key())) {
                cell(next)->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::setCellText(int k, const std::string& text) {
    cell(k)->setText(toDisplay(text));
    // A narrow cell shows the start of its text, not the end where setText leaves the cursor.
    cell(k)->setCursorPosition(0);
}

void TfrmMain::setCellColor(int k, ColorValue colour) {
    m_colours[static_cast<std::size_t>(k - 1)] = colour;
    QPalette colours = m_cellColours;
    colours.setColor(QPalette::Base, colorOf(colour));
    cell(k)->setPalette(colours);
}

void TfrmMain::setCellWidth(int k, int pixels) {
    cell(k)->resize(scaledPixels(pixels), cell(k)->height());
}

void TfrmMain::setCellHeight(int k, int pixels) {
    cell(k)->resize(cell(k)->width(), scaledPixels(pixels));
}

void TfrmMain::setCellNotes(int k, const QString& name, const QString& tooltip,
                            bool unnamedMonster) {
    cell(k)->setAccessibleName(name);
    cell(k)->setToolTip(tooltip);
    cell(k)->setMarked(unnamedMonster);
    m_cellsLoaded = k;
}

void TfrmMain::setLineTable(const LineTable& lines) {
    m_lines = lines;
}

QColor TfrmMain::colorOf(ColorValue value) const {
    if (value & CellColor::systemColor) {
        // The window colour of the system is the background its text boxes have, the
        // colour of the cells before a load; the other system colours are not used here.
        const QPalette boxes = QApplication::palette("QLineEdit");
        return value == CellColor::window ? boxes.color(QPalette::Base)
                                          : boxes.color(QPalette::Window);
    }
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}
