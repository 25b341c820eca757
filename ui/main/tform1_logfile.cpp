// Recording a voicing variant in the palindrome file, and opening its editor.

#include <QAction>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>

#include "dialogs.h"
#include "identity.h"
#include "record.h"
#include "tform1.h"
#include "tform4.h"
#include "variantlistmodel.h"

namespace miramo::ui {

void TForm1::ListBox1DblClick() {
    const QModelIndexList selected = ListBox1->selectionModel()->selectedIndexes();
    if (selected.isEmpty() || !Form4) {
        return;
    }
    const QString phrase = ListBox1Items->text(selected.constFirst().row());
    const Answer answer = DialogService::instance().message(this, ProductName(),
                                                            RecordQuestion(phrase, Options.Addtop),
                                                            Buttons::OkCancel, Icon::Question);
    if (answer != Answer::Ok) {
        return;
    }
    Option1->menuAction()->setEnabled(false);
    Form4->showEditor();
    // The last field stays empty unless the user asked for the writing there.
    Form4->addRecord(RecordLine(QDateTime::currentDateTime(), phrase) + WritingOf(phrase));
}

void TForm1::ListBox1KeyPress(QChar Key) {
    if (Key == QChar(13)) {
        ListBox1DblClick();
    }
}

void TForm1::Logfile1Click() {
    if (!Form4) {
        return;
    }
    Option1->menuAction()->setEnabled(false);
    Form4->showEditor();
}

}  // namespace miramo::ui
