#include "variantlistmodel.h"

namespace miramo::ui {

VariantListModel::VariantListModel(QObject* parent) : QAbstractListModel(parent) {}

int VariantListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

QVariant VariantListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shown_) {
        return {};
    }
    return letters(index.row()).toString();
}

void VariantListModel::append(std::u16string_view text) {
    starts_.push_back(chars_.size());
    chars_.append(text);
}

void VariantListModel::flush() {
    const int total = static_cast<int>(starts_.size());
    if (total == shown_) {
        return;
    }
    beginInsertRows(QModelIndex(), shown_, total - 1);
    shown_ = total;
    endInsertRows();
}

void VariantListModel::clear() {
    beginResetModel();
    chars_.clear();
    chars_.shrink_to_fit();
    starts_.clear();
    starts_.shrink_to_fit();
    shown_ = 0;
    endResetModel();
}

QString VariantListModel::text(int row) const {
    if (row < 0 || row >= static_cast<int>(starts_.size())) {
        return {};
    }
    return letters(row).toString();
}

int VariantListModel::find(const QString& text) const {
    for (int row = 0; row < shown_; ++row) {
        if (letters(row).compare(text, Qt::CaseInsensitive) == 0) {
            return row;
        }
    }
    return -1;
}

QStringView VariantListModel::letters(int row) const {
    const std::size_t begin = starts_[static_cast<std::size_t>(row)];
    const std::size_t end = static_cast<std::size_t>(row) + 1 < starts_.size()
                                ? starts_[static_cast<std::size_t>(row) + 1]
                                : chars_.size();
    return QStringView(chars_.data() + begin, static_cast<qsizetype>(end - begin));
}

}  // namespace miramo::ui
