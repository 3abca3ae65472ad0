#pragma once

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>

class FittingScrollArea;
class QHBoxLayout;
class QPushButton;
class TableMerge;

// What the operator chose when a file changed since the window read it.
enum class ChangeAnswer {
    KeepBoth,  // write the file's changes and the window's together
    Overwrite, // write the window's values over the file's changes
    Reload,    // drop the window's edits and read the file again
    Cancel,    // write nothing, keep the window as it is
};

// The question asked before a window writes files another program changed since the window
// read them (named by their full paths). Either it lists, field by field, only what differs:
// the value as the window read it, as the file holds it now and as the window would write
// it, at most a screenful and a count of the rest; "Keep Both Changes" is offered only when
// no field was changed by both differently. Or, when a file is gone or a symbolic link now
// stands in its place, it says so in words. Cancel is the default and what Escape and the
// close box give. The list shows every row it lists, with no scroll bar of its own; a list
// larger than the screen leaves room for scrolls between the question's texts. A screen
// reader hears the box named by the files it asks about and each row of the list with its
// column names.
class ChangeQuestion final : public QDialog {
    Q_OBJECT
public:
    ChangeQuestion(QWidget* parent, const QStringList& paths, const TableMerge& merge);
    // `missing`: the files gone since; `links`: a link's text by the path it stands at.
    ChangeQuestion(QWidget* parent, const QStringList& paths, const QStringList& missing,
                   const QHash<QString, QString>& links);

    ChangeAnswer answer() const { return m_answer; }

    // Rows of differences listed; the rest are counted.
    static constexpr int mostListed = 15;

private:
    void addParts();
    void addText(const QString& text);
    // `overwrite`: the caption of the button that gives ChangeAnswer::Overwrite.
    void addButtons(bool keepBoth, const QString& overwrite);
    QPushButton* addButton(const QString& caption, ChangeAnswer answer);
    void fitOnScreen();

    FittingScrollArea* m_scrolled = nullptr; // around the list, when there is one
    QHBoxLayout* m_buttons = nullptr;

    ChangeAnswer m_answer = ChangeAnswer::Cancel;
};

// Asks it through askOperator and gives the answer.
ChangeAnswer askAboutChange(ChangeQuestion& question);
