#pragma once

// The items of the voicing list. A long expansion delivers hundreds of thousands
// of variants one at a time; the model collects them and shows the collected ones
// in one batch when told to, so the view grows in a few large steps instead of one
// step per item. The letters are kept end to end in fixed-size blocks: half a
// million items take a few megabytes, and the store grows without ever copying
// what it already holds (a copy of one big buffer would stall the window).

#include <QAbstractListModel>
#include <QFont>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace miramo::ui {

class VariantListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit VariantListModel(QObject* parent = nullptr);

    // Returns the number of items the view shows (pending items not included).
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Returns an item's text for the display role.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Returns the index of a shown row. The view asks for every row each time it
    // lays the list out, so this skips the generic checks of the base class.
    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override;

    // Collects text as the next item, which shows after the next flush(); returns
    // false, keeping nothing, once the items would take more memory than the budget.
    bool append(std::u16string_view text);
    // Takes letters into the store as they are, without a copy (items end to end, as a
    // ranking holds them), and returns the number of their block for appendFrom; what
    // append collects later goes to blocks of its own. The letters count against the
    // budget from now on.
    std::uint32_t takeBlock(std::u16string&& letters);
    // Collects the length letters at offset in a block that takeBlock took as the next
    // item; false, keeping nothing, as append, once the budget is reached.
    bool appendFrom(std::uint32_t block, std::size_t offset, std::size_t length);
    // Returns whether an item was refused for want of memory since the last clear().
    bool full() const { return full_; }
    // Returns the memory the items take (their letters and their row records).
    std::size_t bytesUsed() const;
    // Sets the memory the items may take; the default is kDefaultBudgetBytes.
    void setBudget(std::size_t bytes) { budgetBytes_ = bytes; }
    // Shows every collected item at once (one row insertion).
    void flush();
    // Removes every item, shown and collected, and gives their memory back (to the
    // system, when they took kTrimBytes or more).
    void clear();

    // Returns the number of items collected but not shown yet.
    int pendingCount() const { return static_cast<int>(rows_.size()) - shown_; }
    // Returns the text of a shown or collected row.
    QString text(int row) const;
    // Returns the first shown row whose text equals text (Latin letters compared
    // without regard to case), or -1.
    int find(const QString& text) const;

    // Returns a note shown with an item (its words and their writing).
    using Annotator = std::function<QString(QStringView item)>;
    // Shows each row with the note annotator gives for it on a second line (none when
    // empty), and the whole as the row's tooltip. Notes are made for the rows the view
    // shows, when it first asks, and kept.
    void setAnnotator(Annotator annotator);

    // Marks a shown row (-1: none) in font with marker after its item: the row of the
    // candidate that was typed, among rows in another order. clear() unmarks.
    void setMark(int row, const QFont& font, const QString& marker);
    int markedRow() const { return markedRow_; }

    // Letters per block of the store (a longer item gets a block of its own).
    static constexpr std::size_t kBlockLetters = 32 * 1024;
    // What the items may take by default: the variants of a long phrase run into
    // hundreds of millions, far more than memory holds or a person reads, and the
    // list stops there instead of taking the program down (about 5.6 million
    // items of 18 letters).
    static constexpr std::size_t kDefaultBudgetBytes = 256u * 1024 * 1024;
    // From this size on, clear() gives the memory back to the system at once.
    static constexpr std::size_t kTrimBytes = 16u * 1024 * 1024;

private:
    struct Row {
        std::uint32_t block;   // the block that holds the item's letters
        std::uint32_t offset;  // where they begin in it
        std::uint32_t length;  // how many there are
    };

    // Returns a view of row's letters inside its block.
    QStringView letters(int row) const;
    // Collects a row, or refuses it (false) when the items with letterBytes more would
    // take more memory than the budget.
    bool addRow(const Row& row, std::size_t letterBytes);

    // The letters, end to end; a block never grows beyond the room it was made with,
    // so its letters never move.
    std::vector<std::u16string> blocks_;
    std::size_t used_ = 0;         // letters used in the last block
    std::size_t lastSize_ = 0;     // room of the last block
    std::deque<Row> rows_;         // every item, in delivery order
    int shown_ = 0;                // rows the view knows about
    std::size_t letterBytes_ = 0;  // the blocks' sizes together, in bytes
    std::size_t budgetBytes_ = kDefaultBudgetBytes;
    bool full_ = false;
    Annotator annotator_;
    mutable std::unordered_map<int, QString> notes_;  // the notes made so far, by row
    int markedRow_ = -1;
    QFont markFont_;
    QString marker_;

    // Returns the note of row, making it on first use (empty without an annotator).
    const QString& note(int row) const;
};

}  // namespace miramo::ui
