#include "propedit/Messages.h"
#include "propedit/TextBox.h"
#include "propedit/frmArmor.h"
#include "propedit/frmMain.h"
#include "tests/support/OperatorStandIn.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// Ending the program runs the application's event loop to its end, after which Qt's modal
// dialogs no longer run; these cases have a test program of their own.
namespace {

frmArmor* shownArmorEditor() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<frmArmor*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

TEST(MainWindowClose, CloseAndTheCloseBoxEndTheProgramWritingNothing) {
    MessageRecorder recorder;
    const QStringList& messages = recorder.messages;
    for (const bool useCloseBox : {false, true}) {
        SCOPED_TRACE(useCloseBox ? "close box" : "&Close");
        TempFolder folder;
        std::string armor;
        for (int i = 0; i < 52; ++i)
            armor += "armor line " + std::to_string(i) + "\r\n";
        folder.write("Armor.dat", armor);
        auto window = std::make_unique<frmMain>(DataFolder(folder.path()));
        window->formLoad();
        window->show();

        // An armor editor with an edit that was never saved.
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Command2")),
                          Qt::LeftButton);
        frmArmor* editor = shownArmorEditor();
        ASSERT_NE(editor, nullptr);
        auto* name = editor->findChild<TextBox*>(QStringLiteral("txtArmor(0)"));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Plate"));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("Command1")),
                          Qt::LeftButton);

        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] { QApplication::exit(99); });
        giveUp.start(5000);
        QTimer::singleShot(0, window.get(), [&] {
            if (useCloseBox)
                window->close();
            else
                QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdClose")),
                                  Qt::LeftButton);
        });
        EXPECT_EQ(QApplication::exec(), 0);
        giveUp.stop();
        EXPECT_EQ(folder.read("Armor.dat"), armor);
        EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("Armor.dat")});
        EXPECT_EQ(shownArmorEditor(), nullptr);
        window.reset();
        QApplication::processEvents();
    }
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
