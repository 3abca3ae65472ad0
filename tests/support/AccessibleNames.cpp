/*
 * Walks a window's accessibility tree and records, for each visible control backed by a widget,
 * its object name, its role name, the name a screen reader announces and whether it takes focus.
 * The walk is depth-first with each parent before its children, and it does not descend into
 * lists, tables and trees. `needsName` then selects which recorded controls must carry a name, and
 * `PrintTo` formats one control for test failure messages.
 */
#include "AccessibleNames.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QMetaEnum>
#include <QObject>
#include <QWidget>

namespace {

QString roleName(QAccessible::Role role) {
    // Uses the role's enum key name, so the roles compare with the plain strings in `needsName`.
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

bool isItemHolder(QAccessible::Role role) {
    return role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree;
}

// Appends each child before walking into it, so the list follows the tree from top to bottom.
void walk(QAccessibleInterface* node, std::vector<AccessibleControl>& found) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        // Children that are null or no longer valid are skipped.
        if (!child || !child->isValid())
            continue;
        QObject* object = child->object();
        auto* widget = qobject_cast<QWidget*>(object);
        // A list's rows and cells are the list's content, not controls.
        if (!widget)
            continue;
        // A hidden widget is skipped together with everything under it.
        if (!widget->isVisible())
            continue;
        found.push_back({object->objectName(), roleName(child->role()),
                         child->text(QAccessible::Name), child->state().focusable != 0});
        // The walk does not go below a list, table or tree, so their rows stay out of the results
        // even when they are widgets.
        if (!isItemHolder(child->role()))
            walk(child, found);
    }
}

} // namespace

// A window without an accessibility interface yields an empty list.
std::vector<AccessibleControl> accessibleControls(QWidget* window) {
    std::vector<AccessibleControl> found;
    if (QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window))
        walk(root, found);
    return found;
}

// A control needs a name when it takes focus, or when its role is one of the listed ones, even if
// it does not take focus.
bool needsName(const AccessibleControl& control) {
    return control.focusable || control.role == QStringLiteral("List") ||
           control.role == QStringLiteral("Table") || control.role == QStringLiteral("SpinBox") ||
           control.role == QStringLiteral("Slider") || control.role == QStringLiteral("Button") ||
           control.role == QStringLiteral("EditableText") ||
           control.role == QStringLiteral("CheckBox");
}

// Prints object name, role and quoted name, so a failure shows which control lacks a name.
void PrintTo(const AccessibleControl& control, std::ostream* out) {
    *out << control.control.toStdString() << " (" << control.role.toStdString() << ") \""
         << control.name.toStdString() << "\"";
}
