/*
 * Shows the game folder's backups as a tree of runs, each holding the files it kept, and beside it
 * the differences between the chosen kept file and the file now. listBackups rebuilds the tree
 * from keptFilesOf and keeps the operator's choice by run, file and version. chosen maps the
 * current item back into m_kept through the index stored on it, and showChanges fills the
 * differences and a summary from that. A restore asks first and then reads both lists again, as
 * each activation of the window also does.
 */
#include "HistoryWindow.h"

#include "Messages.h"
#include "game/BackupHistory.h"
#include "game/LineList.h"
#include "game/NewPlayerDefaults.h"
#include "look/Look.h"
#include "look/Twips.h"
#include "store/Backups.h"
#include "store/CodePage.h"

#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimeZone>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Run items carry this index, so chosen() refuses them; the "No backups yet" item carries no
// number at all, which chosen() refuses too.
constexpr int noBackup = -1;

// A run is named by its start in UTC; the operator reads it in local time.
QString runShown(const QString& run) {
    // A name that does not fit this pattern is shown as it stands.
    QDateTime start = QDateTime::fromString(run, QStringLiteral("yyyy-MM-dd'T'HH-mm-ss.zzz'Z'"));
    if (!start.isValid())
        return run;
    // The parsed clock time is kept and only its zone becomes UTC, so the conversion to local time
    // shifts it by the local offset.
    start.setTimeZone(QTimeZone::utc());
    return start.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString fileShown(const KeptFile& kept) {
    // Version 1 shows the bare name; version 3 shows the name followed by " (backup 3)".
    QString shown = kept.version == 1
                        ? kept.file
                        : QStringLiteral("%1 (backup %2)").arg(kept.file).arg(kept.version);
    if (kept.damaged)
        shown += QStringLiteral(" (damaged)");
    return shown;
}

// An empty field leaves the Field column blank, for a row named wholly by its record.
struct Label {
    QString record;
    QString field;
};

// A field as the editor windows label it: a level or drink by its line's name, a defaults
// value by its box's name, a record of the other tables by its number and field caption.
Label labelOf(const std::string& table, const FieldChange& change) {
    // The record of a levels or drinks change is a line number counted from 1: record "2" takes
    // the second line's name. A number out of range, or not a number, falls through to the general
    // label.
    if (table == "levels" || table == "drinks") {
        const LineList list = table == "levels" ? LineList::levels() : LineList::drinks();
        const int line = QString::fromStdString(change.record).toInt();
        if (line >= 1 && line <= list.lineCount())
            return {QString::fromStdString(list.lineNames()[static_cast<std::size_t>(line - 1)]),
                    QString()};
    }
    if (table == "defaults") {
        // Each attribute row has two value names: a Maximum change uses 2·row+1 and any other
        // field 2·row, so the Maximum of row 2 takes value name 5.
        const auto& attributes = NewPlayerDefaults::attributes();
        for (std::size_t row = 0; row < attributes.size(); ++row)
            if (change.record == attributes[row])
                return {QString::fromStdString(NewPlayerDefaults::valueName(
                            static_cast<int>(2 * row) + (change.field == "Maximum" ? 1 : 0))),
                        QString()};
    }
    // Any other table, or a record the lookups above do not find, shows the record and field as
    // stored.
    return {toDisplay(change.record), QString::fromStdString(change.field)};
}

QString lineShown(const std::optional<std::string>& line) {
    // A side that lacks the line shows "(no line)".
    return line ? toDisplay(*line) : QStringLiteral("(no line)");
}

} // namespace

HistoryWindow::HistoryWindow(const DataFolder& folder, QWidget* parent)
    : QWidget(parent), m_folder(folder) {
    setObjectName(QStringLiteral("HistoryWindow"));
    setWindowTitle(QStringLiteral("History of the Game Files"));
    // This is the starting size; the screen check below may shrink it.
    resize(twipsToPixels(11400), twipsToPixels(6600));

    lblBackups = new QLabel(QStringLiteral("&Backups"), this);
    lblBackups->setObjectName(QStringLiteral("lblBackups"));
    lstBackups = new QTreeWidget(this);
    lstBackups->setObjectName(QStringLiteral("lstBackups"));
    lstBackups->setHeaderHidden(true);
    lstBackups->setAccessibleName(QStringLiteral("Backups"));
    lstBackups->setAccessibleDescription(
        QStringLiteral("Each run of a program that changed the game folder, newest first, "
                       "with the files it kept before changing them"));
    lblBackups->setBuddy(lstBackups);

    lblChanges = new QLabel(QStringLiteral("&Differences from the file now"), this);
    lblChanges->setObjectName(QStringLiteral("lblChanges"));
    lstChanges = new QTreeWidget(this);
    lstChanges->setObjectName(QStringLiteral("lstChanges"));
    lstChanges->setRootIsDecorated(false);
    lstChanges->setHeaderLabels({QStringLiteral("Record"), QStringLiteral("Field"),
                                 QStringLiteral("Backup"), QStringLiteral("Now")});
    lstChanges->setAccessibleName(QStringLiteral("Differences from the file now"));
    lblChanges->setBuddy(lstChanges);

    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    cmdRestore = new QPushButton(QStringLiteral("&Restore"), this);
    cmdRestore->setObjectName(QStringLiteral("cmdRestore"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // With autoDefault off, Enter never presses Restore or Close.
    for (QPushButton* button : {cmdRestore, cmdClose})
        button->setAutoDefault(false);

    auto* backups = new QVBoxLayout;
    backups->addWidget(lblBackups);
    backups->addWidget(lstBackups);
    auto* changes = new QVBoxLayout;
    changes->addWidget(lblChanges);
    changes->addWidget(lstChanges);
    changes->addWidget(lblSummary);
    auto* lists = new QHBoxLayout;
    // The stretch factors 1 and 2 give the differences two thirds of the width.
    lists->addLayout(backups, 1);
    lists->addLayout(changes, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdRestore);
    buttons->addWidget(cmdClose);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(lists);
    whole->addLayout(buttons);

    setTabOrder(lstBackups, lstChanges);
    setTabOrder(lstChanges, cmdRestore);
    setTabOrder(cmdRestore, cmdClose);
    lstBackups->setFocus();
    // Its layout lets the window shrink to the screen, frame and all, where a large desktop
    // font would make it bigger; the captions are then fitted to the places the layout gives.
    if (const QScreen* screen = this->screen()) {
        const int edge = 8;
        // The frame is reckoned as 8 pixels on each side, with the title bar's height added on
        // top.
        const QMargins frame(edge, style()->pixelMetric(QStyle::PM_TitleBarHeight) + edge, edge,
                             edge);
        resize(size().boundedTo(screen->availableGeometry().size().shrunkBy(frame)));
    }
    // The layout is applied at once, so the children have their final places before finishLook
    // runs.
    whole->activate();
    finishLook(this);

    // Escape closes the window, as Close does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(lstBackups, &QTreeWidget::currentItemChanged, this, &HistoryWindow::lstBackups_changed);
    connect(cmdRestore, &QPushButton::clicked, this, &HistoryWindow::cmdRestore_clicked);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void HistoryWindow::formLoad() {
    listBackups();
    // The newest backup is chosen at once, so the window opens on what changed last.
    if (!lstBackups->currentItem() && lstBackups->topLevelItemCount() > 0) {
        QTreeWidgetItem* run = lstBackups->topLevelItem(0);
        // A run with files selects its first file; an item with no children, such as the
        // placeholder, is selected itself and shows the prompt or empty summary.
        lstBackups->setCurrentItem(run->childCount() > 0 ? run->child(0) : run);
    }
    showChanges();
}

void HistoryWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A save made in another window meanwhile kept a backup, and the file now may differ.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && lstBackups) {
        listBackups();
        showChanges();
    }
}

void HistoryWindow::listBackups() {
    std::vector<KeptFile> kept = keptFilesOf(m_folder.backups(), m_folder.folder());
    // An unchanged set leaves the tree and its selection alone. An empty tree is rebuilt anyway,
    // so the placeholder appears on the first listing.
    if (kept == m_kept && lstBackups->topLevelItemCount() > 0)
        return;
    // The choice is saved before the rebuild, by run, file and version, or by run name when a run
    // item is current. Saving only the index would not work, because new backups shift the
    // indexes.
    const std::optional<KeptFile> wasChosen = chosen();
    const QString wasRun = lstBackups->currentItem() && !wasChosen
                               ? lstBackups->currentItem()->data(0, Qt::UserRole + 1).toString()
                               : QString();
    m_kept = std::move(kept);

    // Blocking the signals keeps each clear and reselect from calling showChanges; the callers
    // show changes once afterwards.
    const QSignalBlocker quiet(lstBackups);
    lstBackups->clear();
    QTreeWidgetItem* run = nullptr;
    QTreeWidgetItem* current = nullptr;
    for (std::size_t k = 0; k < m_kept.size(); ++k) {
        const KeptFile& one = m_kept[k];
        // A run item starts whenever the run differs from the previous file's, so files are
        // grouped only as far as keptFilesOf lists each run's files together.
        if (!run || run->data(0, Qt::UserRole + 1).toString() != one.run) {
            run = new QTreeWidgetItem(lstBackups, {runShown(one.run)});
            run->setData(0, Qt::UserRole, noBackup);
            run->setData(0, Qt::UserRole + 1, one.run);
            run->setToolTip(0,
                            QStringLiteral("Run started %1 (%2)").arg(runShown(one.run), one.run));
            run->setExpanded(true);
            if (one.run == wasRun)
                current = run;
        }
        auto* file = new QTreeWidgetItem(run, {fileShown(one)});
        // The index into m_kept is what chosen() reads back; the run name on UserRole+1 lets the
        // next file find its run.
        file->setData(0, Qt::UserRole, static_cast<int>(k));
        file->setData(0, Qt::UserRole + 1, one.run);
        file->setToolTip(0, one.damaged
                                ? QStringLiteral("%1, %2 bytes, damaged: not the bytes "
                                                 "recorded when it was kept")
                                      .arg(one.path)
                                      .arg(one.size)
                                : QStringLiteral("%1, %2 bytes").arg(one.path).arg(one.size));
        if (wasChosen && one.run == wasChosen->run && one.file == wasChosen->file &&
            one.version == wasChosen->version)
            current = file;
    }
    // When nothing was chosen before, or it is gone, no item is made current.
    if (current)
        lstBackups->setCurrentItem(current);
    else if (m_kept.empty())
        new QTreeWidgetItem(lstBackups, {QStringLiteral("No backups yet")});
}

std::optional<KeptFile> HistoryWindow::chosen() const {
    const QTreeWidgetItem* item = lstBackups->currentItem();
    if (!item)
        return std::nullopt;
    bool number = false;
    const int index = item->data(0, Qt::UserRole).toInt(&number);
    // A run item, the placeholder, or an index beyond the m_kept just read all give no choice.
    if (!number || index < 0 || static_cast<std::size_t>(index) >= m_kept.size())
        return std::nullopt;
    return m_kept[static_cast<std::size_t>(index)];
}

void HistoryWindow::lstBackups_changed() {
    showChanges();
}

void HistoryWindow::showChanges() {
    lstChanges->clear();
    const std::optional<KeptFile> kept = chosen();
    // Restore is enabled only while a kept file is chosen.
    cmdRestore->setEnabled(kept.has_value());
    if (!kept) {
        lblSummary->setText(m_kept.empty()
                                ? QStringLiteral("No program has changed this game folder's "
                                                 "files yet, so nothing is kept.")
                                : QStringLiteral("Choose a file of a run to see how it differs "
                                                 "from the file now."));
        return;
    }
    const VersionChanges changes = changesSinceKept(*kept, m_folder);
    // A failed comparison shows only its description, with the list left empty.
    if (changes.failed) {
        lblSummary->setText(describe(*changes.failed));
        return;
    }
    const auto add = [this](const QString& record, const QString& field, const QString& before,
                            const QString& after) {
        auto* row = new QTreeWidgetItem(lstChanges, {record, field, before, after});
        for (int column = 0; column < 4; ++column)
            row->setToolTip(column, row->text(column));
    };
    // A file present on one side and absent on the other gets a single "File" row before any field
    // rows.
    if (changes.presentBefore != changes.presentAfter) {
        const auto presence = [](bool present) {
            return present ? QStringLiteral("present") : QStringLiteral("absent");
        };
        add(QStringLiteral("File"), QString(), presence(changes.presentBefore),
            presence(changes.presentAfter));
    }
    for (const FieldChange& change : changes.fields) {
        const Label label = labelOf(changes.table, change);
        add(label.record, label.field, toDisplay(change.before), toDisplay(change.after));
    }
    for (const LineChange& change : changes.lines)
        add(QStringLiteral("Line %1").arg(change.line), QString(), lineShown(change.before),
            lineShown(change.after));
    // The columns are fitted after every row is added, and each cell's tooltip holds its full
    // text.
    for (int column = 0; column < 4; ++column)
        lstChanges->resizeColumnToContents(column);

    const int count = lstChanges->topLevelItemCount();
    const QString nameNow = QFileInfo(pathNowOf(*kept, m_folder)).fileName();
    // Zero rows says the file now matches; one row says "1 difference"; seven rows say "7
    // differences".
    lblSummary->setText(
        count == 0   ? QStringLiteral("%1 now holds what this backup holds.").arg(nameNow)
        : count == 1 ? QStringLiteral("1 difference between this backup and %1 now.").arg(nameNow)
                     : QStringLiteral("%1 differences between this backup and %2 now.")
                           .arg(count)
                           .arg(nameNow));
}

void HistoryWindow::cmdRestore_clicked() {
    const std::optional<KeptFile> kept = chosen();
    if (!kept)
        return;
    const QString version =
        kept->version == 1 ? QString() : QStringLiteral(" (backup %1)").arg(kept->version);
    std::vector<KeptFile> set;
    // restoreSetOf fills set with the kept files that are put back together with the chosen one;
    // on a refusal its status is told and nothing is asked.
    if (const FileStatus refused = restoreSetOf(*kept, m_folder, m_folder.backups(), set)) {
        tellOperator(this, describe(*refused));
        return;
    }
    // Named as the game folder spells them now: the game may have written ARMOR.DAT.
    const auto nameNow = [this](const KeptFile& one) {
        return QFileInfo(pathNowOf(one, m_folder)).fileName();
    };
    // A single file is named alone; otherwise the first two files of the set are joined by "and".
    const QString files = set.size() == 1
                              ? nameNow(set[0])
                              : QStringLiteral("%1 and %2").arg(nameNow(set[0]), nameNow(set[1]));
    const Question question{
        QStringLiteral("RestoreQuestion"),
        QStringLiteral("Put back %1 as the run of %2 kept %3%4?\n"
                       "The %5 now %6 kept as a backup first; a window that has %7 open "
                       "will ask before it writes over %7.")
            .arg(files, runShown(kept->run),
                 set.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"), version,
                 set.size() == 1 ? QStringLiteral("file") : QStringLiteral("files"),
                 set.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                 set.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")),
        {QStringLiteral("&Restore"), QStringLiteral("Cancel")},
        1};
    // Any answer but 0, the Restore button, leaves the files alone.
    if (askOperator(this, question) != 0)
        return;
    // A failed restore is told, and the lists stay as they were.
    if (const FileStatus failed = restoreKept(*kept, m_folder, m_folder.backups())) {
        tellOperator(this, describe(*failed));
        return;
    }
    // A restore first keeps the current files as a backup, so the tree and the differences are
    // read again.
    listBackups();
    showChanges();
}
