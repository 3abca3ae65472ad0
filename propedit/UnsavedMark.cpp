#include "UnsavedMark.h"

#include "TextBox.h"

#include <QWidget>

namespace {
const QString markPlace = QStringLiteral("[*]");
}

UnsavedMark::UnsavedMark(QWidget* window, std::function<bool()> differs)
    : QObject(window), m_window(window), m_differs(std::move(differs)) {}

void UnsavedMark::watch(const QList<TextBox*>& boxes) {
    for (TextBox* box : boxes)
        connect(box, &TextBox::textChanged, this, &UnsavedMark::update);
}

// The window may set its title after the mark is made; the place is added at the first check.
void UnsavedMark::update() {
    if (!m_window->windowTitle().contains(markPlace))
        m_window->setWindowTitle(m_window->windowTitle() + markPlace);
    m_window->setWindowModified(m_differs());
}

QString plainTitle(const QWidget* window) {
    QString title = window->windowTitle();
    title.remove(markPlace);
    return title;
}

void SavedTexts::remember(const QList<TextBox*>& boxes) {
    m_texts.clear();
    for (const TextBox* box : boxes)
        m_texts.push_back(box->bytes());
}

bool SavedTexts::differ(const QList<TextBox*>& boxes) const {
    if (static_cast<std::size_t>(boxes.size()) != m_texts.size())
        return true;
    for (qsizetype k = 0; k < boxes.size(); ++k)
        if (boxes[k]->bytes() != m_texts[static_cast<std::size_t>(k)])
            return true;
    return false;
}

void SavedRecords::remember(const RecordTable& table) {
    m_saved = table;
    m_changed.clear();
}

bool SavedRecords::recordDiffers(const RecordTable& table, int record) const {
    if (record > m_saved.highestRecord() || table.highestField() != m_saved.highestField())
        return true;
    for (int field = 0; field <= table.highestField(); ++field)
        if (table.cell(record, field) != m_saved.cell(record, field))
            return true;
    return false;
}

void SavedRecords::noteStored(const RecordTable& table, int record) {
    if (recordDiffers(table, record))
        m_changed.insert(record);
    else
        m_changed.erase(record);
}

bool SavedRecords::differ(int shown, int firstField, const QList<TextBox*>& boxes) const {
    if (!m_changed.empty())
        return true;
    if (shown <= 0 || shown > m_saved.highestRecord())
        return false;
    for (qsizetype k = 0; k < boxes.size(); ++k) {
        const int field = firstField + static_cast<int>(k);
        if (field > m_saved.highestField() || boxes[k]->bytes() != m_saved.cell(shown, field))
            return true;
    }
    return false;
}
