#include "program.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>

#include "findwindow.h"
#include "identity.h"
#include "mnemonicguard.h"
#include "partsforms.h"
#include "session.h"
#include "shellcommands.h"
#include "singleinstance.h"
#include "tform1.h"
#include "tform4.h"
#include "tform5.h"

namespace miramo::ui {

Program::Program()
    : form1_(std::make_unique<TForm1>()),
      form2_(std::make_unique<TForm2>()),
      form3_(std::make_unique<TForm3>()),
      form4_(std::make_unique<TForm4>(form1_->Options, *form1_)),
      form5_(std::make_unique<TForm5>()),
      find_(std::make_unique<FindWindow>()) {
    form1_->setWindows(form2_.get(), form3_.get(), form4_.get(), form5_.get());
    GuardMnemonics();
    // The main menu's Options are closed to the user while the editor is open (its
    // pop-up menu's entries stay open).
    QAction* options = form1_->Option1->menuAction();
    QObject::connect(form4_.get(), &TForm4::openChanged, options,
                     [options](bool open) { options->setEnabled(!open); });
    // Closing the main window ends the program, whatever else is open; closing any
    // other window only hides it.
    for (QWidget* window :
         {static_cast<QWidget*>(form2_.get()), static_cast<QWidget*>(form3_.get()),
          static_cast<QWidget*>(form4_.get()), static_cast<QWidget*>(form5_.get()),
          static_cast<QWidget*>(find_.get())}) {
        window->setAttribute(Qt::WA_QuitOnClose, false);
    }
    // 回文さがし: opened from the tools menu; what it finds is recorded through the
    // main window's question and editor, or goes to its input box as a half.
    QObject::connect(form1_->Find1, &QAction::triggered, find_.get(),
                     [this] { find_->showWindow(form1_.get()); });
    QObject::connect(find_.get(), &FindWindow::recordRequested, form1_.get(),
                     [this](const QString& palindrome, const QString& writing) {
                         form1_->recordPhrase(palindrome, writing);
                     });
    QObject::connect(find_.get(), &FindWindow::halfRequested, form1_.get(),
                     [this](const QString& half) { form1_->takeHalf(half); });
}

// The main window goes last: the others point into it.
Program::~Program() {
    session_.reset();
    find_.reset();
    form5_.reset();
    form4_.reset();
    form3_.reset();
    form2_.reset();
    form1_.reset();
}

void Program::show() {
    form1_->show();
}

void Program::startSession() {
    session_.reset(StartSession(*form1_, *form4_));
}

void Program::listenForActivation(platform::SingleInstance& instance) {
    QObject::connect(&instance, &platform::SingleInstance::activationRequested, form1_.get(),
                     [this](const QString& token) { bringForward(token); });
}

void Program::bringForward(const QString& token) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isMinimized()) {
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        }
    }
    form1_->show();
    form1_->raise();
    if (!token.isEmpty()) {
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());  // lets Wayland hand over the focus
    }
    form1_->activateWindow();
}

void Program::setApplicationIdentity() {
    QApplication::setWindowIcon(ApplicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral(MIRAMO_APP_ID));
}

}  // namespace miramo::ui
