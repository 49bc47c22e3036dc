#include "dzHistoryView.h"

#include <dzHistoryGroup.h>
#include <dzHistoryModel.h>

#include <QIdentityProxyModel>
#include <QStyle>
#include <QStyledItemDelegate>

namespace dzWidgets {

using dzModels::dzHistoryModel;

namespace {

// The history's roles as the view shows them: undone steps greyed, the present state bold and
// the saved state with its icon.
class dzHistoryLook : public QIdentityProxyModel
{
public:
    dzHistoryLook(const dzHistoryView *view)
        : QIdentityProxyModel(const_cast<dzHistoryView *>(view))
        , m_view(view)
    { }

    QVariant data(const QModelIndex &index, int role) const override
    {
        switch (role) {
        case Qt::DecorationRole:
            return index.data(dzHistoryModel::CleanRole).toBool() ? m_view->cleanIcon() : QIcon();
        case Qt::ForegroundRole:
            if (!index.data(dzHistoryModel::AppliedRole).toBool())
                return QBrush(m_view->palette().color(QPalette::Disabled, QPalette::Text));
            return QVariant();
        case Qt::FontRole:
            if (index.data(dzHistoryModel::CurrentRole).toBool()) {
                QFont font = m_view->font();
                font.setBold(true);
                return font;
            }
            return QVariant();
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

private:
    const dzHistoryView *m_view;
};

} // namespace

// Every row is as high as the clean icon, so that the row that carries it is not clipped: the
// rows have one height, which the view takes from the first row.
class dzHistoryView::Delegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const auto *view = static_cast<const dzHistoryView *>(parent());
        const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameVMargin) + 1);
        size.setHeight(qMax(size.height(), view->iconSize().height() + margin));
        return size;
    }
};

dzHistoryView::dzHistoryView(dzCommand::dzCommandProcessor *processor, QWidget *parent)
    : QListView(parent)
    , m_model(new dzHistoryModel(nullptr, this))
    , m_cleanIcon(style()->standardIcon(QStyle::SP_DialogSaveButton))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    setIconSize(QSize(extent, extent));
    setItemDelegate(new Delegate(this));
    auto *look = new dzHistoryLook(this);
    look->setSourceModel(m_model);
    setModel(look);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &dzHistoryView::goTo);
    connect(m_model, &dzHistoryModel::updated, this, &dzHistoryView::showPresentState);
    m_model->setProcessor(processor);
}

dzHistoryView::~dzHistoryView() = default;

void dzHistoryView::setProcessor(dzCommand::dzCommandProcessor *processor)
{
    m_model->setProcessor(processor);
}

dzCommand::dzCommandProcessor *dzHistoryView::processor() const
{
    return m_model->processor();
}

void dzHistoryView::setGroup(dzModels::dzHistoryGroup *group)
{
    m_model->setGroup(group);
}

dzModels::dzHistoryGroup *dzHistoryView::group() const
{
    return m_model->group();
}

void dzHistoryView::setEmptyLabel(const QString &label)
{
    m_model->setEmptyLabel(label);
}

QString dzHistoryView::emptyLabel() const
{
    return m_model->emptyLabel();
}

void dzHistoryView::setCleanIcon(const QIcon &icon)
{
    m_cleanIcon = icon;
    viewport()->update();
}

int dzHistoryView::count() const
{
    return m_model->rowCount();
}

int dzHistoryView::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void dzHistoryView::historyChanged()
{
    m_model->historyChanged();
}

// QListView lays out all rows again for any change of data, which makes every step cost time in
// proportion to the length of the history. The rows all have the height of the first, whatever
// their text, so repainting the changed ones is enough.
void dzHistoryView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                const QVector<int> &)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    const QRect first = visualRect(topLeft);
    const QRect last = visualRect(bottomRight);
    viewport()->update(QRect(0, first.top(), viewport()->width(), last.bottom() - first.top() + 1));
}

void dzHistoryView::showPresentState()
{
    if (!m_model->processor())
        return;
    m_updating = true;
    const QModelIndex present = model()->index(m_model->index(), 0);
    selectionModel()->setCurrentIndex(present, QItemSelectionModel::ClearAndSelect);
    m_updating = false;
    // Scrolling lays the rows out first; once the events of a change have been handled is
    // enough, and many changes in a row need only one layout.
    if (!m_scrollPending) {
        m_scrollPending = true;
        QMetaObject::invokeMethod(
                this,
                [this] {
                    m_scrollPending = false;
                    if (currentIndex().isValid())
                        scrollTo(currentIndex());
                },
                Qt::QueuedConnection);
    }
}

void dzHistoryView::goTo(const QModelIndex &current)
{
    if (m_updating || !current.isValid() || !m_model->processor())
        return;
    m_model->setIndex(current.row());
    // A refused or failed walk may leave the history elsewhere, or unchanged and unannounced.
    if (currentRow() != m_model->index())
        showPresentState();
}

} // namespace dzWidgets
