// The lists best first (よく読める順): the dictionary reads every variant, the
// lists show the ones that read as Japanese first, each with its words written
// with kanji, and a recorded palindrome may take that writing along.
//
// The dictionary opens at the first ranking, in a worker thread; the window keeps
// processing its events meanwhile, as it does while a list is filled. The voicing
// list shows the best rows at once (a search that does not visit the other
// variants), then every variant ranked.

#include <QCheckBox>
#include <QGroupBox>
#include <QListView>
#include <QListWidget>
#include <QStatusBar>
#include <QTabWidget>

#include "readingservice.h"
#include "tform1.h"
#include "uiyield.h"
#include "variantlistmodel.h"

namespace miramo::ui {

namespace {

// The rows the voicing list shows before the whole ranking is done.
constexpr std::size_t kFirstRows = 100;
// The best rows shown for a candidate with more variants than can be ranked at once.
constexpr std::size_t kBestRowsOnly = 1000;
// What follows the typed candidate in its row of a ranked list.
const QString kTypedMarker = QStringLiteral("　◀ 入力");
// How long the status bar says where the typed candidate was ranked.
constexpr int kTypedNoticeMs = 10000;
// Rows appended between two yields while the ranked list fills.
constexpr std::size_t kRowsPerYield = 1024;
// What separates a filling from its writing in the blank list.
const QString kNoteSeparator = QStringLiteral("　");

QString Writing(const reading::Reader& reader, QStringView phrase, const QString& separator) {
    const reading::Reading read = reader.Read(phrase.toString().toStdU16String());
    return QString::fromStdU16String(reading::JoinWritings(read.words, separator.toStdU16String()));
}

}  // namespace

void TForm1::setUpReading() {
    CheckBox1->setChecked(Options.ReadingOrder);
    RecordWriting1->setChecked(Options.RecordWriting);
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm1::CheckBox1Click);
    if (!ReadingService::Installed()) {
        // Where the feature would be, the package that brings it.
        CheckBox1->setEnabled(false);
        CheckBox1->setText(QStringLiteral("よく読める順（辞書 %1 が要ります）")
                               .arg(QString::fromLatin1(reading::kDictionaryPackage)));
        CheckBox1->setToolTip(ReadingService::MissingText());
        RecordWriting1->setEnabled(false);
    }
}

void TForm1::CheckBox1Click() {
    Options.ReadingOrder = CheckBox1->isChecked();
    refillActiveList();
}

void TForm1::RecordWriting1Click() {
    Options.RecordWriting = RecordWriting1->isChecked();
}

void TForm1::refillActiveList() {
    if (CurrentKind == 0) {
        return;
    }
    if (PageControl1->isVisible() && PageControl1->currentIndex() == 0 && ListBox0->isEnabled()) {
        fillBlankList();
    } else if (ListBox1->isEnabled()) {
        fillVoicingList();
    }
}

const reading::Reader* TForm1::rankingReader(UiYield& yield) {
    if (!Options.ReadingOrder || !CheckBox1->isEnabled()) {
        return nullptr;
    }
    // A candidate longer than the reading layer ranks within its memory and time is
    // listed in its own order, and the status bar says why.
    if (static_cast<std::size_t>(CurrentPhrase.size()) > reading::kMostRankedLetters) {
        statusBar()->showMessage(
            QStringLiteral("よく読める順は %1 文字までの候補に使えます（この候補は %2 "
                           "文字）。元の順に並べます")
                .arg(reading::kMostRankedLetters)
                .arg(CurrentPhrase.size()));
        return nullptr;
    }
    const reading::Reader* reader = reading_->reader([&yield] { yield.now(); });
    if (reader == nullptr) {
        statusBar()->showMessage(reading_->error().isEmpty()
                                     ? ReadingService::MissingText()
                                     : ReadingService::MissingText() + QStringLiteral("：") +
                                           reading_->error());
    }
    return reader;
}

bool TForm1::rankVoicingList(const reading::Reader& reader, const std::function<bool()>& current,
                             UiYield& yield) {
    const reading::Reader* annotating = &reader;
    ListBox1Items->setAnnotator([annotating](QStringView variant) {
        return Writing(*annotating, variant, QStringLiteral("／"));
    });
    const engine::Text phrase = CurrentPhrase.toStdU16String();
    const auto yieldHook = [&yield] { yield(); };
    const auto stop = [&current] { return !current(); };
    const bool every = reading::RanksEvery(phrase);

    // The best rows first, found without visiting the other variants.
    std::size_t shown = 0;
    const bool headDone = reader.Rank(
        phrase, every ? kFirstRows : kBestRowsOnly,
        [&](const reading::Reading& ranked) {
            if (current()) {
                ListBox1Items->append(ranked.phrase);
                ++shown;
            }
        },
        yieldHook, stop);
    if (!headDone || !current()) {
        return false;
    }
    yield.now();
    if (!every || !current()) {
        return current();
    }
    // Then every variant: the first rows come out the same, the rest follow them.
    reading::Reader::RankedList list;
    if (!reader.RankEvery(phrase, list, yieldHook, stop) || !current()) {
        return false;
    }
    // The list's letters become the store's own, not copied: the rows point into them.
    const std::uint32_t block = ListBox1Items->takeBlock(std::move(list.letters));
    for (std::size_t i = shown; i < list.size(); ++i) {
        if (!ListBox1Items->appendFrom(block, std::size_t{list.order[i].second} * list.length,
                                       list.length)) {
            break;  // the memory budget is reached: the best rows stay
        }
        if ((i - shown) % kRowsPerYield == kRowsPerYield - 1) {
            yield();
            if (!current()) {
                return false;
            }
        }
    }
    return true;
}

QString TForm1::voicingCaption() const {
    const int rows = ListBox1Items->rowCount();
    if (voicingTotal_.isEmpty() || voicingTotal_ == QString::number(rows)) {
        return countCaption(rows);
    }
    return partCaption(rows, voicingTotal_, voicingRanked_);
}

void TForm1::showBestRows() {
    // The best row in view and current, whatever was chosen before; the typed
    // candidate keeps its place in the ranking, in bold with a marker.
    const int typed = ListBox1Items->find(CurrentPhrase);
    QFont bold = ListBox1->font();
    bold.setBold(true);
    ListBox1Items->setMark(typed, bold, kTypedMarker);
    if (ListBox1Items->rowCount() > 0) {
        ListBox1->setCurrentIndex(ListBox1Items->index(0));
    }
    ListBox1->scrollToTop();
    const int rows = ListBox1Items->rowCount();
    if (typed >= 0) {
        statusBar()->showMessage(QStringLiteral("入力した候補「%1」は %2 位です（太字の行）")
                                     .arg(CurrentPhrase)
                                     .arg(typed + 1),
                                 kTypedNoticeMs);
    } else if (voicingTotal_ != QString::number(rows)) {
        statusBar()->showMessage(QStringLiteral("入力した候補「%1」は上位%2件に入っていません")
                                     .arg(CurrentPhrase)
                                     .arg(rows),
                                 kTypedNoticeMs);
    } else {
        statusBar()->clearMessage();
    }
}

void TForm1::rankBlankList(const reading::Reader& reader) {
    std::vector<engine::Text> fillings;
    fillings.reserve(static_cast<std::size_t>(ListBox0->count()));
    for (int i = 0; i < ListBox0->count(); ++i) {
        fillings.push_back(ListBox0->item(i)->text().toStdU16String());
    }
    const std::vector<reading::Reading> ranked = reader.RankList(fillings);
    ListBox0->setSortingEnabled(false);
    ListBox0->clear();
    for (const reading::Reading& r : ranked) {
        const QString filling = QString::fromStdU16String(r.phrase);
        auto* item = new QListWidgetItem(filling + kNoteSeparator +
                                         QString::fromStdU16String(reading::JoinWritings(r.words)));
        item->setData(Qt::UserRole, filling);
        ListBox0->addItem(item);
    }
}

QString TForm1::writingOf(const QString& phrase) {
    if (!Options.RecordWriting || !CheckBox1->isEnabled()) {
        return {};
    }
    if (static_cast<std::size_t>(phrase.size()) > reading::kMostRankedLetters) {
        return {};
    }
    UiYield yield;
    const reading::Reader* reader = reading_->reader([&yield] { yield.now(); });
    return reader != nullptr ? Writing(*reader, phrase, QString()) : QString();
}

}  // namespace miramo::ui
