/*
 * Searches palindromes for a typed word on a worker thread and lists them while the search is
 * still running. search() ends the previous worker and starts a new one with a fresh Shared; the
 * worker fills that under its mutex, and takeResults(), called by a timer on the window's thread,
 * moves the finds into the lists and closes the search. Dictionary has no lock: it relies on
 * search() joining the old worker before it starts the next. Stopping is only a request through
 * stopping_, which the worker's stop check reads. Recording a palindrome and sending a half leave
 * the window as signals.
 */
#include "findwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <mutex>

#include "errorreason.h"
#include "fonts.h"
#include "palindrometree.h"
#include "processmemory.h"
#include "reading.h"
#include "search.h"
#include "uiyield.h"
#include "windowplace.h"

namespace miramo::ui {

namespace {

// How often the window takes what the worker found, and how many rows at most each time.
constexpr int kDrainMs = 40;
// Bounds the time one tick spends adding rows, so that the window stays responsive: 100 rows every
// 40 ms is at most 2,500 a second, and 250 waiting rows take three ticks.
constexpr std::size_t kRowsPerDrain = 100;

}  // namespace

// The dictionary of the worker: opened by the first search, used by one worker at a time.
struct FindWindow::Dictionary {
    std::shared_ptr<const reading::Reader> reader;  // the one the main window reads with too
    // Built from *reader and declared after it, so that it is destroyed first. Kept between
    // searches, which makes the first search the slow one.
    std::unique_ptr<reading::WordTable> table;
};

// What the worker hands to the window.
struct FindWindow::Shared {
    std::mutex mutex;
    // Holds the palindromes the window has not taken yet: the worker appends at the end, the
    // window takes from the front, so the order of finding is kept.
    std::vector<reading::Palindrome> found;
    std::vector<reading::ReversedWord> reversed;
    // Set once by the worker and cleared by takeResults() when it takes the list, so the words are
    // added a single time.
    bool reversedReady = false;
    // The worker's last word, set together with end and message; neither of those means anything
    // before it is true.
    bool done = false;
    // Stays true once set; until then the status line keeps the text that search() or stop() put
    // there.
    bool dictionaryReady = false;
    reading::FindEnd end = reading::FindEnd::Exhausted;
    QString message;  // why nothing could be searched, or nothing was found
};

FindWindow::FindWindow(QWidget* parent)
    : QMainWindow(parent), dictionary_(std::make_shared<Dictionary>()) {
    setObjectName(QStringLiteral("FindWindow"));
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_QuitOnClose, false);  // closing it only hides it
    setWindowTitle(QStringLiteral("回文さがし"));
    setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* row = new QHBoxLayout();
    auto* label = new QLabel(QStringLiteral("言葉(&W):"), central);
    WordEdit = new QLineEdit(central);
    WordEdit->setObjectName(QStringLiteral("WordEdit"));
    WordEdit->setPlaceholderText(QStringLiteral("例: たけやぶ"));
    WordEdit->setAccessibleName(QStringLiteral("探す言葉"));
    // Lets the label's Alt+W move the focus to the edit box, since a label cannot take it itself.
    label->setBuddy(WordEdit);
    SearchButton = new QPushButton(QStringLiteral("探す(&F)"), central);
    StopButton = new QPushButton(QStringLiteral("止める(&T)"), central);
    StopButton->setEnabled(false);
    row->addWidget(label);
    row->addWidget(WordEdit, 1);
    row->addWidget(SearchButton);
    row->addWidget(StopButton);
    layout->addLayout(row);

    auto* statusRow = new QHBoxLayout();
    Progress = new QProgressBar(central);
    Progress->setRange(0, 0);  // a search does not know how far it is: it shows that it runs
    Progress->setMaximumWidth(120);
    Progress->setVisible(false);
    Status = new QLabel(central);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setWordWrap(true);
    statusRow->addWidget(Progress);
    statusRow->addWidget(Status, 1);
    layout->addLayout(statusRow);

    Pages = new QTabWidget(central);
    Results = new PalindromeTree(Pages);
    Results->setObjectName(QStringLiteral("Results"));
    Results->setAccessibleName(QStringLiteral("見つかった回文"));
    Results->setFont(JapaneseFont(QStringLiteral("ＭＳ ゴシック"), 14, true));
    Reversed = new QTreeWidget(Pages);
    Reversed->setObjectName(QStringLiteral("Reversed"));
    Reversed->setAccessibleName(QStringLiteral("逆さ言葉"));
    Reversed->setRootIsDecorated(false);
    Reversed->setHeaderLabels({QStringLiteral("読み"), QStringLiteral("書き方"),
                               QStringLiteral("逆さの読み"), QStringLiteral("逆さの書き方")});
    Reversed->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Reversed->setToolTip(QStringLiteral(
        "ダブルクリックか Enter で、その言葉と逆さの言葉を両端に置く回文をさがします"));
    Pages->addTab(Results, QStringLiteral("回文(&1)"));
    Pages->addTab(Reversed, QStringLiteral("逆さ言葉(&2)"));
    layout->addWidget(Pages, 1);

    auto* buttons = new QHBoxLayout();
    RecordButton = new QPushButton(QStringLiteral("回文ファイルに記録(&R)"), central);
    SendButton = new QPushButton(QStringLiteral("半分を入力欄へ(&S)"), central);
    RecordButton->setToolTip(QStringLiteral(
        "選んだ回文を回文ファイルに記録します（ダブルクリックか Enter でも記録します）"));
    PairButton = new QPushButton(QStringLiteral("この組で回文をさがす(&K)"), central);
    PairButton->setToolTip(
        QStringLiteral("選んだ言葉を一方の端に、逆さの言葉をもう一方の端に置く回文をさがします"
                       "（さけ／けさ → けさのさけ。ダブルクリックか Enter でもさがします）"));
    // The word at one end of each palindrome, its mirror at the other.
    EndsBox = new QCheckBox(QStringLiteral("言葉を両端に(&E)"), central);
    EndsBox->setToolTip(QStringLiteral(
        "言葉を回文の一方の端に、逆から読んだ言葉をもう一方の端に、どちらも一つの言葉として"
        "置きます。「さけ／けさ」のように ／ の後に逆の端の言葉も決められます"));
    // Rude or vulgar words stay out of the results unless the user asks for them.
    VulgarBox = new QCheckBox(QStringLiteral("下品な言葉も(&V)"), central);
    VulgarBox->setToolTip(
        QStringLiteral("単語リストが下品・卑猥とする言葉を含む回文も探します（次の検索から）"));
    buttons->addWidget(EndsBox);
    buttons->addWidget(VulgarBox);
    buttons->addStretch(1);
    buttons->addWidget(RecordButton);
    buttons->addWidget(PairButton);
    buttons->addWidget(SendButton);
    layout->addLayout(buttons);
    setCentralWidget(central);

    auto* closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // While a search runs, Esc asks it to stop and leaves the window open; once the search has
    // ended, Esc closes the window.
    connect(escape, &QShortcut::activated, this, [this] {
        if (searching()) {
            stop();
        } else {
            close();
        }
    });

    // Signals are connected only after every widget exists: adding the first tab already changes
    // the current page, and updateCommands() uses buttons that are created after the tabs.
    drain_ = new QTimer(this);
    drain_->setInterval(kDrainMs);
    connect(drain_, &QTimer::timeout, this, &FindWindow::takeResults);
    connect(SearchButton, &QPushButton::clicked, this, &FindWindow::search);
    connect(WordEdit, &QLineEdit::returnPressed, this, &FindWindow::search);
    connect(StopButton, &QPushButton::clicked, this, &FindWindow::stop);
    connect(Results, &QTreeWidget::itemActivated, this, &FindWindow::recordCurrent);
    connect(Reversed, &QTreeWidget::itemActivated, this, &FindWindow::searchPair);
    connect(Reversed, &QTreeWidget::currentItemChanged, this, &FindWindow::updateCommands);
    connect(RecordButton, &QPushButton::clicked, this, &FindWindow::recordCurrent);
    connect(PairButton, &QPushButton::clicked, this, &FindWindow::searchPair);
    connect(SendButton, &QPushButton::clicked, this, &FindWindow::sendCurrent);
    connect(Pages, &QTabWidget::currentChanged, this, &FindWindow::updateCommands);
    // No signal announces the starting state, so the buttons are brought in line with the first
    // page here.
    updateCommands();
    resize(560, 460);
}

// The stop request must come before the join, or closing the program would wait for the whole
// search. The join cannot be left out: the worker reads stopping_ inside this object, and
// destroying a std::thread that is still joinable terminates the program.
FindWindow::~FindWindow() {
    stopping_ = true;
    joinWorker();
}

void FindWindow::showWindow(QWidget* mainWindow) {
    // Placed once only, so that a window the user has moved reopens where it was left. A call
    // without a main window leaves placed_ false, and a later call can still centre it.
    if (!placed_ && mainWindow != nullptr) {
        placed_ = true;
        CentreOver(this, mainWindow);
    }
    // show() alone would leave a minimized window minimized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    WordEdit->setFocus();
}

// Rounds up, so that the middle letter of an odd palindrome belongs to the half: たけやぶやけた has 7
// letters, (7 + 1) / 2 = 4, which gives たけやぶ; 6 letters give 3.
QString FindWindow::HalfOf(const QString& palindrome) {
    return palindrome.left((palindrome.size() + 1) / 2);
}

void FindWindow::showMessage(const QString& text) {
    Status->setText(text);
}

// Blocks until the worker returns, so a caller that does not know it is finishing sets stopping_
// first. The check is needed because joining a thread that was never started, or was joined
// before, throws.
void FindWindow::joinWorker() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

// Only asks, without waiting. The timer keeps running, so rows found before the worker notices are
// still listed, and takeResults() ends the search as usual.
void FindWindow::stop() {
    if (searching()) {
        stopping_ = true;
        StopButton->setEnabled(false);
        showMessage(QStringLiteral("止めています…"));
    }
}

// Turns the current row into a search with both ends fixed: the reading さけ and the reversed
// reading けさ become さけ／けさ. The text and the check box must both be set before search(), which
// reads them from the widgets. pair must not be used after that call, because search() clears the
// list that owns it.
void FindWindow::searchPair() {
    const QTreeWidgetItem* pair = Reversed->currentItem();
    if (Pages->currentWidget() != Reversed || pair == nullptr) {
        return;
    }
    WordEdit->setText(pair->text(0) + QStringLiteral("／") + pair->text(2));
    EndsBox->setChecked(true);
    Pages->setCurrentWidget(Results);
    // The best result current in the list: Enter records it.
    Results->setFocus();
    search();
}

// Takes the word and the two check boxes once, at the start; the worker gets copies, so later
// changes in the window count from the next search. A search replaced by a newer one before its
// end emits no searchEnded.
void FindWindow::search() {
    engine::Text problem;
    reading::FindLimits limits;
    limits.results = kMostResults;
    limits.time = std::chrono::seconds(kSecondsPerSearch);
    limits.vulgar = VulgarBox->isChecked();
    limits.atEnds = EndsBox->isChecked();
    const engine::Text typed = WordEdit->text().toStdU16String();
    // Either call returns nothing for a word it refuses and leaves the reason in problem.
    // limits.mirror is passed in here, so the worker's copy of limits has to be made afterwards.
    const std::optional<engine::Text> word =
        limits.atEnds ? reading::PrepareEnds(typed, limits.mirror, problem)
                      : reading::PrepareFragment(typed, problem);
    // A search still running ends first (it looks at the stop request every few
    // milliseconds); its late results go with its shared state. The lists are
    // emptied, a word refused too: what they held belongs to another word.
    stopping_ = true;
    joinWorker();
    drain_->stop();
    shared_.reset();
    finished_ = true;
    Progress->setVisible(false);
    StopButton->setEnabled(false);
    Results->empty();
    Reversed->clear();
    updateCommands();
    if (!word) {
        showMessage(QString::fromStdU16String(problem));
        Q_EMIT searchEnded();
        return;
    }
    // Cleared only after the join above: the old worker watches this same flag and could miss the
    // request and run on.
    stopping_ = false;
    finished_ = false;
    shared_ = std::make_shared<Shared>();
    Progress->setVisible(true);
    StopButton->setEnabled(true);
    // Reading table without a lock is sound at this point, as the old worker was joined and the
    // new one has not started.
    showMessage(dictionary_->table ? QStringLiteral("探しています…")
                                   : QStringLiteral("辞書を開いています…"));
    // The worker captures these pointers rather than the window, so its Shared and Dictionary live
    // as long as it needs them. The flag is reached by a plain pointer into the window, which is
    // why the destructor has to join.
    const std::shared_ptr<Shared> shared = shared_;
    const std::shared_ptr<Dictionary> dictionary = dictionary_;
    std::atomic<bool>* stopping = &stopping_;
    // Esc, or the program's end (a signal, the session ending), stops every stage.
    const engine::StopRequest stop = [stopping] { return stopping->load() || EndRequested(); };
    // Runs in stages: open the reader, build the table, find the reversed words, then the
    // palindromes. It must not touch a widget, since Qt's widgets belong to the window's thread;
    // everything for the window goes through shared.
    worker_ = std::thread([shared, dictionary, stop, limits, fragment = *word] {
        // Sets all three fields under one lock, so the window cannot see done with an outdated
        // message. Every way out of the worker has to call it, or the timer would wait for done
        // without end.
        const auto finish = [&shared](reading::FindEnd end, const QString& message) {
            const std::lock_guard<std::mutex> lock(shared->mutex);
            shared->end = end;
            shared->message = message;
            shared->done = true;
        };
        // A failed opening leaves reader null, so the next search tries again instead of keeping
        // the failure.
        if (!dictionary->reader) {
            reading::DictionaryError error;
            dictionary->reader = reading::Reader::Shared(reading::DictionaryFolder(), error);
            if (!dictionary->reader) {
                finish(reading::FindEnd::Exhausted,
                       QStringLiteral("%1。パッケージ %2 を入れると探せます。")
                           .arg(platform::DictionaryFailure(error),
                                QString::fromLatin1(reading::kDictionaryPackage)));
                return;
            }
        }
        if (!dictionary->table) {
            dictionary->table = std::make_unique<reading::WordTable>(*dictionary->reader);
        }
        {
            // The search itself runs before the lock is taken; holding the mutex through it would
            // block the window's next tick.
            std::vector<reading::ReversedWord> reversed =
                reading::FindReversed(*dictionary->table, fragment, kMostReversed, stop);
            const std::lock_guard<std::mutex> lock(shared->mutex);
            shared->reversed = std::move(reversed);
            shared->reversedReady = true;
            shared->dictionaryReady = true;
        }
        // Counted separately because found shrinks whenever the window takes rows; an empty found
        // does not mean that nothing was found.
        std::size_t count = 0;
        const reading::FindEnd end = reading::FindPalindromes(
            *dictionary->table, fragment,
            [&](reading::Palindrome&& palindrome) {
                const std::lock_guard<std::mutex> lock(shared->mutex);
                shared->found.push_back(std::move(palindrome));
                ++count;
                return true;
            },
            limits, stop);
        // The search's partial palindromes, millions of small pieces, are no longer
        // needed while the window shows what it found.
        platform::ReturnFreedMemory();
        // The explanation is worked out only for a search that found nothing and was not stopped,
        // and before finish() takes the lock. An empty message tells takeResults() to word the
        // result from end and the count.
        finish(end, count == 0 && end != reading::FindEnd::Stopped
                        ? QString::fromStdU16String(
                              reading::NothingFoundText(*dictionary->table, fragment, stop, limits))
                        : QString());
    });
    drain_->start();
}

// Moves one portion from the worker to the lists and, when nothing is left to come, closes the
// search. The lock covers only the moves; the rows are built after it, so that the worker is not
// held up by the widgets.
void FindWindow::takeResults() {
    if (!shared_) {
        return;
    }
    std::vector<reading::Palindrome> found;
    std::vector<reading::ReversedWord> reversed;
    bool done = false;
    reading::FindEnd end = reading::FindEnd::Exhausted;
    QString message;
    bool dictionaryReady = false;
    {
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        const std::size_t take = std::min(shared_->found.size(), kRowsPerDrain);
        found.assign(
            std::make_move_iterator(shared_->found.begin()),
            std::make_move_iterator(shared_->found.begin() + static_cast<std::ptrdiff_t>(take)));
        shared_->found.erase(shared_->found.begin(),
                             shared_->found.begin() + static_cast<std::ptrdiff_t>(take));
        if (shared_->reversedReady) {
            reversed = std::move(shared_->reversed);
            shared_->reversedReady = false;
        }
        // Tested after the erase, so the search is not closed while rows wait: with 150 left after
        // the worker's end, the first tick takes 100 and goes on, the second takes 50 and
        // finishes.
        done = shared_->done && shared_->found.empty();
        end = shared_->end;
        message = shared_->message;
        dictionaryReady = shared_->dictionaryReady;
    }
    for (const reading::ReversedWord& word : reversed) {
        // The columns follow the header labels. searchPair() reads columns 0 and 2 and
        // sendCurrent() column 0, so a change of order has to be made there too.
        auto* item = new QTreeWidgetItem({QString::fromStdU16String(word.reading),
                                          QString::fromStdU16String(word.writing),
                                          QString::fromStdU16String(word.reversedReading),
                                          QString::fromStdU16String(word.reversedWriting)});
        Reversed->addTopLevelItem(item);
    }
    Results->take(std::move(found));
    // Asked after take(), so that the number includes the rows of this tick.
    const QString count = QStringLiteral("%1件").arg(Results->count());
    if (!done) {
        if (dictionaryReady) {
            showMessage(stopping_ ? QStringLiteral("止めています…")
                                  : QStringLiteral("探しています… %1").arg(count));
        }
        return;
    }
    drain_->stop();
    // The worker has already set done, its last step, so this wait is short.
    joinWorker();
    finished_ = true;
    Progress->setVisible(false);
    StopButton->setEnabled(false);
    // A message means that the dictionary did not open or nothing was found; it goes first because
    // end would only give a count of zero.
    if (!message.isEmpty()) {
        showMessage(message);
    } else {
        switch (end) {
            case reading::FindEnd::Exhausted:
                showMessage(QStringLiteral("%1見つかりました（探し終えました）").arg(count));
                break;
            case reading::FindEnd::Limit:
                // The results, the time or the room for partial palindromes ran out.
                showMessage(QStringLiteral("%1見つかりました（%2件、%3秒、探す範囲のどれかの"
                                           "上限で打ち切りました）")
                                .arg(count)
                                .arg(kMostResults)
                                .arg(kSecondsPerSearch));
                break;
            case reading::FindEnd::Stopped:
                showMessage(QStringLiteral("%1見つかりました（止めました）").arg(count));
                break;
        }
    }
    Q_EMIT searchEnded();
}

// Recording needs the palindrome page, a pair search a current row on the other page. The send
// button stays enabled because sendCurrent() serves both pages; only its tooltip changes.
void FindWindow::updateCommands() {
    const bool palindromes = Pages->currentWidget() == Results;
    RecordButton->setEnabled(palindromes);
    PairButton->setEnabled(!palindromes && Reversed->currentItem() != nullptr);
    SendButton->setToolTip(palindromes
                               ? QStringLiteral("選んだ回文の前半をメインウィンドウの入力欄に入れ、"
                                                "候補とバリエーションを作ります")
                               : QStringLiteral("選んだ言葉の読みをメインウィンドウの入力欄に入れま"
                                                "す（偶数句が言葉と逆さ言葉の回文です）"));
}

void FindWindow::recordCurrent() {
    if (Pages->currentWidget() != Results) {
        return;
    }
    const QTreeWidgetItem* item = Results->currentItem();
    // The record button depends on the page alone, so it can be pressed while the list has no
    // current row.
    if (item == nullptr) {
        return;
    }
    Q_EMIT recordRequested(PalindromeTree::KanaOf(item), PalindromeTree::WritingOf(item));
}

void FindWindow::sendCurrent() {
    if (Pages->currentWidget() == Reversed) {
        const QTreeWidgetItem* word = Reversed->currentItem();
        if (word != nullptr) {
            // A word is sent whole, not halved: as a half, さけ gives the even palindrome さけけさ, the
            // word followed by its reverse.
            Q_EMIT halfRequested(word->text(0));
        }
        return;
    }
    const QTreeWidgetItem* item = Results->currentItem();
    if (item == nullptr) {
        return;
    }
    Q_EMIT halfRequested(HalfOf(PalindromeTree::KanaOf(item)));
}

// Does not wait for the worker: the window hides at once, and the timer still takes the last
// results and ends the search while it is hidden.
void FindWindow::closeEvent(QCloseEvent* event) {
    stop();
    event->accept();
}

}  // namespace miramo::ui
