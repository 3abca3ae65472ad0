#include "frmMonster.h"

#include "Controls.h"
#include "LineListModel.h"
#include "Messages.h"
#include "TextBox.h"
#include "look/Look.h"
#include "look/Scale.h"
#include "look/Twips.h"
#include "store/CodePage.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPushButton>

namespace {

// The picture is drawn in large pixels; each is shown as a square of this many.
constexpr int pictureScale = 5;

} // namespace

frmMonster::frmMonster(const DataFolder& folder, QWidget* parent)
    : QWidget(parent), m_folder(folder), m_monsters(folder),
      m_flow(this, m_monsters,
             {.show = [this] { showDocument(); },
              .store =
                  [this] {
                      if (txtMonster.contains(focusWidget()))
                          txtMonster_lostFocus();
                  },
              .typedDiffers = [this] { return typedDiffers(); },
              .describe = [this](const FileError& problem) { return describeRead(problem); }}) {
    setWindowTitle(QStringLiteral("Monster Editor"));
    placeWindowTwips(this, 2550, 1440, 8715, 6435);
    setFixedSize(size());

    List1 = placeControl(new QListView(this), "List1", 240, 240, 2175, 5130);
    m_names = new LineListModel(List1);
    List1->setModel(m_names);
    m_names->shownIn(List1);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setUniformItemSizes(true);
    List1->setAccessibleName(QStringLiteral("Monsters"));
    // The list opens with the focus and no current monster, so no entry can show the focus
    // mark; the list's frame shows it instead.
    List1->setStyleSheet(
        QStringLiteral("QListView:focus { border: 2px solid palette(highlight); }"));

    struct Place {
        int top;
        int width;
    };
    const Place places[] = {{240, 2415}, {720, 1215}, {1200, 1215}, {1680, 1215}};
    for (const Place& place : places) {
        TextBox* box =
            makeTextBox(this, arrayName("txtMonster", static_cast<int>(txtMonster.size())), 2760,
                        place.top, place.width, 375);
        connect(box, &TextBox::lostFocus, this, &frmMonster::txtMonster_lostFocus);
        // The boxes have no labels; they are named as the monster table names its fields.
        box->setAccessibleName(
            toDisplay(MonsterPair::fieldNames()[static_cast<std::size_t>(txtMonster.size())]));
        txtMonster << box;
    }

    Command1 = makeButton(this, "Command1", "&OK", 7320, 240, EnterKey::Clicks);

    Label1 = makeLabel(this, "Label1",
                       "Click on the monster to edit. Click on Ok to save all the monsters to the "
                       "dat files. You must then have the monsters added from the Kelvarn "
                       "program. See program documentation for more information.",
                       4200, 840, 4095, 1215);
    wrapFromTop(Label1);

    // The picture box takes the size of its picture.
    const QPixmap drawing(QStringLiteral(":/propedit/Picture1.xpm"));
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAccessibleName(QStringLiteral("Monster picture"));
    Picture1->setPixmap(drawing.scaled(scaledPixels(drawing.width() * pictureScale),
                                       scaledPixels(drawing.height() * pictureScale),
                                       Qt::IgnoreAspectRatio, Qt::FastTransformation));
    Picture1->move(twipsToPixels(2760), twipsToPixels(2280));
    Picture1->resize(Picture1->pixmap().size());

    connect(List1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmMonster::List1_click);
    connect(Command1, &QPushButton::clicked, this, &frmMonster::Command1_click);
    m_flow.watch(txtMonster);
    finishLook(this);
}

frmMonster::~frmMonster() {
    for (TextBox* box : txtMonster)
        disconnect(box, &TextBox::lostFocus, this, &frmMonster::txtMonster_lostFocus);
}

void frmMonster::formLoad() {
    const DataFolder::Step step(m_folder);
    m_shownRecord = 0;
    m_flow.load();
}

// A records file that ends inside a monster is told with what the window lost of it.
QString frmMonster::describeRead(const FileError& problem) const {
    const std::optional<MonsterPair::ShortRecords>& cut = m_monsters.shortRecords();
    if (problem.kind != FileError::Kind::EndsEarly || !cut)
        return describe(problem);
    return QStringLiteral("%1 ends after %2 of %3 lines; the last %4 of %5 and the monsters "
                          "after it are empty.")
        .arg(QString::fromStdString(cut->path))
        .arg(cut->linesRead)
        .arg(cut->linesWanted)
        .arg(cut->missingFields == 1 ? QStringLiteral("field")
                                     : QStringLiteral("%1 fields").arg(cut->missingFields))
        .arg(toDisplay(quotedForMessage(m_monsters.pair().table().cell(cut->firstShort, 1))));
}

void frmMonster::List1_click() {
    // A click on another monster takes the focus from a box before it selects, which has
    // stored the box already; a selection made while a box keeps the focus stores here.
    if (txtMonster.contains(focusWidget()))
        txtMonster_lostFocus();
    // A click on the list's empty part, or Ctrl with a click on the selected entry, clears
    // the selection: the boxes go on showing that monster and storing what is typed into it.
    const QModelIndexList selected = List1->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    m_shownRecord = selected.first().row() + 1;
    showBoxesEditable();
    TextBoxList boxes(txtMonster);
    showRecord(m_monsters.pair().table(), m_shownRecord, 1, boxes);
}

// After a load or a merge the list shows the names as the files now hold them, and the
// monster the boxes showed is shown and selected again while the table has it; else the boxes
// are empty and belong to none, as after a load. The boxes show it before anything can store
// them again.
void frmMonster::showDocument() {
    if (std::optional<PackedLines> names = m_monsters.takeNames())
        m_names->setLines(std::move(*names));
    const MonsterPair& pair = m_monsters.pair();
    m_shownRecord = m_shownRecord <= pair.count() ? m_shownRecord : 0;
    TextBoxList boxes(txtMonster);
    if (m_shownRecord > 0)
        showRecord(pair.table(), m_shownRecord, 1, boxes);
    else
        for (TextBox* box : txtMonster)
            box->setBytes({});
    showBoxesEditable();
    // Nothing is selected after a load, and the first arrow key selects the first monster.
    List1->setCurrentIndex(m_shownRecord > 0 ? m_names->index(m_shownRecord - 1) : QModelIndex());
}

bool frmMonster::typedDiffers() const {
    if (m_shownRecord == 0)
        return false;
    for (qsizetype k = 0; k < txtMonster.size(); ++k)
        if (txtMonster[k]->bytes() != m_monsters.value(m_shownRecord, 1 + static_cast<int>(k)))
            return true;
    return false;
}

// Before a monster is shown, the boxes belong to none: they take no typing that would be lost.
void frmMonster::showBoxesEditable() {
    for (TextBox* box : txtMonster)
        box->setReadOnly(m_shownRecord == 0);
}

void frmMonster::txtMonster_lostFocus() {
    if (m_shownRecord == 0)
        return;
    for (qsizetype k = 0; k < txtMonster.size(); ++k)
        m_monsters.edit(m_shownRecord, 1 + static_cast<int>(k), txtMonster[k]->bytes());
}

void frmMonster::Command1_click() {
    if (m_flow.save())
        hide();
}
