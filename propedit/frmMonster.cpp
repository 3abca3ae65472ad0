#include "frmMonster.h"

#include "Controls.h"
#include "LineListModel.h"
#include "Look.h"
#include "Messages.h"
#include "TextBox.h"
#include "Twips.h"
#include "store/CodePage.h"
#include "store/LineReader.h"
#include "store/LineWriter.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <vector>

namespace {

const std::string namesFile = "Monster Names.dat";
const std::string groupsFile = "New Monster.dat";
constexpr int fields = 4;
constexpr int tableRecords = 256;

// The picture is drawn in large pixels; each is shown as a square of this many.
constexpr int pictureScale = 5;

} // namespace

frmMonster::frmMonster(const DataFolder& folder, QWidget* parent)
    : QWidget(parent), m_folder(folder) {
    setWindowTitle(QStringLiteral("Monster Editor"));
    placeWindowTwips(this, 2550, 1440, 8715, 6435);
    setFixedSize(size());

    List1 = placeControl(new QListView(this), "List1", 240, 240, 2175, 5130);
    m_names = new LineListModel(List1);
    List1->setModel(m_names);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setUniformItemSizes(true);
    List1->setAccessibleName(QStringLiteral("Monsters"));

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
        // The boxes have no labels; the first holds the name, the others unnamed fields.
        box->setAccessibleName(txtMonster.isEmpty()
                                   ? QStringLiteral("Monster Name")
                                   : QStringLiteral("Monster Field %1").arg(txtMonster.size() + 1));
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
    Picture1->setPixmap(drawing.scaled(drawing.size() * pictureScale, Qt::IgnoreAspectRatio,
                                       Qt::FastTransformation));
    Picture1->move(twipsToPixels(2760), twipsToPixels(2280));
    Picture1->resize(Picture1->pixmap().size());

    connect(List1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmMonster::List1_click);
    connect(Command1, &QPushButton::clicked, this, &frmMonster::Command1_click);
    finishLook(this);
}

void frmMonster::formLoad() {
    const DataFolder::Step step(m_folder);
    m_guard.remember({m_folder.pathOf(namesFile), m_folder.pathOf(groupsFile)});
    LineReader names;
    LineReader groups;
    const FileStatus namesNotOpened = names.open(m_folder.pathOf(namesFile));
    const FileStatus groupsNotOpened = groups.open(m_folder.pathOf(groupsFile));

    // Only the names file says how many monsters there are; each takes the next four lines
    // of the other file, the first of which repeats the name and is not kept. The names are
    // read first, so that the table is made once at its size and filled in place.
    PackedLines entries;
    // Room for the lines about as large as their files; a reservation is only address space
    // until it is used.
    constexpr qint64 mostReserved = qint64{1} << 30;
    entries.reserve(static_cast<std::size_t>(
        std::clamp<qint64>(QFileInfo(m_folder.pathOf(namesFile)).size(), 0, mostReserved)));
    while (!names.atEnd()) {
        const std::string name = names.readLine();
        if (names.error())
            break;
        entries.append(name);
    }
    names.close();
    const int count = static_cast<int>(entries.size());
    m_table = RecordTable(std::max(tableRecords, count), fields);
    m_table.reserveText(static_cast<std::size_t>(
        std::clamp<qint64>(QFileInfo(m_folder.pathOf(groupsFile)).size(), 0, mostReserved)));
    int firstShort = 0; // the first monster whose group the file did not hold whole
    for (int r = 1; r <= count; ++r) {
        m_table.setCell(r, 1, entries[static_cast<std::size_t>(r - 1)]);
        groups.readLine();
        for (int f = 2; f <= fields; ++f)
            m_table.setCell(r, f, groups.readLine());
        if (groups.error() && firstShort == 0)
            firstShort = r;
    }
    groups.close();

    m_names->setLines(std::move(entries));
    // Nothing is selected, and the first arrow key selects the first monster.
    List1->setCurrentIndex(QModelIndex());
    showBoxesEditable();

    QStringList problems;
    if (namesNotOpened)
        problems << describe(*namesNotOpened);
    else if (names.error())
        problems << describe(*names.error());
    if (groupsNotOpened)
        problems << describe(*groupsNotOpened);
    else if (firstShort > 0 && groups.readPastEnd()) {
        // Monster k takes lines 4k-3 to 4k; the first of them repeats the name and is no field
        // of the record, so the missing ones are counted from the fourth line back.
        const int missing = std::min(fields - 1, firstShort * fields - groups.linesRead());
        problems << QStringLiteral("%1 ends after %2 of %3 lines; the last %4 of %5 and the "
                                   "monsters after it are empty.")
                        .arg(QString::fromStdString(groups.error()->path))
                        .arg(groups.linesRead())
                        .arg(count * fields)
                        .arg(missing == 1 ? QStringLiteral("field")
                                          : QStringLiteral("%1 fields").arg(missing))
                        .arg(toDisplay(quotedForMessage(m_table.cell(firstShort, 1))));
    } else if (groups.error())
        problems << describe(*groups.error());
    if (!problems.isEmpty())
        tellOperator(this, problems.join(QLatin1Char('\n')));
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
    m_table.showRecord(m_shownRecord, 1, boxes);
}

// Before a monster is shown, the boxes belong to none: they take no typing that would be lost.
void frmMonster::showBoxesEditable() {
    for (TextBox* box : txtMonster)
        box->setReadOnly(m_shownRecord == 0);
}

void frmMonster::txtMonster_lostFocus() {
    if (m_shownRecord == 0)
        return;
    TextBoxList boxes(txtMonster);
    m_table.storeRecord(m_shownRecord, 1, boxes);
}

void frmMonster::Command1_click() {
    if (txtMonster.contains(focusWidget()))
        txtMonster_lostFocus();
    if (!m_guard.mayOverwrite(this))
        return;

    const DataFolder::Step step(m_folder);
    LineWriter names;
    LineWriter groups;
    FileStatus failed = names.open(m_folder.pathOf(namesFile));
    if (!failed)
        failed = groups.open(m_folder.pathOf(groupsFile));
    if (!failed) {
        for (int r = 1; r <= m_names->rowCount(); ++r) {
            names.writeLine(m_table.cell(r, 1));
            for (int f = 1; f <= fields; ++f)
                groups.writeLine(m_table.cell(r, f));
        }
        // Both files are replaced as one, so the names always match their records.
        LineWriter* const both[] = {&names, &groups};
        failed = LineWriter::closeTogether(both);
    }
    if (failed) {
        tellSaveFailed(this, *failed);
        return;
    }
    m_guard.saved();
    hide();
}
