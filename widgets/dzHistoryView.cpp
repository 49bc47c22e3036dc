#include "dzHistoryView.h"

#include <dzCommandProcessor.h>

#include <QStyle>

namespace dzWidgets {

dzHistoryView::dzHistoryView(dzCommand::dzCommandProcessor *processor, QWidget *parent)
    : QListWidget(parent)
    , m_processor(processor)
    , m_emptyLabel(tr("(start)"))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::currentRowChanged, this, &dzHistoryView::goTo);
    m_processor->registerHistoryObserver(this);
    historyChanged();
}

dzHistoryView::~dzHistoryView()
{
    m_processor->removeHistoryObserver(this);
}

void dzHistoryView::setEmptyLabel(const QString &label)
{
    m_emptyLabel = label;
    historyChanged();
}

void dzHistoryView::historyChanged()
{
    m_updating = true;
    const int rows = m_processor->count() + 1;
    // Rows are changed in place rather than cleared, so that a rebuild started from a click
    // leaves the view's own item under the mouse alive.
    while (count() > rows)
        delete takeItem(count() - 1);
    while (count() < rows)
        addItem(new QListWidgetItem);

    const int index = m_processor->index();
    const int clean = m_processor->cleanIndex();
    const QIcon cleanIcon = style()->standardIcon(QStyle::SP_DialogSaveButton);
    const QColor undone = palette().color(QPalette::Disabled, QPalette::Text);
    for (int row = 0; row < rows; ++row) {
        QListWidgetItem *entry = item(row);
        entry->setText(row == 0 ? m_emptyLabel : m_processor->text(row - 1));
        entry->setIcon(row == clean ? cleanIcon : QIcon());
        entry->setForeground(row > index ? QBrush(undone) : QBrush());
        QFont font = entry->font();
        font.setBold(row == index);
        entry->setFont(font);
    }
    setCurrentRow(index);
    scrollToItem(item(index));
    m_updating = false;
}

void dzHistoryView::goTo(int row)
{
    if (m_updating || row < 0)
        return;
    if (row != m_processor->index())
        m_processor->setIndex(row);
    // A refused or failed walk may leave the history elsewhere, or unchanged and unannounced.
    if (currentRow() != m_processor->index())
        historyChanged();
}

} // namespace dzWidgets
