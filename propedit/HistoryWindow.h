#pragma once

#include "store/DataFolder.h"
#include "store/KeptFiles.h"

#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The history of the game folder's files: the backups that runs of the programs kept, by run
// (newest first) and file, how a chosen one differs from the file now, field by field, and
// Restore, which puts it back through the safe save after asking. The listing is read again
// whenever the window comes forward, so a save made meanwhile shows up.
class HistoryWindow final : public QWidget {
    Q_OBJECT
public:
    explicit HistoryWindow(const DataFolder& folder, QWidget* parent = nullptr);

    void formLoad();

protected:
    void changeEvent(QEvent* event) override;

private:
    void lstBackups_changed();
    void cmdRestore_clicked();

    // Lists the backups again, keeping the chosen one chosen.
    void listBackups();
    void showChanges();
    std::optional<KeptFile> chosen() const;

    DataFolder m_folder;
    std::vector<KeptFile> m_kept;

    QLabel* lblBackups = nullptr;
    QTreeWidget* lstBackups = nullptr;
    QLabel* lblChanges = nullptr;
    QTreeWidget* lstChanges = nullptr;
    QLabel* lblSummary = nullptr;
    QPushButton* cmdRestore = nullptr;
    QPushButton* cmdClose = nullptr;
};
