/*
 * Keeps a list of palindromes sorted by cost while batches arrive, and decides after each batch
 * which row is current. take() does the main work: costs_ runs parallel to the top-level rows,
 * index for index, and rows_ finds a top-level row by its kana, so the rows, costs_ and rows_ have
 * to change together. The placing_ flag is up while the list changes itself, so that the signal
 * handler counts only other changes of the current row as the user's.
 */
#include "palindrometree.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>

namespace miramo::ui {

namespace {

QString Writing(const std::vector<reading::Word>& words) {
    return QString::fromStdU16String(reading::JoinWritings(words, u""));
}

// The new item has no parent; the caller has to put it into the tree. Kana and writing are also
// stored under roles in column 0, where KanaOf and WritingOf read them.
QTreeWidgetItem* Row(const engine::Text& kana, const std::vector<reading::Word>& words) {
    const QString shown = QString::fromStdU16String(kana);
    const QString writing = Writing(words);
    auto* item = new QTreeWidgetItem({shown, writing});
    item->setData(0, PalindromeTree::kKanaRole, shown);
    item->setData(0, PalindromeTree::kWritingRole, writing);
    return item;
}

}  // namespace

PalindromeTree::PalindromeTree(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("回文"), QStringLiteral("書き方"), QStringLiteral("似た形")});
    // Rows of one line each, and columns that never measure every row.
    setUniformRowHeights(true);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setStretchLastSection(true);
    header()->resizeSection(0, 190);
    header()->resizeSection(1, 190);
    // A double-click records the row it is on; → and ← open and close a row's
    // alternatives, as the arrow beside it does.
    setExpandsOnDoubleClick(false);
    setToolTip(QStringLiteral(
        "ダブルクリックか Enter で記録します。「ほかN件」の行は → で似た形（濁点や小さいかな"
        "だけが違うものなど）を開き、← で閉じます"));
    connect(this, &QTreeWidget::currentItemChanged, this, [this] {
        if (!placing_) {
            userMoved_ = true;
        }
    });
}

QString PalindromeTree::KanaOf(const QTreeWidgetItem* item) {
    return item != nullptr ? item->data(0, kKanaRole).toString() : QString();
}

QString PalindromeTree::WritingOf(const QTreeWidgetItem* item) {
    return item != nullptr ? item->data(0, kWritingRole).toString() : QString();
}

// Pressing the row that is already current changes nothing and so emits no currentItemChanged; the
// choice is noted here instead. A press on the empty area does not count.
void PalindromeTree::mousePressEvent(QMouseEvent* event) {
    if (itemAt(event->position().toPoint()) != nullptr) {
        userMoved_ = true;
    }
    QTreeWidget::mousePressEvent(event);
}

void PalindromeTree::place(QTreeWidgetItem* item) {
    placing_ = true;
    setCurrentItem(item);
    placing_ = false;
}

// clear() deletes the items, so the pointers in rows_ must go with it. It can also change the
// current row, hence the flag around it.
void PalindromeTree::empty() {
    placing_ = true;
    clear();
    placing_ = false;
    rows_.clear();
    costs_.clear();
    userMoved_ = false;
}

void PalindromeTree::take(std::vector<reading::Palindrome> found) {
    if (found.empty()) {
        return;
    }
    // The user's palindrome: while its row stays it stays current by itself; a row
    // that replaces it takes the cursor (onto the same palindrome among its
    // alternatives when it is there).
    QTreeWidgetItem* cursor = userMoved_ ? currentItem() : nullptr;
    // Copied now, because the item may be deleted in the loop below.
    const QString cursorKana = KanaOf(cursor);
    bool cursorMoves = false;
    placing_ = true;
    for (reading::Palindrome& palindrome : found) {
        bool takesCursor = false;
        bool opened = false;
        for (const engine::Text& replaced : palindrome.replaces) {
            // Only top-level rows are in rows_, so a kana that is listed just as an alternative,
            // or not at all, gives null and is skipped.
            QTreeWidgetItem* old = rows_.take(QString::fromStdU16String(replaced));
            if (old == nullptr) {
                continue;
            }
            // Deleting a row deletes its children too, so the cursor pointer is dropped whether it
            // stands on the row or on one of its alternatives.
            if (cursor != nullptr && (cursor == old || cursor->parent() == old)) {
                takesCursor = true;
                cursor = nullptr;
            }
            opened = opened || old->isExpanded();
            const int row = indexOfTopLevelItem(old);
            delete takeTopLevelItem(row);
            costs_.erase(costs_.begin() + row);
        }
        // Equal costs keep their order of arrival: with costs 3, 5, 5, 8 a new 5 goes to row 3,
        // after the other fives. The row is worked out before the insert, which invalidates the
        // iterator.
        const auto at = std::upper_bound(costs_.begin(), costs_.end(), palindrome.cost);
        const int row = static_cast<int>(at - costs_.begin());
        costs_.insert(at, palindrome.cost);
        QTreeWidgetItem* item = Row(palindrome.kana, palindrome.words);
        for (const reading::Alternative& alternative : palindrome.alternatives) {
            item->addChild(Row(alternative.kana, alternative.words));
        }
        if (!palindrome.alternatives.empty()) {
            item->setText(2, QStringLiteral("ほか%1件").arg(palindrome.alternatives.size()));
        }
        insertTopLevelItem(row, item);
        rows_.insert(KanaOf(item), item);
        // Expanding works only once the item is in the tree.
        if (opened) {
            item->setExpanded(true);
        }
        // A later palindrome of the same batch may replace this row in turn; the cursor then moves
        // on again, still looking for the kana it started from.
        if (takesCursor) {
            cursor = item;
            for (int i = 0; i < item->childCount(); ++i) {
                if (KanaOf(item->child(i)) == cursorKana) {
                    cursor = item->child(i);
                    if (!opened) {
                        item->setExpanded(true);
                    }
                    break;
                }
            }
            cursorMoves = true;
        }
    }
    placing_ = false;
    if (!userMoved_) {
        // The best row is the current one and in view, until the user picks another.
        place(topLevelItem(0));
        scrollToTop();
    } else if (cursorMoves && cursor != nullptr) {
        place(cursor);
    }
}

}  // namespace miramo::ui
