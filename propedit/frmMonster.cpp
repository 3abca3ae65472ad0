#include "frmMonster.h"

#include "Controls.h"
#include "LineListModel.h"
#include "Messages.h"
#include "TextBox.h"
#include "game/DataCheck.h"
#include "game/GameFiles.h"
#include "game/WindowTables.h"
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
    : QWidget(parent), m_folder(folder), m_pair(folder) {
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
    m_mark = new UnsavedMark(this, [this] { return m_saved.differ(m_shownRecord, 1, txtMonster); });
    m_mark->watch(txtMonster);
    finishLook(this);
}

void frmMonster::formLoad() {
    const DataFolder::Step step(m_folder);
    const QStringList paths = m_pair.paths();
    MonsterPair::Read read = m_pair.read();
    m_guard.remember(paths, read.prints);
    m_names->setLines(std::move(read.names));
    m_saved.remember(m_pair.table());
    m_mark->update();
    // Nothing is selected, and the first arrow key selects the first monster.
    List1->setCurrentIndex(QModelIndex());
    showBoxesEditable();

    QStringList problems;
    if (read.namesProblem)
        problems << describe(*read.namesProblem);
    if (const std::optional<MonsterPair::ShortRecords>& cut = read.shortRecords) {
        problems << QStringLiteral("%1 ends after %2 of %3 lines; the last %4 of %5 and the "
                                   "monsters after it are empty.")
                        .arg(QString::fromStdString(cut->path))
                        .arg(cut->linesRead)
                        .arg(cut->linesWanted)
                        .arg(cut->missingFields == 1
                                 ? QStringLiteral("field")
                                 : QStringLiteral("%1 fields").arg(cut->missingFields))
                        .arg(toDisplay(quotedForMessage(m_pair.table().cell(cut->firstShort, 1))));
    } else if (read.recordsProblem) {
        problems << describe(*read.recordsProblem);
    }
    if (!read.namesProblem && !read.recordsProblem)
        for (const FileError& unread : linesNeverRead(m_folder, GameFiles::monsters,
                                                      static_cast<std::size_t>(read.recordLines),
                                                      static_cast<std::size_t>(m_pair.count())))
            problems << describe(unread);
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
    showRecord(m_pair.table(), m_shownRecord, 1, boxes);
}

// The boxes show the merged monster before anything can store them again; the list shows
// the names as the file now holds them, the same monster selected while the file has it.
void frmMonster::takeMerged(MonsterPair merged, PackedLines names) {
    m_pair = std::move(merged);
    const int shown = m_shownRecord;
    m_names->setLines(std::move(names));
    showAgain(shown);
}

// After the table was filled anew, the monster the boxes showed is shown and selected again
// while the table has it; else the boxes are empty and belong to none, as after a load.
void frmMonster::showAgain(int record) {
    m_shownRecord = record <= m_pair.count() ? record : 0;
    TextBoxList boxes(txtMonster);
    if (m_shownRecord > 0)
        showRecord(m_pair.table(), m_shownRecord, 1, boxes);
    else
        for (TextBox* box : txtMonster)
            box->setBytes({});
    showBoxesEditable();
    if (m_shownRecord > 0)
        List1->setCurrentIndex(m_names->index(m_shownRecord - 1));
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
    storeRecord(m_pair.table(), m_shownRecord, 1, boxes);
    m_saved.noteStored(m_pair.table(), m_shownRecord);
}

void frmMonster::Command1_click() {
    if (txtMonster.contains(focusWidget()))
        txtMonster_lostFocus();
    MonsterPair theirs(m_folder);
    PackedLines theirNames;
    const ChangeGuard::Decision decision = m_guard.askBeforeWrite(this, [&] {
        theirNames = theirs.read().names;
        return compareMonsters({m_saved.table(), m_pair.count()}, {theirs.table(), theirs.count()},
                               {m_pair.table(), m_pair.count()});
    });
    switch (decision.answer) {
    case ChangeAnswer::Cancel:
        return;
    case ChangeAnswer::Reload: {
        const int shown = m_shownRecord;
        formLoad();
        showAgain(shown);
        return;
    }
    case ChangeAnswer::KeepBoth:
        keepBoth(*decision.merge, theirs.table());
        takeMerged(std::move(theirs), std::move(theirNames));
        break;
    case ChangeAnswer::Overwrite:
        break;
    }

    const DataFolder::Step step(m_folder);
    const FileStatus failed = m_pair.write();
    if (failed) {
        tellSaveFailed(this, *failed);
        return;
    }
    m_guard.saved();
    m_saved.remember(m_pair.table());
    m_mark->update();
    hide();
}
