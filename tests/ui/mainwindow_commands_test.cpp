// The main window's menu items that start the parts tools and the desktop
// commands, triggered through the real actions of the main menu and the
// window's context menu.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "aboutbox.h"
#include "launcher.h"
#include "mainwindow_fixture.h"
#include "partscommand.h"
#include "partsforms.h"
#include "paths.h"
#include "shellcommands.h"

namespace miramo::test {
namespace {

using ui::Answer;
using ui::Buttons;

// The main window together with the two parts windows it builds into.
class MainWindowCommands : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        form2 = &program->form2();
        form3 = &program->form3();
    }

    // Returns the four items that start a parts build.
    QList<QAction*> ToolActions() const {
        return {form->Tool1, form->Tool2, form->Tomato2, form->Kesasake2};
    }
    static QList<bool> Enabled(const QList<QAction*>& actions) {
        QList<bool> states;
        for (const QAction* action : actions) {
            states << action->isEnabled();
        }
        return states;
    }

    ui::TForm2* form2 = nullptr;
    ui::TForm3* form3 = nullptr;
};

// Returns the files in a launcher place's folder.
QStringList LaunchersIn(platform::LauncherPlace place) {
    const platform::LauncherFolderResult folder = platform::LauncherFolder(place);
    return folder.path.isEmpty() ? QStringList() : QDir(folder.path).entryList(QDir::Files);
}

// An item that asks before it acts; answered No (or Cancel), it does nothing else.
struct QuestionCase {
    const char* item;
    QAction* ui::TForm1::*action;
    QString question;
    Buttons buttons;
};

TEST_F(MainWindowCommands, ItemsThatAskFirstDoNothingWhenRefused) {
    using platform::LauncherPlace;
    const QuestionCase cases[] = {
        {"Tool1", &ui::TForm1::Tool1, ui::PartsQuestion(engine::PartsKind::Tomato),
         Buttons::OkCancel},
        {"Tomato2", &ui::TForm1::Tomato2, ui::PartsQuestion(engine::PartsKind::Tomato),
         Buttons::OkCancel},
        {"Tool2", &ui::TForm1::Tool2, ui::PartsQuestion(engine::PartsKind::Kesasake),
         Buttons::OkCancel},
        {"Kesasake2", &ui::TForm1::Kesasake2, ui::PartsQuestion(engine::PartsKind::Kesasake),
         Buttons::OkCancel},
        {"DeskTop1", &ui::TForm1::DeskTop1, "デスクトップに登録しますか？", Buttons::YesNo},
        {"Desktop2", &ui::TForm1::Desktop2, "デスクトップに登録しますか？", Buttons::YesNo},
        {"StartUp1", &ui::TForm1::StartUp1, "スタートアップに登録しますか？", Buttons::YesNo},
        {"Startup2", &ui::TForm1::Startup2, "スタートアップに登録しますか？", Buttons::YesNo},
        {"Menu1", &ui::TForm1::Menu1, "スタートメニューのプログラムに登録しますか？",
         Buttons::YesNo},
        {"StartMenu2", &ui::TForm1::StartMenu2, "スタートメニューのプログラムに登録しますか？",
         Buttons::YesNo},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.item);
        dialogs.clear();
        dialogs.setNextAnswer(c.buttons == Buttons::OkCancel ? Answer::Cancel : Answer::No);
        (form->*c.action)->trigger();

        ASSERT_EQ(dialogs.shown().size(), 1u);
        const ScriptedDialogs::Shown& asked = dialogs.shown().front();
        EXPECT_EQ(asked.kind, ScriptedDialogs::Shown::Message);
        EXPECT_EQ(asked.text, c.question);
        EXPECT_EQ(asked.buttons, c.buttons);
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);

        // Nothing built, nothing shown, nothing written.
        EXPECT_EQ(form2->lineCount(), 0);
        EXPECT_EQ(form3->lineCount(), 0);
        EXPECT_FALSE(form2->isVisible());
        EXPECT_FALSE(form3->isVisible());
        EXPECT_FALSE(form->ProgressBar1->isVisible());
        EXPECT_EQ(Enabled(ToolActions()), QList<bool>({true, true, true, true}));
        for (const LauncherPlace place :
             {LauncherPlace::Desktop, LauncherPlace::Autostart, LauncherPlace::Applications}) {
            EXPECT_TRUE(LaunchersIn(place).isEmpty()) << LaunchersIn(place).join(' ').toStdString();
        }
    }
}

// The help file and the homepage open through the desktop's opener, which the
// test records instead; both items of each pair do the same.
TEST_F(MainWindowCommands, HelpAndHomepageOpenTheirAddresses) {
    const QString help = platform::HelpFilePath();
    const bool helpPresent = QFileInfo(help).isFile();
    const struct {
        const char* item;
        QAction* ui::TForm1::*action;
        bool isHelp;
    } cases[] = {
        {"Help2", &ui::TForm1::Help2, true},
        {"Help4", &ui::TForm1::Help4, true},
        {"Site1", &ui::TForm1::Site1, false},
        {"Site2", &ui::TForm1::Site2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        dialogs.clear();
        (form->*c.action)->trigger();
        if (c.isHelp && !helpPresent) {
            // No help file beside this executable: the missing file is named.
            EXPECT_TRUE(dialogs.opened().isEmpty());
            ASSERT_EQ(dialogs.shown().size(), 1u);
            EXPECT_EQ(dialogs.shown().front().kind, ScriptedDialogs::Shown::Error);
            EXPECT_TRUE(dialogs.shown().front().text.contains(help));
        } else {
            EXPECT_EQ(dialogs.opened(),
                      QList<QUrl>{c.isHelp ? QUrl::fromLocalFile(help) : ui::HomepageUrl()});
            EXPECT_TRUE(dialogs.shown().empty());
        }
    }

    // A failed opening is reported, not dropped.
    dialogs.clear();
    const QString reason = QStringLiteral("ブラウザーがありません");
    dialogs.failOpeningWith(reason);
    form->Site1->trigger();
    EXPECT_EQ(dialogs.opened(), QList<QUrl>{ui::HomepageUrl()});
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().kind, ScriptedDialogs::Shown::Error);
    EXPECT_TRUE(dialogs.shown().front().text.contains(reason));
}

// The About box is modal: it is closed from inside its own event loop.
TEST_F(MainWindowCommands, AboutItemsShowTheBoxOverTheMainWindow) {
    const struct {
        const char* item;
        QAction* ui::TForm1::*action;
        bool homePage;  // closed with "&HomePage" instead of "&OK"
    } cases[] = {
        {"About1", &ui::TForm1::About1, false},
        {"About2", &ui::TForm1::About2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        dialogs.clear();
        bool seen = false;
        QWidget* parent = nullptr;
        dialogs.setNextModalAnswer<ui::AboutBox>([&](ui::AboutBox& shown) {
            ui::AboutBox* box = &shown;
            if (QApplication::activeModalWidget() != box) {
                return;
            }
            seen = true;
            parent = box->parentWidget();
            QTest::mouseClick(c.homePage ? box->homePageButton() : box->okButton(), Qt::LeftButton);
            if (!QTest::qWaitFor([box] { return !box->isVisible(); }, 2000)) {
                box->reject();  // never hang the test
            }
        });
        (form->*c.action)->trigger();
        ASSERT_TRUE(seen) << "no About box came up";
        EXPECT_EQ(parent, form);
        EXPECT_EQ(dialogs.opened(), c.homePage ? QList<QUrl>{ui::HomepageUrl()} : QList<QUrl>{});
        EXPECT_TRUE(dialogs.shown().empty());
    }
}

// While a build runs, every item that starts one is disabled; afterwards each has
// its former state back and the list is in its window.
TEST_F(MainWindowCommands, ToolItemsAreDisabledWhileABuildRuns) {
    const QList<QAction*> tools = ToolActions();
    // Tool2 was already disabled: it stays so after the build.
    form->Tool2->setEnabled(false);

    struct Seen {
        bool during = false;
        QList<bool> enabled;
        bool barVisible = false;
        std::size_t questionsAfterRetrigger = 0;
    } seen;
    const QMetaObject::Connection watch =
        QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged, form, [&] {
            if (seen.during) {
                return;
            }
            seen.during = true;
            seen.enabled = Enabled(tools);
            seen.barVisible = form->ProgressBar1->isVisible();
            // A second start meanwhile, from any item, is refused without a question.
            for (QAction* action : tools) {
                action->trigger();
            }
            seen.questionsAfterRetrigger = dialogs.shown().size();
        });

    dialogs.setNextAnswer(Answer::Ok);  // the question
    dialogs.setNextAnswer(Answer::Ok);  // the count
    form->Tool1->trigger();
    QObject::disconnect(watch);

    ASSERT_TRUE(seen.during) << "the build reported no progress";
    EXPECT_EQ(seen.enabled, QList<bool>({false, false, false, false}));
    EXPECT_TRUE(seen.barVisible);
    EXPECT_EQ(seen.questionsAfterRetrigger, 1u);

    EXPECT_EQ(Enabled(tools), QList<bool>({true, false, true, true}));
    EXPECT_FALSE(form->ProgressBar1->isVisible());
    EXPECT_FALSE(ui::PartsBuildRunning());
    const int count = static_cast<int>(engine::CompletePartsCount(engine::PartsKind::Tomato));
    EXPECT_EQ(form2->lineCount(), count);
    EXPECT_TRUE(form2->isVisible());
    EXPECT_EQ(form3->lineCount(), 0);
    EXPECT_EQ(dialogs.texts(), QStringList({ui::PartsQuestion(engine::PartsKind::Tomato),
                                            QString::number(count) + "個の部品を作りました"}));

    // Once built, the context menu's item shows the list again without a question.
    dialogs.clear();
    form2->hide();
    form->Tomato2->trigger();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(form2->isVisible());
}

}  // namespace
}  // namespace miramo::test
