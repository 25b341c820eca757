// The variation side: a candidate click fills the blank list or the voicing
// list; a filling taken from the blank list leads to its voicing variants; a
// voicing variant chosen in its list is recorded in the palindrome file.
//
// Both expansions yield to the event loop, so the user may click another
// candidate, take a filling or type while one runs. The newest of these actions
// owns the lists: each of them counts up listsGeneration_, and an expansion that
// sees the count move on ends at its next yield without touching the lists, the
// group caption or the selection again.

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLayout>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <functional>

#include "dialogs.h"
#include "record.h"
#include "tform1.h"
#include "tform4.h"
#include "uiyield.h"
#include "variantlistmodel.h"

namespace miramo::ui {

namespace {

// Moves widget into the layout of parent (it fills parent there).
void MoveInto(QWidget* widget, QWidget* parent) {
    if (widget->parentWidget() == parent) {
        return;
    }
    if (QWidget* old = widget->parentWidget(); old != nullptr && old->layout() != nullptr) {
        old->layout()->removeWidget(widget);
    }
    parent->layout()->addWidget(widget);
    widget->show();
}

// Returns whether view has laid out every row its model shows.
bool LaidOut(const QListView* view) {
    const int rows = view->model()->rowCount();
    return rows == 0 || view->visualRect(view->model()->index(rows - 1, 0)).isValid();
}

// Scrolls view to index once its layout has reached that row, as long as owned()
// says the list still belongs to the action that asked.
void ScrollWhenLaidOut(QListView* view, const QPersistentModelIndex& index,
                       const std::function<bool()>& owned, int triesLeft = 1000) {
    if (!index.isValid() || !owned()) {
        return;
    }
    if (view->visualRect(index).isValid()) {
        view->scrollTo(index);
        return;
    }
    if (triesLeft > 0) {
        QTimer::singleShot(0, view, [view, index, owned, triesLeft] {
            ScrollWhenLaidOut(view, index, owned, triesLeft - 1);
        });
    }
}

}  // namespace

void TForm1::Button1Click(QObject* Sender) {
    const int kind = Sender != nullptr ? Sender->property("Tag").toInt() : 0;
    QPushButton* button = phraseButton(kind);
    if (button == nullptr) {
        return;
    }
    CurrentKind = kind;
    CurrentPhrase = button->text();
    for (QPushButton* b : PhraseButtons) {
        setBold(b, false);
    }
    setBold(button, true);

    if (Options.AutoFill && !Options.BlankLetter.isEmpty() &&
        CurrentPhrase.contains(Options.BlankLetter)) {
        showPage(0);
        if (!fillBlankList()) {
            return;  // a newer action owns the lists now
        }
        resetList1();
    } else {
        showPage(1);
        if (!fillVoicingList()) {
            return;
        }
    }
    if (PageControl1->isVisible()) {
        PageControl1->setFocus();
    } else {
        ListBox1->setFocus();  // the voicing list stands alone over the hidden tabs
    }
}

bool TForm1::fillBlankList() {
    const std::uint64_t generation = ++listsGeneration_;
    // The list stops as soon as a newer action owns it or the program is to end.
    const auto current = [this, generation] {
        return listsGeneration_ == generation && !EndRequested();
    };

    const ListRun run(*this);
    ListBox0->clear();
    ListBox0->setSortingEnabled(true);
    setListActive(ListBox0, true);
    UiYield yield;
    const bool done = engine::ExpandBlank(
        CurrentPhrase.toStdU16String(), Options.BlankLetter.toStdU16String(),
        [&](const engine::Text& filling) {
            if (current()) {
                ListBox0->addItem(QString::fromStdU16String(filling));
            }
        },
        [&yield] { yield(); }, [this, &current] { return !current() || listStopped_; });
    if (!current() || (!done && !listStopped_)) {
        return false;
    }
    if (listStopped_) {
        showStopped(ListBox0->count());
    } else if (const reading::Reader* reader = rankingReader(yield)) {
        if (!current()) {
            return false;
        }
        rankBlankList(*reader);
    }
    GroupBox3->setTitle(countCaption(ListBox0->count()));
    ListBox0->clearSelection();
    return true;
}

bool TForm1::fillVoicingList() {
    const std::uint64_t generation = ++listsGeneration_;
    // The list stops as soon as a newer action owns it or the program is to end.
    const auto current = [this, generation] {
        return listsGeneration_ == generation && !EndRequested();
    };

    const ListRun run(*this);
    voicingTotal_.clear();
    ListBox1Items->clear();
    ListBox1Items->setAnnotator({});
    setListActive(ListBox1, true);
    // The items delivered meanwhile show in one batch once the view has laid out
    // the rows it already had: the whole list stays scrollable as it grows, and no
    // round of events lays out more than a batch of rows.
    UiYield yield([this, &current] {
        if (current() && LaidOut(ListBox1)) {
            ListBox1Items->flush();
        }
    });
    const reading::Reader* reader = rankingReader(yield);
    if (!current()) {
        return false;
    }
    bool done = false;
    if (reader != nullptr) {
        // Ranking costs more the more readings the letters allow; one that would take
        // too long or too much memory gives way to the list in its own order.
        WorkBudget budget(rankingMs_, rankingResidentBytes_);
        done = rankVoicingList(
            *reader,
            [this, &current, &budget] { return current() && !listStopped_ && !budget.exceeded(); },
            yield);
        if (!done && current() && !listStopped_ && budget.exceeded()) {
            ListBox1Items->clear();
            ListBox1Items->setAnnotator({});
            reader = nullptr;
            statusBar()->showMessage(
                QStringLiteral("この候補はよく読める順に並べきれないため（%1秒・%2MBまで）、"
                               "元の順で表示しています")
                    .arg(rankingMs_ / 1000)
                    .arg(rankingResidentBytes_ / (1024 * 1024)),
                kNoticeMs);
        }
    }
    // A list that reaches the memory budget ends there: the variants listed so far
    // stay, and the user is told how far it got.
    if (reader == nullptr) {
        done = engine::ExpandVoicing(
            CurrentPhrase.toStdU16String(),
            [&](const engine::Text& variant) {
                if (current()) {
                    ListBox1Items->append(variant);
                }
            },
            [&yield] { yield(); },
            [this, &current] { return !current() || listStopped_ || ListBox1Items->full(); });
    }
    if (!current() || (!done && !listStopped_ && !ListBox1Items->full())) {
        return false;
    }
    ListBox1Items->flush();
    voicingTotal_ = QString::fromStdString(engine::CountVoicing(CurrentPhrase.toStdU16String()));
    voicingRanked_ = reader != nullptr;
    GroupBox3->setTitle(voicingCaption());
    if (listStopped_) {
        if (reader != nullptr) {
            showBestRows();
        }
        showStopped(ListBox1Items->rowCount());
        return true;
    }
    if (ListBox1Items->full()) {
        Inform(this,
               QStringLiteral("バリエーションが多すぎるため、最初の%1件で一覧を打ち切りました。")
                   .arg(ListBox1Items->rowCount()),
               Icon::Information);
        if (!current()) {
            return false;  // another action took the lists while the message was up
        }
    }
    if (reader != nullptr) {
        showBestRows();
        return true;
    }
    const int row = ListBox1Items->find(CurrentPhrase);
    if (row >= 0) {
        const QModelIndex index = ListBox1Items->index(row);
        ListBox1->setCurrentIndex(index);
        ScrollWhenLaidOut(ListBox1, index, current);
    } else {
        ListBox1->clearSelection();
        ListBox1->setCurrentIndex(QModelIndex());
    }
    return true;
}

TForm1::ListRun::ListRun(TForm1& form) : form_(form) {
    ++form_.listsRunning_;
    form_.listStopped_ = false;
}

TForm1::ListRun::~ListRun() {
    --form_.listsRunning_;
}

void TForm1::stopList() {
    if (listsRunning_ > 0) {
        listStopped_ = true;
    }
}

void TForm1::showStopped(int count) {
    statusBar()->showMessage(
        QStringLiteral("一覧づくりを止めました（%1件まで並べました）").arg(count), kNoticeMs);
}

void TForm1::ListBox0DblClick() {
    const QList<QListWidgetItem*> selected = ListBox0->selectedItems();
    QPushButton* button = phraseButton(CurrentKind);
    if (selected.isEmpty() || button == nullptr) {
        return;
    }
    // A ranked filling shows its writing beside it; the filling itself is kept apart.
    const QVariant filling = selected.first()->data(Qt::UserRole);
    button->setText(filling.isValid() ? filling.toString() : selected.first()->text());
    button->click();
}

void TForm1::ListBox0KeyPress(QChar Key) {
    if (Key == QChar(13)) {
        ListBox0DblClick();
    }
}

void TForm1::PageControl1Change() {
    switch (PageControl1->currentIndex()) {
        case 0:
            GroupBox3->setTitle(countCaption(ListBox0->count()));
            break;
        case 1:
            GroupBox3->setTitle(voicingCaption());
            break;
        default:
            GroupBox3->setTitle(QStringLiteral("バリエーション"));
            break;
    }
}

void TForm1::showPage(int index) {
    // A page chosen by the program is no page change by the user.
    const QSignalBlocker blocker(PageControl1);
    PageControl1->setCurrentIndex(index);
}

void TForm1::placeListBox1() {
    if (Options.AutoFill) {
        MoveInto(ListBox1, TabSheet1);
        PageControl1->show();
    } else {
        MoveInto(ListBox1, GroupBox3);
        PageControl1->hide();
    }
}

void TForm1::setListActive(QWidget* list, bool active) {
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base,
                     QApplication::palette(list).color(active ? QPalette::Base : QPalette::Button));
    list->setPalette(palette);
    list->setEnabled(active);
}

void TForm1::setBold(QPushButton* button, bool bold) {
    QFont font = button->font();
    font.setBold(bold);
    button->setFont(font);
}

void TForm1::resetList0() {
    ListBox0->clear();
    setListActive(ListBox0, false);
}

void TForm1::resetList1() {
    voicingTotal_.clear();
    ListBox1Items->clear();
    setListActive(ListBox1, false);
}

// Recording a voicing variant in the palindrome file.

void TForm1::ListBox1DblClick() {
    const QModelIndexList selected = ListBox1->selectionModel()->selectedIndexes();
    if (selected.isEmpty() || !Form4) {
        return;
    }
    recordPhrase(ListBox1Items->text(selected.constFirst().row()));
}

void TForm1::recordPhrase(const QString& phrase, const QString& writing) {
    if (!Form4) {
        return;
    }
    if (Ask(this, RecordQuestion(phrase, Options.Addtop), Buttons::OkCancel) != Answer::Ok) {
        return;
    }
    // The record is made durable first; the writing for its last field (which may
    // wait for the dictionary) is added after. That field stays empty unless the user
    // asked for the writing there.
    Form4->recordLine(RecordLine(QDateTime::currentDateTime(), phrase) +
                      (Options.RecordWriting ? writing : QString()));
    if (Options.RecordWriting && writing.isEmpty()) {
        Form4->completeRecord(writingOf(phrase));
    }
}

void TForm1::ListBox1KeyPress(QChar Key) {
    if (Key == QChar(13)) {
        ListBox1DblClick();
    }
}

}  // namespace miramo::ui
