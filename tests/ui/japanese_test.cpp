// Japanese all through, whatever the locale: Qt's own texts (the standard buttons,
// the file dialogs, the text boxes' menus), every box the program asks through the
// dialog service, every menu, the clock, the names a screen reader reads and the
// keys a Linux desktop expects. CTest runs these under LANG=C.UTF-8 and under
// LANG=ja_JP.UTF-8.

#include <gtest/gtest.h>
#include <algorithm>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeView>
#include <QtTest/QTest>
#include <memory>

#include "candidatebutton.h"
#include "file_fixture.h"
#include "partsforms.h"
#include "program.h"
#include "scripted_dialogs.h"
#include "tform1.h"
#include "tform4.h"
#include "tform5.h"
#include "translations.h"
#include "variantlistmodel.h"

namespace miramo::test {
namespace {

// Returns text as a user reads it in a menu or on a button: without the access
// key's "(&X)" or "&", and without the shortcut after a tab.
QString AsRead(QString text) {
    text = text.section(QLatin1Char('\t'), 0, 0);
    static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)"));
    text.remove(accessKey);
    text.remove(QLatin1Char('&'));
    return text;
}

// Returns the English words in text: runs of two or more Latin letters, less the
// words that Japanese keeps as they are (OK, and the names of encodings) and file
// patterns (csv, txt).
QStringList EnglishWords(const QString& text) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    static const QStringList kept = {
        QStringLiteral("OK"),  QStringLiteral("csv"), QStringLiteral("CSV"), QStringLiteral("txt"),
        QStringLiteral("UTF"), QStringLiteral("BOM"), QStringLiteral("JIS")};
    QStringList found;
    for (auto it = word.globalMatch(AsRead(text)); it.hasNext();) {
        const QString w = it.next().captured();
        if (!kept.contains(w)) {
            found << w;
        }
    }
    return found;
}

// Returns text without the file paths it names (which are the user's, in any language).
QString WithoutPaths(QString text) {
    static const QRegularExpression path(QStringLiteral("/[^\\s「」]+"));
    return text.remove(path);
}

// The texts of Qt's that the program's windows show, by their translation context.
struct QtText {
    const char* context;
    const char* source;
};

TEST(QtTranslations, AreLoadedWhateverTheLocale) {
    EXPECT_TRUE(ui::InstallQtTranslations());  // once more does no harm
    const QtText texts[] = {
        {"QPlatformTheme", "Cancel"},
        {"QPlatformTheme", "&Yes"},
        {"QPlatformTheme", "&No"},
        {"QPlatformTheme", "Save"},
        {"QPlatformTheme", "Open"},
        {"QFileDialog", "Look in:"},
        {"QFileDialog", "File &name:"},
        {"QFileDialog", "Files of type:"},
        {"QFileDialog", "%1 already exists.\nDo you want to replace it?"},
        {"QFileDialog", "Back"},
        {"QFileDialog", "Create New Folder"},
        {"QFileSystemModel", "Name"},
        {"QFileSystemModel", "Date Modified"},
        {"QLineEdit", "&Undo"},
        {"QLineEdit", "&Copy"},
        {"QLineEdit", "Select All"},
        {"QWidgetTextControl", "&Paste"},
        {"QWidgetTextControl", "Select All"},
    };
    for (const QtText& t : texts) {
        const QString source = QString::fromUtf8(t.source);
        const QString shown = QCoreApplication::translate(t.context, t.source);
        EXPECT_NE(shown, source) << t.context << " " << t.source;
        EXPECT_TRUE(EnglishWords(shown).isEmpty()) << shown.toStdString();
    }
}

// The standard buttons, as the translated boxes label them.
const QStringList kJapaneseButtons = {QStringLiteral("OK"), QStringLiteral("キャンセル"),
                                      QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")};

// The five windows as the program has them, with scripted dialogs.
class JapaneseProgram : public ::testing::Test {
protected:
    void SetUp() override {
        QApplication::setQuitOnLastWindowClosed(false);
        program = std::make_unique<ui::Program>();
        form1 = &program->form1();
        form2 = &program->form2();
        form3 = &program->form3();
        form4 = &program->form4();
        form5 = &program->form5();
        program->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form1));
    }
    void TearDown() override {
        form4->Memo1->document()->setModified(false);
        program.reset();
        QApplication::processEvents();
    }

    // Returns every window of the program.
    QList<QWidget*> Windows() const { return {form1, form2, form3, form4, form5}; }

    // Runs the commands that ask something, each answered so that nothing changes
    // (or nothing that matters), so that every kind of box passes the service.
    void AskEverything() {
        ui::TForm1& f = *form1;
        // The close question, the three launcher questions, the two parts questions.
        f.Options.CloseQuery = true;
        dialogs.setNextAnswer(ui::Answer::No);
        f.Exit1Click();
        for (QAction* item : {f.DeskTop1, f.StartUp1, f.Menu1}) {
            dialogs.setNextAnswer(ui::Answer::No);
            item->trigger();
        }
        for (QAction* item : {f.Tool1, f.Tool2}) {
            dialogs.setNextAnswer(ui::Answer::Cancel);
            item->trigger();
        }
        // Recording a variant: the question, then the editor with its record.
        f.Edit1->setText(QStringLiteral("たけ"));
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        f.ListBox1->setCurrentIndex(f.ListBox1Items->index(0));
        dialogs.setNextAnswer(ui::Answer::Ok);
        f.ListBox1DblClick();
        // The editor: Save as (cancelled), a save that fails, the close question.
        form4->SaveAs1->trigger();
        f.Options.FileName = QStringLiteral("/nonexistent-folder/miramo.csv");
        form4->Save1->trigger();
        dialogs.setNextAnswer(ui::Answer::Cancel);
        form4->Close1->trigger();
        // A parts window with an edit: the save question and its Save as.
        form2->setList(QStringLiteral("あいあ\n"));
        form2->Memo1->document()->setModified(true);
        dialogs.setNextAnswer(ui::Answer::Yes);
        form2->Close1->trigger();
        // A list that code page 932 cannot hold: the question names its いいえ button.
        form3->setList(QStringLiteral("é\n"));
        dialogs.setNextFileName(QDir(home.path()).filePath(QStringLiteral("list.txt")));
        dialogs.setNextAnswer(ui::Answer::No);
        form3->SaveAs1Click();
        // The options dialog's browse button.
        form5->Button1Click();
        // A save that says where it went.
        dialogs.setNextAnswer(ui::Answer::Yes);
        form4->Memo1->document()->setModified(true);
        form4->saveTo(QDir(home.path()).filePath(QStringLiteral("copy.csv")));
    }

    ScriptedDialogs dialogs;
    QTemporaryDir home;
    std::unique_ptr<ui::Program> program;
    ui::TForm1* form1 = nullptr;
    ui::TForm2* form2 = nullptr;
    ui::TForm3* form3 = nullptr;
    ui::TForm4* form4 = nullptr;
    ui::TForm5* form5 = nullptr;
};

TEST_F(JapaneseProgram, EveryBoxHasJapaneseButtonsAndTexts) {
    AskEverything();
    int messages = 0;
    int fileDialogs = 0;
    for (const ScriptedDialogs::Shown& shown : dialogs.shown()) {
        SCOPED_TRACE(shown.text.toStdString());
        if (shown.kind == ScriptedDialogs::Shown::Message ||
            shown.kind == ScriptedDialogs::Shown::Error) {
            ++messages;
            const std::unique_ptr<QMessageBox> box =
                shown.kind == ScriptedDialogs::Shown::Error
                    ? ui::NewErrorBox(form1, shown.text)
                    : ui::NewMessageBox(form1, shown.caption, shown.text, shown.buttons, shown.icon,
                                        shown.defaultAnswer);
            EXPECT_FALSE(box->windowTitle().isEmpty());
            EXPECT_TRUE(EnglishWords(WithoutPaths(box->text())).isEmpty())
                << box->text().toStdString();
            for (QAbstractButton* button : box->buttons()) {
                EXPECT_TRUE(kJapaneseButtons.contains(button->text()))
                    << button->text().toStdString();
            }
            // A message that names a button names it as the button reads.
            for (const QString& named :
                 {QStringLiteral("「はい」"), QStringLiteral("「いいえ」"),
                  QStringLiteral("「キャンセル」"), QStringLiteral("「OK」")}) {
                if (box->text().contains(named)) {
                    const QString inner = named.mid(1, named.size() - 2);
                    bool found = false;
                    for (QAbstractButton* button : box->buttons()) {
                        found = found || AsRead(button->text()) == inner;
                    }
                    EXPECT_TRUE(found) << named.toStdString();
                }
            }
        } else {
            ++fileDialogs;
            const bool save = shown.kind == ScriptedDialogs::Shown::Save;
            const std::unique_ptr<QFileDialog> dialog =
                ui::NewFileDialog(form1, shown.request, save);
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            dialog->show();
            QApplication::processEvents();
            QStringList texts;
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                texts << label->text();
            }
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
                texts << button->text() << button->toolTip();
            }
            for (QAction* action : dialog->findChildren<QAction*>()) {
                texts << action->text();
            }
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            QStringList typeNames;
            for (int i = 0; i < types->count(); ++i) {
                typeNames << types->itemText(i);
            }
            // The types read as written, once.
            QStringList written = shown.request.filter.split(QLatin1Char('|'));
            for (int i = written.size() - 1; i >= 0; i -= 2) {
                written.removeAt(i);
            }
            EXPECT_EQ(typeNames, written);
            if (auto* tree = dialog->findChild<QTreeView*>()) {
                for (int c = 0; c < tree->model()->columnCount(); ++c) {
                    texts << tree->model()->headerData(c, Qt::Horizontal).toString();
                }
            }
            for (const QString& text : texts) {
                EXPECT_TRUE(EnglishWords(text).isEmpty()) << text.toStdString();
            }
            dialog->hide();
        }
    }
    EXPECT_GE(messages, 11);
    EXPECT_TRUE(dialogs.texts().join(QString()).contains(QStringLiteral("「いいえ」")));
    EXPECT_GE(fileDialogs, 3);
}

// The types read once, as written; a name typed without an extension takes the
// chosen type's extension (the parts lists' dialog, whose default is txt).
TEST_F(JapaneseProgram, ATypedNameTakesTheChosenTypesExtension) {
    for (const int type : {0, 1}) {
        ui::FileDialogRequest request;
        request.title = QStringLiteral("名前を付けて保存");
        request.folder = home.path();
        request.filter = QStringLiteral("テキストファイル(*.txt)|*.txt|CSVファイル(*.csv)|*.csv");
        request.defaultSuffix = QStringLiteral("txt");
        request.confirmOverwrite = false;
        const std::unique_ptr<QFileDialog> dialog = ui::NewFileDialog(form1, request, true);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->show();
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(types->itemText(1), QStringLiteral("CSVファイル(*.csv)"));
        types->setFocus();
        if (type == 1) {
            QTest::keyClick(types, Qt::Key_Down);  // as the user chooses it
        }
        ASSERT_EQ(types->currentIndex(), type);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("tomato"));
        QMetaObject::invokeMethod(dialog.get(), "accept");  // the Save button
        ASSERT_EQ(dialog->selectedFiles().size(), 1);
        EXPECT_EQ(QFileInfo(dialog->selectedFiles().constFirst()).fileName(),
                  type == 0 ? QStringLiteral("tomato.txt") : QStringLiteral("tomato.csv"));
    }
}

TEST_F(JapaneseProgram, EnterKeepsTheDataWhereTheUsualAnswerWouldLoseIt) {
    // A file that could not be read, then a save over it: Enter means "no".
    const QString path = QDir(home.path()).filePath(QStringLiteral("broken.csv"));
    WriteFile(path, "\x82");  // a lead byte cut off: neither code page 932 nor UTF-8
    form1->Options.FileName = path;
    form1->Logfile1->trigger();
    dialogs.setNextAnswer(ui::Answer::No);
    form4->Save1->trigger();
    const auto asked =
        std::find_if(dialogs.shown().begin(), dialogs.shown().end(),
                     [](const auto& shown) { return shown.buttons != ui::Buttons::Ok; });
    ASSERT_NE(asked, dialogs.shown().end());
    ASSERT_EQ(asked->buttons, ui::Buttons::YesNoCancel) << asked->text.toStdString();
    ASSERT_TRUE(asked->defaultAnswer.has_value());
    EXPECT_EQ(*asked->defaultAnswer, ui::Answer::No);
    const std::unique_ptr<QMessageBox> box = ui::NewMessageBox(
        form1, asked->caption, asked->text, asked->buttons, asked->icon, asked->defaultAnswer);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
}

TEST_F(JapaneseProgram, EveryMenuAndEveryTextBoxMenuIsJapanese) {
    QList<QMenu*> menus;
    QList<QWidget*> boxes;
    for (QWidget* window : Windows()) {
        menus << window->findChildren<QMenu*>();
        for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
            boxes << edit;
        }
        for (QPlainTextEdit* memo : window->findChildren<QPlainTextEdit*>()) {
            boxes << memo;
        }
    }
    for (QWidget* box : boxes) {
        QMenu* standard = nullptr;
        if (auto* edit = qobject_cast<QLineEdit*>(box)) {
            standard = edit->createStandardContextMenu();
        } else {
            standard = static_cast<QPlainTextEdit*>(box)->createStandardContextMenu();
        }
        standard->setParent(box, Qt::Popup);
        menus << standard;
    }
    EXPECT_GE(menus.size(), 10);
    for (QMenu* menu : menus) {
        for (QAction* action : menu->actions()) {
            EXPECT_TRUE(EnglishWords(action->text()).isEmpty()) << action->text().toStdString();
        }
    }
    for (QWidget* window : Windows()) {
        EXPECT_TRUE(EnglishWords(window->windowTitle()).isEmpty());
    }
}

TEST_F(JapaneseProgram, TheClockNamesTheWeekdayInJapanese) {
    const QString clock = form1->StatusPanel0->text();
    static const QRegularExpression weekday(QStringLiteral(R"(\(([日月火水木金土])\))"));
    EXPECT_TRUE(weekday.match(clock).hasMatch()) << clock.toStdString();
}

TEST_F(JapaneseProgram, WindowsKeepTheirOwnCaptions) {
    form1->Logfile1->trigger();
    EXPECT_EQ(form1->windowTitle(), QStringLiteral("ミラモ"));
    EXPECT_EQ(form2->windowTitle(), QStringLiteral("トマト部品"));
    EXPECT_EQ(form3->windowTitle(), QStringLiteral("今朝酒部品"));
    EXPECT_EQ(form4->windowTitle(), QStringLiteral("回文ファイル - ") + form1->Options.FileName);
    EXPECT_EQ(form5->windowTitle(), QStringLiteral("設定"));
    // Nothing is appended on the way to the desktop either: the program gives Qt no
    // display name, which Qt would add to every title (" — ミラモ").
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

TEST_F(JapaneseProgram, MenusShowTheKeysALinuxUserExpects) {
    const struct {
        QAction* item;
        QKeySequence keys;
    } cases[] = {
        {form1->Exit1, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {form1->Help2, QKeySequence(Qt::Key_F1)},
        {form4->Save1, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {form4->SaveAs1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {form4->Close1, QKeySequence(Qt::CTRL | Qt::Key_W)},
        {form2->SaveAs1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {form2->Close1, QKeySequence(Qt::CTRL | Qt::Key_W)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.item->shortcut(), c.keys) << AsRead(c.item->text()).toStdString();
    }
    // Ctrl+S in the editor saves.
    form1->Logfile1->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form4));
    form4->activateWindow();
    QTRY_VERIFY(form4->isActiveWindow());
    form4->Memo1->setFocus();
    QTest::keyClicks(form4->Memo1, QStringLiteral("x"));
    QTest::keyClick(form4->Memo1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(form1->Options.FileName));
    EXPECT_FALSE(form4->isModified());
}

// Within each menu of the program every item has its own access key, so that
// Alt and the key (or the key in an open menu) reaches one item.
TEST_F(JapaneseProgram, AccessKeysAreUniqueWithinEachMenu) {
    QList<QList<QAction*>> menus;
    for (QWidget* window : Windows()) {
        if (auto* main = qobject_cast<QMainWindow*>(window)) {
            menus << main->menuBar()->actions();
        }
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            menus << menu->actions();
        }
    }
    EXPECT_GE(menus.size(), 12);
    static const QRegularExpression accessKey(QStringLiteral("&([^&])"));
    for (const QList<QAction*>& items : menus) {
        QMap<QString, QString> taken;  // key, the item that has it
        for (const QAction* item : items) {
            const QRegularExpressionMatch key = accessKey.match(item->text());
            if (item->isSeparator() || !key.hasMatch()) {
                continue;
            }
            const QString k = key.captured(1).toUpper();
            EXPECT_FALSE(taken.contains(k))
                << AsRead(item->text()).toStdString() << " and "
                << AsRead(taken.value(k)).toStdString() << " share the key " << k.toStdString();
            taken.insert(k, item->text());
        }
    }
}

// Qt's own file dialog shows its columns whole at the size it opens with: the
// size, type and date as wide as their contents, the name with room to spare.
TEST_F(JapaneseProgram, FileDialogColumnsShowTheirContents) {
    WriteFile(QDir(home.path()).filePath(QStringLiteral("回文の記録.csv")), QByteArray(3000, 'a'));
    WriteFile(QDir(home.path()).filePath(QStringLiteral("トマト部品の一覧.txt")), "a");
    QDir(home.path()).mkdir(QStringLiteral("古い記録"));
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        ui::FileDialogRequest request;
        request.title = QStringLiteral("ファイル");
        request.folder = home.path();
        request.filter = QStringLiteral("すべてのファイル(*.*)|*.*");
        const std::unique_ptr<QFileDialog> dialog = ui::NewFileDialog(form1, request, save);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        QTRY_COMPARE(tree->model()->rowCount(tree->rootIndex()), 3);
        QApplication::processEvents();
        QHeaderView* header = tree->header();
        const QAbstractItemView* view = tree;
        int shown = 0;
        for (int c = 1; c < header->count(); ++c) {
            if (header->isSectionHidden(c)) {
                continue;
            }
            ++shown;
            const QString title = tree->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(header->sectionSize(c), view->sizeHintForColumn(c)) << title.toStdString();
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << title.toStdString();
        }
        EXPECT_EQ(shown, 3);
        // Everything within the view: nothing to scroll to on the right.
        EXPECT_LE(header->length(), tree->viewport()->width());
        EXPECT_GE(header->sectionSize(0), view->sizeHintForColumn(0));
        dialog->hide();
    }
}

// Every control that takes the focus has a name that a screen reader reads.
TEST_F(JapaneseProgram, EveryControlHasAnAccessibleName) {
    form1->Edit1->setText(QStringLiteral("んか"));
    for (QWidget* window : Windows()) {
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (control->focusPolicy() == Qt::NoFocus || control->focusProxy() != nullptr ||
                qobject_cast<QAbstractSpinBox*>(control->parentWidget()) != nullptr ||
                qobject_cast<QMenu*>(control) != nullptr ||
                qobject_cast<QTabBar*>(control) != nullptr) {
                continue;
            }
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(accessible, nullptr);
            EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
                << window->objectName().toStdString() << " " << control->metaObject()->className()
                << " " << control->objectName().toStdString();
        }
    }
    // A greyed-out candidate says why, to the eye and to the ear.
    QAccessibleInterface* greyed = QAccessible::queryAccessibleInterface(form1->Button1);
    EXPECT_EQ(greyed->text(QAccessible::Description), form1->Button1->toolTip());
}

}  // namespace
}  // namespace miramo::test

// The application is set up as the program's entry does, before any window.
#include "temp_home.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    miramo::test::TempHome home;
    QApplication app(argc, argv);
    miramo::ui::Program::setApplicationIdentity();
    if (!miramo::ui::InstallQtTranslations()) {
        fprintf(stderr, "Qt's Japanese translations are missing (qt6-translations-l10n)\n");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
