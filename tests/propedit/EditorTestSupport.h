#pragma once

#include "tests/support/FileSizeLimit.h"
#include "tests/support/OperatorStandIn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <vector>

// Makes the window the active one, so focus changes and access keys reach it.
inline void activate(QWidget* window) {
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

// Replaces the box's text by typing, as the operator does.
template <class Box> void typeInto(Box* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Presses a button by its access key (Alt and the letter) while the focus stays where it is.
// The button shows itself pressed for a moment and clicks when that ends: waits for the click.
inline void pressAccessKey(QWidget* focus, Qt::Key letter) {
    const QPointer<QWidget> window = focus->window();
    QTest::keyClick(focus, letter, Qt::AltModifier);
    const auto released = [&window] {
        if (!window)
            return true;
        const auto buttons = window->findChildren<QAbstractButton*>();
        return std::none_of(buttons.begin(), buttons.end(),
                            [](const QAbstractButton* button) { return button->isDown(); });
    };
    EXPECT_TRUE(QTest::qWaitFor(released, 5000)) << "the access key's button never clicked";
}

// Lets a window closed by its close box be deleted, as the event loop does.
inline void letClosedWindowsGo() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
