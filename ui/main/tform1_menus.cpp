// The main menu, the window's context menu and Edit1's context menu, each item
// bound to its handler; and the commands that open the other windows or reach
// outside the program: the parts tools, the palindrome file's editor, launchers,
// help, About and the homepage.

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "partscommand.h"
#include "shellcommands.h"
#include "tform1.h"
#include "tform4.h"

namespace miramo::ui {

namespace {

// Adds an item with a caption and an optional status tip.
QAction* AddItem(QMenu* menu, const QString& caption, const QString& tip = {}) {
    QAction* item = menu->addAction(caption);
    // With no tip the action keeps an empty status tip, so a caption alone is enough for items
    // that need no explanation.
    if (!tip.isEmpty()) {
        item->setStatusTip(tip);
    }
    // The menu owns the action; callers keep the pointer only to bind, enable or check the item
    // later.
    return item;
}

}  // namespace

// The binding step comes last because it copies the item pointers that the two builders assign; an
// item created after it would not be connected. Call this once: a second run would build the menus
// again and overwrite those pointers.
void TForm1::buildMenus() {
    buildMainMenu();
    buildContextMenus();
    bindMenuItems();
}

void TForm1::buildMainMenu() {
    QMenuBar* bar = menuBar();

    File1 = bar->addMenu(QStringLiteral("ファイル(&F)"));
    ShortCut1 = File1->addMenu(QStringLiteral("ショートカット(&S)"));
    // A submenu's entry in its parent menu is its menuAction(), so the tip has to be set there and
    // not on the QMenu itself.
    ShortCut1->menuAction()->setStatusTip(QStringLiteral("ショートカットを作ります"));
    DeskTop1 = AddItem(ShortCut1, QStringLiteral("デスクトップ登録(&D)"),
                       QStringLiteral("画面上にショートカットを作ります"));
    StartUp1 = AddItem(ShortCut1, QStringLiteral("スタートアップ登録(&S)"),
                       QStringLiteral("自動起動用のショートカットを作ります"));
    Menu1 = AddItem(ShortCut1, QStringLiteral("スタートメニュー登録(&M)"));
    Iconize1 = AddItem(File1, QStringLiteral("最小化(&N)"));
    Exit1 = AddItem(File1, QStringLiteral("終了(&X)"), QStringLiteral("ミラモを終了します"));

    // ListBox1DblClick disables this whole menu through its menuAction(). That does not touch
    // Setting2 and Edit2, which are separate actions in PopupMenu1.
    Option1 = bar->addMenu(QStringLiteral("オプション(&O)"));
    Setting1 = AddItem(Option1, QStringLiteral("オプション設定(&S)"));
    RecordWriting1 = AddItem(Option1, QStringLiteral("記録に漢字の書き方も入れる(&W)"));
    // Qt flips a checkable action before it emits triggered, so RecordWriting1Click already reads
    // the new state from isChecked(). The setChecked() call in setUpReading does not emit
    // triggered and so does not run the handler, but it needs this item to exist by then.
    RecordWriting1->setCheckable(true);
    N5 = Option1->addSeparator();
    Logfile1 = AddItem(Option1, QStringLiteral("回文ファイルを編集(&E)"),
                       QStringLiteral("蓄積ファイルを編集します"));

    ToolMenu1 = bar->addMenu(QStringLiteral("支援ツール（&T)"));
    Tool1 = AddItem(ToolMenu1, QStringLiteral("トマト作り(&T)"));
    Tool2 = AddItem(ToolMenu1, QStringLiteral("今朝酒作り(&K)"));
    Find1 = AddItem(ToolMenu1, QStringLiteral("回文さがし(&P)"),
                    QStringLiteral("言葉を含む回文と逆さ言葉を辞書から探します"));

    Help1 = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    Help2 = AddItem(Help1, QStringLiteral("ヘルプ(&H)"), QStringLiteral("ヘルプを表示します"));
    About1 = AddItem(Help1, QStringLiteral("バージョン情報(&V)"),
                     QStringLiteral("バージョン情報を表示します"));
    N1 = Help1->addSeparator();
    Site1 = AddItem(Help1, QStringLiteral("ホームページ表示(&S)"));

    // The keys a Linux desktop expects, shown in the menu beside the items.
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Exit2, Exit11 and Help4 run the same handlers but get no key here, so each sequence belongs
    // to a single action.
    Help2->setShortcut(QKeySequence(Qt::Key_F1));
}

void TForm1::buildContextMenus() {
    // The window is the parent and deletes the menu with itself. The entries are new actions, not
    // the menu bar's own, so enabling or disabling one leaves its counterpart as it was; code that
    // must affect both has to name both.
    PopupMenu1 = new QMenu(this);
    Setting2 = AddItem(PopupMenu1, QStringLiteral("オプション設定(&S)"));
    Edit2 = AddItem(PopupMenu1, QStringLiteral("回文ファイルを編集(&E)"));
    N2 = PopupMenu1->addSeparator();
    tool21 = PopupMenu1->addMenu(QStringLiteral("支援ツール(&T)"));
    Tomato2 = AddItem(tool21, QStringLiteral("トマト作り(&T)"));
    Kesasake2 = AddItem(tool21, QStringLiteral("今朝酒作り(&K)"));
    Help3 = PopupMenu1->addMenu(QStringLiteral("ヘルプ(&H)"));
    Help4 = AddItem(Help3, QStringLiteral("ヘルプ表示(&H)"));
    About2 = AddItem(Help3, QStringLiteral("バージョン情報(&A)"));
    N4 = Help3->addSeparator();
    Site2 = AddItem(Help3, QStringLiteral("ホームページ表示(&S)"));
    N3 = PopupMenu1->addSeparator();
    // Its own key: オプション設定 has S in this menu.
    ShortCut2 = PopupMenu1->addMenu(QStringLiteral("ショートカット(&L)"));
    Desktop2 = AddItem(ShortCut2, QStringLiteral("デスクトップ登録(&D)"));
    Startup2 = AddItem(ShortCut2, QStringLiteral("スタートアップ登録(&S)"));
    StartMenu2 = AddItem(ShortCut2, QStringLiteral("スタートメニュー登録(&M)"));
    IconaizeP1 = AddItem(PopupMenu1, QStringLiteral("最小化(&N)"));
    Exit2 = AddItem(PopupMenu1, QStringLiteral("終了(&X)"));

    PopupMenu2 = new QMenu(this);
    Clear1 = AddItem(PopupMenu2, QStringLiteral("クリア(&C)"));
    N7 = PopupMenu2->addSeparator();
    Exit11 = AddItem(PopupMenu2, QStringLiteral("終了(&X)"));
}

void TForm1::bindMenuItems() {
    // Each item runs its handler; a handler bound to several items runs the same for each.
    const struct {
        QAction* item;
        // Handlers take no arguments: connect drops the checked flag that triggered carries, so a
        // handler that needs the state asks its action.
        void (TForm1::*handler)();
    } bindings[] = {
        {DeskTop1, &TForm1::DeskTop1Click},
        {StartUp1, &TForm1::StartUp1Click},
        {Menu1, &TForm1::Menu1Click},
        {Iconize1, &TForm1::Iconize1Click},
        {Exit1, &TForm1::Exit1Click},
        {Setting1, &TForm1::Setting1Click},
        {Logfile1, &TForm1::Logfile1Click},
        {Tool1, &TForm1::Tool1Click},
        {Tool2, &TForm1::Tool2Click},
        {Help2, &TForm1::Help2Click},
        {About1, &TForm1::About1Click},
        {Site1, &TForm1::Site1Click},
        {Setting2, &TForm1::Setting1Click},
        {Edit2, &TForm1::Logfile1Click},
        {Tomato2, &TForm1::Tool1Click},
        {Kesasake2, &TForm1::Tool2Click},
        {Help4, &TForm1::Help2Click},
        {About2, &TForm1::About1Click},
        {Site2, &TForm1::Site1Click},
        {Desktop2, &TForm1::DeskTop1Click},
        {Startup2, &TForm1::StartUp1Click},
        {StartMenu2, &TForm1::Menu1Click},
        {IconaizeP1, &TForm1::Iconize1Click},
        {Exit2, &TForm1::Exit1Click},
        {Clear1, &TForm1::Clear1Click},
        {Exit11, &TForm1::Exit1Click},
        {RecordWriting1, &TForm1::RecordWriting1Click},
    };
    for (const auto& b : bindings) {
        // Passing this as the receiver ends the connection when the window is destroyed. Tool1 and
        // Tomato2, for example, get two separate connections to the one Tool1Click.
        connect(b.item, &QAction::triggered, this, b.handler);
    }
}

// --- The commands that open other windows or reach outside the program ---------

PartsCommandContext TForm1::partsContext() {
    // Built afresh for each command, so it picks up the pointers as they are at the click. It only
    // borrows them from the window.
    PartsCommandContext ctx;
    ctx.owner = this;
    ctx.progressBar = ProgressBar1;
    // These are the items bound to Tool1Click and Tool2Click, from the menu bar and the context
    // menu alike. Another item bound to either handler belongs in this list too.
    ctx.toolActions = {Tool1, Tool2, Tomato2, Kesasake2};
    return ctx;
}

void TForm1::Tool1Click() {
    // Both parts windows are passed for either kind; the kind is all that distinguishes this call
    // from the one in Tool2Click.
    RunPartsCommand(engine::PartsKind::Tomato, Form2, Form3, partsContext());
}

void TForm1::Tool2Click() {
    RunPartsCommand(engine::PartsKind::Kesasake, Form2, Form3, partsContext());
}

void TForm1::Logfile1Click() {
    if (!Form4) {
        return;
    }
    Form4->showEditor();
}

void TForm1::DeskTop1Click() {
    // The launcher handlers differ only in the place they pass, and each serves an item in both
    // menus.
    RegisterLauncher(this, platform::LauncherPlace::Desktop);
}

void TForm1::StartUp1Click() {
    RegisterLauncher(this, platform::LauncherPlace::Autostart);
}

void TForm1::Menu1Click() {
    RegisterLauncher(this, platform::LauncherPlace::Applications);
}

void TForm1::Help2Click() {
    OpenHelp(this);
}

void TForm1::About1Click() {
    // random_ is the same member that Button5Click and Button6Click hand to the engine for random
    // input.
    ShowAboutBox(this, random_);
}

void TForm1::Site1Click() {
    OpenHomepage(this);
}

}  // namespace miramo::ui
