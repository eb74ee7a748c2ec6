#include "ui/common/BillListModel.h"

#include "bean/RangeBillList.h"

#include <QHash>

namespace {

// Everything a bill row shows, folded into one number (title: the bill's).
size_t billRowHash(const Bill& b, const QString& title) {
    size_t h = qHashMulti(0, b.id, b.time, b.money, int(b.type), b.status, b.userid);
    h = qHashMulti(h, b.remark.value_or(QString()), b.bookName.value_or(QString()), b.hasImages(),
                   b.hasBaoxiaoed(), b.isNotCount(), b.isNotBudget(), title);
    if (b.hasImages()) h = qHash(b.images->first(), h);
    return h;
}

}  // namespace

BillListModel::BillListModel(QObject* parent) : QAbstractListModel(parent) {}

void BillListModel::setGroupedList(const RangeBillListBase* list) {
    beginResetModel();
    _grouped = list;
    _bills.clear();
    _keys.clear();
    _restToCome = false;  // every row is keyed below
    const int n = _sourceSize();
    _keys.reserve(size_t(n));
    for (int i = 0; i < n; ++i) _keys.push_back(_keyOf(i));
    endResetModel();
}

void BillListModel::setBills(const QList<Bill>& bills) {
    if (_grouped) {
        setGroupedList(nullptr);
    }
    _bills = bills;
    refresh();
}

void BillListModel::setTicks(std::function<bool(qint64)> isTicked) { _isTicked = std::move(isTicked); }

int BillListModel::_sourceSize() const { return _grouped ? _grouped->size() : int(_bills.size()); }

BillListModel::RowKey BillListModel::_keyOf(int row) const {
    if (const AbsBillGroup* g = groupAt(row)) {
        return {RowKind::Group, 0, qHash(g->getTotal()), g->getTitle()};
    }
    if (const Bill* b = billAt(row)) {
        QString title = b->getTitle();
        const size_t hash = qHash(lastInGroup(row), billRowHash(*b, title));
        return {RowKind::Bill, b->id, hash, std::move(title)};
    }
    return {};
}

void BillListModel::refresh() { _refresh(bool(_firstRows)); }

void BillListModel::showRest() {
    if (!_restToCome) return;
    _restToCome = false;
    _refresh(false);
}

void BillListModel::_refresh(bool staged) {
    std::vector<RowKey> next;
    int n = _sourceSize();
    // Many rows coming at once (a month read at start): those the view can
    // show are shown now and the rest once the view has painted them (the
    // view calls showRest), so the first picture does not wait for thousands
    // of rows below the fold to be keyed, measured and laid out.
    const int room = staged ? int(_keys.size()) + std::max(1, _firstRows()) : n;
    _restToCome = staged && n > room;
    if (_restToCome) n = room;
    next.reserve(size_t(n));
    for (int i = 0; i < n; ++i) next.push_back(_keyOf(i));
    const size_t oldN = _keys.size();
    const size_t newN = next.size();
    // The unchanged rows at both ends stay as they are; only the run
    // between them changes, grows or shrinks.
    size_t head = 0;
    while (head < oldN && head < newN && _keys[head] == next[head]) ++head;
    size_t tail = 0;
    while (tail < oldN - head && tail < newN - head && _keys[oldN - 1 - tail] == next[newN - 1 - tail]) ++tail;
    const int oldMid = int(oldN - head - tail);
    const int newMid = int(newN - head - tail);
    const int start = int(head);
    // The keys are taken over whole inside the notice of the rows that come
    // or go (the rows between them that stay are told of below).
    if (newMid < oldMid) {
        beginRemoveRows({}, start + newMid, start + oldMid - 1);
        _keys = std::move(next);
        endRemoveRows();
    } else if (newMid > oldMid) {
        beginInsertRows({}, start + oldMid, start + newMid - 1);
        _keys = std::move(next);
        endInsertRows();
    } else {
        _keys = std::move(next);
    }
    const int changed = std::min(oldMid, newMid);
    if (changed > 0) emit dataChanged(index(start), index(start + changed - 1));
}

void BillListModel::ticksChanged() {
    if (!_keys.empty()) emit dataChanged(index(0), index(int(_keys.size()) - 1), {Qt::CheckStateRole});
}

bool BillListModel::lastInGroup(int row) const {
    if (_grouped) return _grouped->isLastInGroup(row);
    const Bill* b = billAt(row);
    return b && b->lastInGroup;
}

const Bill* BillListModel::billAt(int row) const {
    if (_grouped) return _grouped->billAt(row);
    if (row < 0 || row >= _bills.size()) return nullptr;
    return &_bills[row];
}

const AbsBillGroup* BillListModel::groupAt(int row) const { return _grouped ? _grouped->groupHeaderAt(row) : nullptr; }

int BillListModel::rowOfBill(qint64 billId) const {
    for (size_t i = 0; i < _keys.size(); ++i) {
        if (_keys[i].kind == RowKind::Bill && _keys[i].id == billId) return int(i);
    }
    // The rows still to come are the list's next ones.
    if (_restToCome) {
        for (int i = int(_keys.size()); i < _sourceSize(); ++i) {
            const Bill* b = billAt(i);
            if (b && b->id == billId) return i;
        }
    }
    return -1;
}

int BillListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_keys.size()); }

bool BillListModel::_isRow(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && index.row() >= 0 && index.row() < int(_keys.size());
}

QVariant BillListModel::data(const QModelIndex& index, int role) const {
    if (!_isRow(index)) return {};
    const RowKey& key = _keys[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return key.text;
    case KindRole: return int(key.kind);
    case BillIdRole: return key.kind == RowKind::Bill ? QVariant(key.id) : QVariant();
    case Qt::CheckStateRole:
        if (key.kind != RowKind::Bill || !_isTicked) return {};
        return _isTicked(key.id) ? Qt::Checked : Qt::Unchecked;
    default: return {};
    }
}

Qt::ItemFlags BillListModel::flags(const QModelIndex& index) const {
    if (!_isRow(index)) return Qt::NoItemFlags;
    const bool group = _keys[size_t(index.row())].kind == RowKind::Group;
    const bool tappable = group ? _groupsTappable : (_billsTappable || _isTicked);
    return tappable ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::ItemNeverHasChildren;
}
