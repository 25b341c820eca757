/*
 * Builds a whole program around each test, drives its main window with synthetic clicks and
 * typing, and reads the lists back as plain text. SetUp has to succeed first, since the typing and
 * list-reading helpers go through the form it borrows from the program. The row helpers aim at
 * viewport coordinates, and the two state checks compare a list's palette with the application's
 * own.
 */
#include "mainwindow_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

#include "variantlistmodel.h"

namespace miramo::test {

void MainWindowTest::SetUp() {
    program = std::make_unique<ui::Program>();
    form = &program->form1();
    program->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
}

void MainWindowTest::TearDown() {
    // The form lives inside the program, so the pointer is dropped before its owner goes.
    form = nullptr;
    program.reset();
    QApplication::processEvents();
}

void MainWindowTest::TypeHalf(const QString& text) {
    Type(form->Edit1, text);
}

void MainWindowTest::ClickCandidate(int kind) {
    QTest::mouseClick(form->phraseButton(kind), Qt::LeftButton);
}

void MainWindowTest::ClickRow(QAbstractItemView* view, int row) {
    // visualRect follows the scroll position, so the row is brought into view before its centre is
    // taken.
    view->scrollTo(view->model()->index(row, 0));
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

void MainWindowTest::DoubleClickRow(QAbstractItemView* view, int row) {
    ClickRow(view, row);
    // Taken afresh, because the click may have scrolled the view.
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

QStringList MainWindowTest::List0() const {
    QStringList texts;
    for (int i = 0; i < form->ListBox0->count(); ++i) {
        texts << form->ListBox0->item(i)->text();
    }
    return texts;
}

QStringList MainWindowTest::List1() const {
    QStringList texts;
    for (int i = 0; i < form->ListBox1Items->rowCount(); ++i) {
        texts << form->ListBox1Items->text(i);
    }
    return texts;
}

QString MainWindowTest::Selected1() const {
    const QModelIndexList rows = form->ListBox1->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : rows.first().data().toString();
}

bool MainWindowTest::IsInactive(const QAbstractItemView* view) {
    // All three signs must hold together; a disabled list that still has rows does not count.
    return view->model()->rowCount() == 0 && !view->isEnabled() &&
           view->palette().color(QPalette::Base) ==
               QApplication::palette(view).color(QPalette::Button);
}

bool MainWindowTest::IsActive(const QAbstractItemView* view) {
    return view->isEnabled() && view->palette().color(QPalette::Base) ==
                                    QApplication::palette(view).color(QPalette::Base);
}

}  // namespace miramo::test
