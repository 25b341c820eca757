/*
 * Keeps list items as runs of UTF-16 letters in shared blocks and shows them to a Qt view in
 * batches. Letters are either copied in by append or adopted whole by takeBlock and then cut into
 * items by appendFrom; both ways of adding an item pass through addRow, which holds the memory
 * budget. New rows stay hidden from the view until flush raises shown_ to the size of rows_, while
 * text can already read them. Emptying the model keeps its budget and annotator.
 */
#include "variantlistmodel.h"

#include <algorithm>
#include <limits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace miramo::ui {

namespace {

// Returns whether a and b are equal when letter case is ignored. Most rows differ
// from the text searched for in a kana, so letters equal as they stand are passed
// over without folding them.
bool SameIgnoringCase(QStringView a, QStringView b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QChar x = a[i];
        const QChar y = b[i];
        if (x == y) {
            continue;
        }
        // Half of a surrogate pair can't be folded on its own, so Qt compares the whole strings
        // instead.
        if (x.isSurrogate() || y.isSurrogate()) {
            return a.compare(b, Qt::CaseInsensitive) == 0;
        }
        if (x.toCaseFolded() != y.toCaseFolded()) {
            return false;
        }
    }
    return true;
}

}  // namespace

VariantListModel::VariantListModel(QObject* parent) : QAbstractListModel(parent) {}

int VariantListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

QModelIndex VariantListModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || row >= shown_ || column != 0 || parent.isValid()) {
        return {};
    }
    return createIndex(row, 0);
}

const QString& VariantListModel::note(int row) const {
    // Gives the reference returned without an annotator something lasting to refer to.
    static const QString none;
    if (!annotator_) {
        return none;
    }
    auto found = notes_.find(row);
    if (found == notes_.end()) {
        // Empty notes are stored too, so the annotator runs once per row until notes_ is cleared.
        // The reference returned stays good as more notes are added, because an unordered_map
        // doesn't move its elements when it grows.
        found = notes_.emplace(row, annotator_(letters(row))).first;
    }
    return found->second;
}

QVariant VariantListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown_) {
        return {};
    }
    const int row = index.row();
    const bool marked = row == markedRow_;
    switch (role) {
        case Qt::DisplayRole: {
            QString text = letters(row).toString();
            if (marked) {
                text += marker_;
            }
            if (!note(row).isEmpty()) {
                text += QStringLiteral("\n　") + note(row);
            }
            return text;
        }
        case Qt::ToolTipRole:
            // The whole row, however narrow the list: the view's own tip otherwise.
            if (!note(row).isEmpty() || marked) {
                QString tip = letters(row).toString();
                if (!note(row).isEmpty()) {
                    tip += QStringLiteral("　") + note(row);
                }
                return marked ? tip + marker_ : tip;
            }
            return {};
        case Qt::FontRole:
            return marked ? QVariant(markFont_) : QVariant();
        default:
            return {};
    }
}

void VariantListModel::setAnnotator(Annotator annotator) {
    beginResetModel();
    annotator_ = std::move(annotator);
    notes_.clear();
    endResetModel();
}

void VariantListModel::setMark(int row, const QFont& font, const QString& marker) {
    const int old = markedRow_;
    // A row that is still pending can't be marked; it counts as -1.
    markedRow_ = row >= 0 && row < shown_ ? row : -1;
    markFont_ = font;
    marker_ = marker;
    for (int changed : {old, markedRow_}) {
        if (changed >= 0 && changed < shown_) {
            Q_EMIT dataChanged(index(changed), index(changed));
        }
    }
}

std::size_t VariantListModel::bytesUsed() const {
    return letterBytes_ + rows_.size() * sizeof(Row);
}

bool VariantListModel::addRow(const Row& row, std::size_t letterBytes) {
    // The total includes the new row's own record and any block about to be made for it. Once one
    // item is refused, full_ turns away even smaller ones until clear(), so the list ends at one
    // point instead of having gaps.
    const std::size_t after = letterBytes_ + letterBytes + (rows_.size() + 1) * sizeof(Row);
    if (full_ || after > budgetBytes_ ||
        rows_.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        full_ = true;
        return false;
    }
    rows_.push_back(row);
    return true;
}

bool VariantListModel::append(std::u16string_view text) {
    // An item never spans two blocks. With 32760 of 32768 letters used, an item of 18 doesn't fit
    // in the 8 left, so it starts a new block at offset 0 and those 8 stay unused. An item of
    // 40000 letters gets a block of exactly that size.
    const bool newBlock = blocks_.empty() || lastSize_ - used_ < text.size();
    const std::size_t blockLetters = newBlock ? std::max(kBlockLetters, text.size()) : 0;
    const Row row{static_cast<std::uint32_t>(newBlock ? blocks_.size() : blocks_.size() - 1),
                  static_cast<std::uint32_t>(newBlock ? 0 : used_),
                  static_cast<std::uint32_t>(text.size())};
    // The row is admitted before its block exists, so a refusal leaves the store as it was.
    if (!addRow(row, blockLetters * sizeof(char16_t))) {
        return false;
    }
    if (newBlock) {
        lastSize_ = blockLetters;
        letterBytes_ += blockLetters * sizeof(char16_t);
        blocks_.emplace_back().reserve(lastSize_);
        used_ = 0;
    }
    blocks_.back().append(text);
    used_ += text.size();
    return true;
}

std::uint32_t VariantListModel::takeBlock(std::u16string&& letters) {
    // The budget isn't tested here; if these letters exceed it, the next addRow refuses.
    letterBytes_ += letters.size() * sizeof(char16_t);
    blocks_.push_back(std::move(letters));
    // Full: the next item that append collects starts a block of its own.
    lastSize_ = used_ = blocks_.back().size();
    return static_cast<std::uint32_t>(blocks_.size() - 1);
}

bool VariantListModel::appendFrom(std::uint32_t block, std::size_t offset, std::size_t length) {
    // Adds no letter bytes, since takeBlock has counted the block. The range isn't checked, so the
    // caller must keep it inside the block.
    return addRow({block, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length)},
                  0);
}

void VariantListModel::flush() {
    const int total = static_cast<int>(rows_.size());
    if (total == shown_) {
        return;
    }
    // Qt must hear of the insertion before rowCount changes, and the last row is inclusive: going
    // from 100 shown to 150 collected announces rows 100 to 149.
    beginInsertRows(QModelIndex(), shown_, total - 1);
    shown_ = total;
    endInsertRows();
}

void VariantListModel::clear() {
    // Measured first, because the counters are reset below.
    const bool large = bytesUsed() >= kTrimBytes;
    beginResetModel();
    blocks_.clear();
    blocks_.shrink_to_fit();
    used_ = 0;
    lastSize_ = 0;
    rows_.clear();
    rows_.shrink_to_fit();
    shown_ = 0;
    letterBytes_ = 0;
    full_ = false;
    notes_.clear();
    markedRow_ = -1;
    endResetModel();
#if defined(__GLIBC__)
    // The freed blocks would stay with the process: the memory a long list took goes
    // back to the system, so that the next list (a ranking bounded by the program's
    // memory among them) starts from the program's own size.
    if (large) {
        malloc_trim(0);
    }
#endif
}

QString VariantListModel::text(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return {};
    }
    return letters(row).toString();
}

int VariantListModel::find(const QString& text) const {
    for (int row = 0; row < shown_; ++row) {
        if (SameIgnoringCase(letters(row), text)) {
            return row;
        }
    }
    return -1;
}

// Does no range check, and the view it returns must not be kept past clear(), which frees the
// blocks.
QStringView VariantListModel::letters(int row) const {
    const Row& r = rows_[static_cast<std::size_t>(row)];
    return QStringView(blocks_[r.block].data() + r.offset, static_cast<qsizetype>(r.length));
}

}  // namespace miramo::ui
