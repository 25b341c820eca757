#pragma once

// The items of the voicing list. A long expansion delivers hundreds of thousands
// of variants one at a time; the model collects them and shows the ones delivered
// since the last round of event processing in one batch, so the view grows in a
// few large steps instead of one step per item. The texts are kept end to end in
// one buffer, which keeps half a million items within a few megabytes.

#include <QAbstractListModel>
#include <QString>
#include <string>
#include <string_view>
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

    // Collects text as the next item; it shows after the next flush().
    void append(std::u16string_view text);
    // Shows every collected item at once (one row insertion).
    void flush();
    // Removes every item, shown and collected.
    void clear();

    // Returns the number of items collected but not shown yet.
    int pendingCount() const { return static_cast<int>(starts_.size()) - shown_; }
    // Returns the text of a shown or collected row.
    QString text(int row) const;
    // Returns the first shown row whose text equals text (Latin letters compared
    // without regard to case), or -1.
    int find(const QString& text) const;

private:
    // Returns a view of row's letters inside the buffer.
    QStringView letters(int row) const;

    std::u16string chars_;             // every item's letters, end to end
    std::vector<std::size_t> starts_;  // where each item begins in chars_
    int shown_ = 0;                    // rows the view knows about
};

}  // namespace miramo::ui
