#pragma once

// The list of 回文さがし: the palindromes found, best first, each row with the
// palindromes of its idea that read worse (its alternatives) as child rows, shown
// with "ほかN件" and opened with → or a click on the arrow. While results arrive the
// current row is the best one, until the user moves it; from then on it is the
// user's palindrome wherever it moves, and when that one is replaced by a better
// reading (or by itself with more alternatives), the cursor goes with it.

#include <QHash>
#include <QString>
#include <QTreeWidget>
#include <vector>

#include "search.h"

namespace miramo::ui {

class PalindromeTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit PalindromeTree(QWidget* parent = nullptr);

    // Where a row holds its palindrome's kana and writing (column 0).
    static constexpr int kKanaRole = Qt::UserRole;
    static constexpr int kWritingRole = Qt::UserRole + 1;

    // Puts each palindrome, in the order found, at its place by cost, in place of the
    // rows it replaces (an opened row stays open).
    void take(std::vector<reading::Palindrome> found);
    // Empties the list; the next result is current again until the user moves.
    void empty();
    // Returns the number of palindromes listed (alternatives not counted).
    int count() const { return topLevelItemCount(); }
    // Returns the palindrome of a row (an alternative's own), and its writing.
    static QString KanaOf(const QTreeWidgetItem* item);
    static QString WritingOf(const QTreeWidgetItem* item);
    // Returns the row of the palindrome kana among the listed ones, or null.
    QTreeWidgetItem* rowOf(const QString& kana) const { return rows_.value(kana); }
    // Returns whether the user has moved the current row since the list was emptied.
    bool userMoved() const { return userMoved_; }

protected:
    // A click on a row chooses it, even the current one.
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Makes item current without counting it as the user's move.
    void place(QTreeWidgetItem* item);

    std::vector<int> costs_;  // of the listed palindromes, best first
    QHash<QString, QTreeWidgetItem*> rows_;
    bool placing_ = false;    // the list, not the user, is changing the current row
    bool userMoved_ = false;  // the user chose a row
};

}  // namespace miramo::ui
